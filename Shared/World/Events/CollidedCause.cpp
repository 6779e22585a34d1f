/*
 * Reads three surface masks and an actor filter for a touch, and tests the touching actor with the
 * filter.
 */
#include "Shared/World/Events/CollidedCause.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(CollidedCause::Data, member))
const PropertyTableRow kTable[] = {
    {"MAny", PropertyReader::kInt, FIELD(surfaceAny), nullptr},
    {"MOnly", PropertyReader::kInt, FIELD(surfaceOnly), nullptr},
    {"MNever", PropertyReader::kInt, FIELD(surfaceNever), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int CollidedCause::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    // Reached only when no mask row took the key; what the filter refuses too goes to the base
    // cause.
    if (m_filter.ReadProperty(reader, "Types"))
        return 1;
    return Cause::ReadProperty(reader);
}

bool CollidedCause::TestAtPoint(Particle*, const void*)
{
    return true;
}

bool CollidedCause::Test(Actor* instigator, Actor*, const void*)
{
    // The owner plays no part; the instigator is the other actor in the touch.
    return m_filter.Holds(instigator);
}
