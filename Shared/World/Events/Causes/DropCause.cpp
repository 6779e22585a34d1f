/*
 * Runs an actor filter on the actor carried in the argument; m_dropped records the variant but
 * does not alter the test.
 */
#include "Shared/World/Events/Causes/DropCause.h"

#include "Engine/Core/Data/PropertyReader.h"

DropCause::DropCause(bool dropped)
{
    m_dropped = dropped;
}

int DropCause::ReadProperty(PropertyReader& reader)
{
    if (m_filter.ReadProperty(reader, "T"))
        return 1;
    return Cause::ReadProperty(reader);
}

bool DropCause::Test(Actor*, Actor*, const void* argument)
{
    return m_filter.Holds(static_cast<Actor*>(const_cast<void*>(argument)));
}
