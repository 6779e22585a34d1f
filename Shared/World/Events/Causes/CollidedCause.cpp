/*
 * Passes a collision when the other actor meets the actor filter and the contact's surface meets
 * three bit masks. Both test entries share these checks and differ only in where the other actor
 * comes from.
 */
#include "Shared/World/Events/Causes/CollidedCause.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"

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
    if (m_filter.ReadProperty(reader, "Types"))
        return 1;
    return Cause::ReadProperty(reader);
}

// With surface 6, "MAny" 2 passes on one shared bit, "MOnly" 2 passes although bit 4 is set too,
// "MOnly" 3 fails for want of bit 1, and "MNever" 4 fails. Zero masks ask nothing.
bool CollidedCause::SurfaceHolds(const ContactRecord* contact) const
{
    uint32_t surface = contact ? uint32_t(contact->m_surface) : 0u;
    if (g_game)
        surface = g_game->FilterEffectFlags(surface);
    const uint32_t any = uint32_t(m_kind.surfaceAny);
    const uint32_t only = uint32_t(m_kind.surfaceOnly);
    const uint32_t never = uint32_t(m_kind.surfaceNever);
    if (any != 0 && (surface & any) == 0)
        return false;
    if (only != 0 && (surface & only) != only)
        return false;
    return (surface & never) == 0;
}

// There is no instigator here, so the other actor is taken from the contact; without a contact
// only an empty actor filter holds.
bool CollidedCause::TestAtPoint(Particle*, const void* argument)
{
    const ContactRecord* contact = static_cast<const ContactRecord*>(argument);
    return m_filter.Holds(contact ? contact->m_other : nullptr) && SurfaceHolds(contact);
}

bool CollidedCause::Test(Actor* instigator, Actor*, const void* argument)
{
    return m_filter.Holds(instigator) && SurfaceHolds(static_cast<const ContactRecord*>(argument));
}
