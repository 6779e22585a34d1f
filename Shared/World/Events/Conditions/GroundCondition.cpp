/*
 * Packs four of the actor's contact flags into a small state word, then checks that word against
 * three masks, all of which must agree.
 */
#include "Shared/World/Events/Conditions/GroundCondition.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/Actor.h"

namespace {

#define FIELD(member) int32_t(offsetof(GroundCondition::Data, member))
const PropertyTableRow kTable[] = {
    {"An", PropertyReader::kInt, FIELD(any), nullptr},
    {"Al", PropertyReader::kInt, FIELD(all), nullptr},
    {"Ne", PropertyReader::kInt, FIELD(none), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int GroundCondition::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return LinkCondition::ReadProperty(reader);
}

bool GroundCondition::Test(Actor* actor, Actor* instigator, Actor* owner)
{
    if (!LinkCondition::Test(actor, instigator, owner))
        return false;
    // The first two state bits also accept the previous update, so a contact lost just now still
    // counts; the other two look at this update only.
    const uint32_t either = uint32_t(actor->contactFlags | actor->contactFlagsPrevious);
    const uint32_t now = actor->contactFlags;
    uint32_t state = 0;
    if (either & 0x01)
        state |= 1;
    if (either & 0x04)
        state |= 2;
    if (now & 0x20)
        state |= 4;
    if (now & 0x10)
        state |= 8;
    // A mask of 0 asks for nothing. With state 5, "An" 6 passes through the shared bit 2, "Al" 6
    // fails because bit 1 is clear, and "Ne" 8 passes.
    if (m_kind.any != 0 && (state & uint32_t(m_kind.any)) == 0)
        return false;
    if (m_kind.all != 0 && (state & uint32_t(m_kind.all)) != uint32_t(m_kind.all))
        return false;
    return m_kind.none == 0 || (state & uint32_t(m_kind.none)) == 0;
}
