/*
 * Holds an optional old name and a new name, filled by ReadProperty, and on Execute uses them to
 * switch the target's behaviour.
 */
#include "Game/Events/Kinds/AI/ChangeStateEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Game/Actors/Base/GameActor.h"

namespace {

#define FIELD(member) int32_t(offsetof(ChangeStateEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"Old", PropertyReader::kString, FIELD(oldBehaviour), nullptr},
    {"New", PropertyReader::kString, FIELD(newBehaviour), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int ChangeStateEvent::ReadProperty(PropertyReader& reader)
{
    // Own keys are tried first; a key not in kTable goes on to the base event.
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

void ChangeStateEvent::Execute(Actor*, Actor*, Actor* target)
{
    GameActor* actor = AsGameActor(target);
    if (!actor)
        return;
    // An empty "Old" skips this test, so the switch then happens from whatever behaviour the actor
    // is in.
    if (!m_kind.oldBehaviour.IsEmpty()
        && CompareNoCase(m_kind.oldBehaviour.CStr(), actor->GetCurrentBehaviourName()) != 0)
        return;
    actor->ForceBehaviourByName(m_kind.newBehaviour.CStr());
}
