/*
 * Runs the actor filter on the instigator's spawner; without an instigator the filter is given
 * null and decides the outcome.
 */
#include "Shared/World/Events/Causes/SpawnedCause.h"

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/Actor.h"

int SpawnedCause::ReadProperty(PropertyReader& reader)
{
    if (m_filter.ReadProperty(reader, "Types"))
        return 1;
    return Cause::ReadProperty(reader);
}

bool SpawnedCause::Test(Actor* instigator, Actor*, const void*)
{
    return m_filter.Holds(instigator ? instigator->GetSpawner() : nullptr);
}
