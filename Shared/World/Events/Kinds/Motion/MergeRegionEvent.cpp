/*
 * Hands the target to the simulation together with the acting actor as its region, provided that
 * actor is a volume; the flag passed is true for "Type" 0 and false for any other value.
 */
#include "Shared/World/Events/Kinds/Motion/MergeRegionEvent.h"

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Services/SimulationServices.h"
#include "Shared/World/Core/Services/WorldServices.h"

int MergeRegionEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadKeyedInt("Type", &m_kind.listChoice))
        return 1;
    return Event::ReadProperty(reader);
}

void MergeRegionEvent::Execute(Actor*, Actor* actor, Actor* target)
{
    SimulationServices* sim = Simulation();
    if (sim && (actor->category & Actor::kCategoryVolume))
        sim->RegisterRegionActor(actor, target, m_kind.listChoice == 0);
}
