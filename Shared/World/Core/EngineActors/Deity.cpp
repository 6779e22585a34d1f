/*
 * Reads a level's world settings from properties, along with a fog object made and deleted through
 * the simulation services, and registers itself with the level it is added to. Without those
 * services the fog stays null and its keys fall through to the actor's reader.
 */
#include "Shared/World/Core/EngineActors/Deity.h"

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/SimulationServices.h"
#include "Shared/World/Core/Services/WorldServices.h"

const ClassInfo Deity::s_classInfo = {&Actor::s_classInfo};

Deity::Deity(const char* newName, const char* newTypeKey, const char*) : Actor(newName, newTypeKey, nullptr)
{
    if (SimulationServices* sim = Simulation())
        fog = sim->CreateFogSettings();
}

Deity::~Deity()
{
    if (fog && Simulation())
        Simulation()->DeleteFogSettings(fog);
    fog = nullptr;
}

const ClassInfo* Deity::GetClassInfo() const
{
    return &s_classInfo;
}

bool Deity::ReadProperty(PropertyReader& reader)
{
    // The first reader that takes the key ends the search, so a world setting hides an actor
    // property of the same key.
    if (reader.ReadTableProperty(&settings, WorldSettings::Table()))
        return true;
    if (fog && Simulation() && Simulation()->ReadFogProperty(fog, reader))
        return true;
    return Actor::ReadProperty(reader);
}

void Deity::OnAddedToLevel()
{
    if (level)
        level->SetDeity(this);
    stateFlags |= kStateAlwaysUpdate;
}
