/*
 * Reads two bit masks from the event's keys and applies them to the target's flag word; keys
 * outside the table go on to Event.
 */
#include "Shared/World/Events/Kinds/ActorState/SetFlagsEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/Actor.h"

namespace {

#define FIELD(member) int32_t(offsetof(SetFlagsEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"on", PropertyReader::kInt, FIELD(setBits), nullptr},
    {"off", PropertyReader::kInt, FIELD(clearBits), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int SetFlagsEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

// With flags 1, "on" 6 and "off" 4, (1 | 6) is 7 and clearing 4 leaves 3.
void SetFlagsEvent::Execute(Actor*, Actor*, Actor* target)
{
    // Set first, then clear: a bit in both ends cleared.
    target->a_fl = (target->a_fl | uint32_t(m_kind.setBits)) & ~uint32_t(m_kind.clearBits);
}
