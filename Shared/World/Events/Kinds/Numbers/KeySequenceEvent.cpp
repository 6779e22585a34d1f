/*
 * Applies a set of action bits to the target's key sequence component, with the same text serving
 * each action that needs one. Several bits may be set together, and they take effect in the fixed
 * order of the code, not in the order of their values.
 */
#include "Shared/World/Events/Kinds/Numbers/KeySequenceEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Events/Causes/CauseId.h"
#include "Shared/World/Core/Components/KeySequenceComponent.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Actor/Actor.h"

namespace {

#define FIELD(member) int32_t(offsetof(KeySequenceEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"A", PropertyReader::kInt, FIELD(actions), nullptr},
    {"S", PropertyReader::kString, FIELD(sequence), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int KeySequenceEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

void KeySequenceEvent::Execute(Actor* instigator, Actor*, Actor* target)
{
    KeySequenceComponent* keys = target->extras ? target->extras->keySequence : nullptr;
    if (!keys)
        return;
    const int32_t actions = m_kind.actions;
    const char* text = m_kind.sequence.CStr();
    bool matched = false;
    // Clearing comes before the test, so with actions 0x3 the text is tested against a fresh
    // start.
    if (actions & 0x2)
        keys->SetFinish(nullptr);
    if (actions & 0x1)
        matched = keys->Test(text);
    if (actions & 0x4)
        keys->SetFinish(text);
    if (actions & 0x10)
        keys->SetKey(nullptr);
    if (actions & 0x8)
        keys->SetSequence(text);
    if (actions & 0x20)
        keys->SetKey(text);
    // Raised last, so whatever the cause sets off finds the component with all the changes made.
    if (matched)
        target->FireCause(CauseId::KeySeq, instigator, nullptr);
}
