/*
 * Runs the actor filter on the instigator alone; keys the filter does not take go to the base
 * class.
 */
#include "Shared/World/Events/Causes/EmbarkCause.h"

#include "Engine/Core/Data/PropertyReader.h"

int EmbarkCause::ReadProperty(PropertyReader& reader)
{
    if (m_filter.ReadProperty(reader, "Types"))
        return 1;
    return Cause::ReadProperty(reader);
}

bool EmbarkCause::Test(Actor* instigator, Actor*, const void*)
{
    return m_filter.Holds(instigator);
}
