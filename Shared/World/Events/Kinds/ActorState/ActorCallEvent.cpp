/*
 * Runs one actor operation on the target, chosen when the event is built. The constructor stores
 * the variant, ReadProperty can add a hold time, and Execute switches on the stored call.
 */
#include "Shared/World/Events/Kinds/ActorState/ActorCallEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/Actor.h"

namespace {

#define FIELD(member) int32_t(offsetof(ActorCallEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"P1F", PropertyReader::kFloat, FIELD(holdTime), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

ActorCallEvent::ActorCallEvent(int32_t variant)
{
    // The variant must be a Call value; Execute does nothing for other numbers. No key in kTable
    // can change it later.
    m_kind.call = variant;
}

int ActorCallEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

void ActorCallEvent::Execute(Actor*, Actor*, Actor* target)
{
    switch (m_kind.call) {
    case Fall:
        target->Fall();
        break;
    case Hold:
        // Only this call uses the hold time, which is 0 unless "P1F" was read.
        target->Hold(m_kind.holdTime);
        break;
    case Release:
        target->Release();
        break;
    default:
        break;
    }
}
