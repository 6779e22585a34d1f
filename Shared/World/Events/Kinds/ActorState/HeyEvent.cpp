/*
 * Tells the target about another actor, with an optional text and a number. ReadProperty fills
 * m_kind, and Execute picks the other actor before making one call on the target.
 */
#include "Shared/World/Events/Kinds/ActorState/HeyEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/Actor.h"

namespace {

#define FIELD(member) int32_t(offsetof(HeyEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"K", PropertyReader::kInt, FIELD(other), nullptr},
    {"V", PropertyReader::kFloat, FIELD(value), nullptr},
    {"M", PropertyReader::kString, FIELD(message), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int HeyEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

void HeyEvent::Execute(Actor* instigator, Actor* actor, Actor* target)
{
    // Stays null for kinds other than 0 and 1, so the target can be called with no other actor.
    Actor* other = nullptr;
    if (m_kind.other == 0)
        other = instigator;
    else if (m_kind.other == 1)
        other = actor->GetFinger();
    // An empty message is passed as null, so the receiver sees "no text" and not an empty string.
    target->OnHey(actor, other, m_kind.message.IsEmpty() ? nullptr : m_kind.message.CStr(), m_kind.value);
}
