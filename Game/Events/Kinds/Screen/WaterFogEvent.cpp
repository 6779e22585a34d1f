#include "Game/Events/Kinds/Screen/WaterFogEvent.h"

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/Actor.h"

int WaterFogEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadKeyedInt("A", &m_apply))
        return 1;
    if (m_fog.ReadProperty(reader))
        return 1;
    return Event::ReadProperty(reader);
}

void WaterFogEvent::Execute(Actor* instigator, Actor*, Actor*)
{
    // The saved fog, the flash and the warp are the player's.
    if (!instigator || !(instigator->GetCategory() & Actor::kCategoryPlayer))
        return;
}
