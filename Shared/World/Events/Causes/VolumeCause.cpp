/*
 * Offers each key to the actor filter before the base cause, then lets that filter alone judge the
 * instigator.
 */
#include "Shared/World/Events/Causes/VolumeCause.h"

#include "Engine/Core/Data/PropertyReader.h"

int VolumeCause::ReadProperty(PropertyReader& reader)
{
    if (m_filter.ReadProperty(reader, "Types"))
        return 1;
    return Cause::ReadProperty(reader);
}

bool VolumeCause::Test(Actor* instigator, Actor*, const void*)
{
    return m_filter.Holds(instigator);
}
