/*
 * Hides the target or brings it back, depending on the variant given to the constructor.
 * ReadProperty adds a time and flags, which Execute uses only when hiding.
 */
#include "Shared/World/Events/Kinds/ActorState/HideEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/Actor.h"

namespace {

#define FIELD(member) int32_t(offsetof(HideEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"T", PropertyReader::kFloat, FIELD(time), nullptr},
    {"F", PropertyReader::kInt, FIELD(flags), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

HideEvent::HideEvent(int32_t variant)
{
    m_kind.unhide = variant;
}

int HideEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

void HideEvent::Execute(Actor*, Actor*, Actor* target)
{
    // For hiding, a time of 2.5 is passed as it is, while 0 or a negative time becomes -1, the
    // value for no time limit.
    if (m_kind.unhide)
        target->SetAlive(true);
    else
        target->SetInactiveFor(m_kind.time > 0.0f ? m_kind.time : -1.0f, (m_kind.flags & 1) != 0);
}
