/*
 * Takes the look-at name from the event's properties into m_kind and, when fired at an enemy AI,
 * looks the actor up and hands the result to SetLookAtTarget.
 */
#include "Game/Events/Kinds/AI/EnemyAISetLookAtEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Game/Events/Kinds/AI/AIEventSupport.h"

namespace {

#define FIELD(member) int32_t(offsetof(EnemyAISetLookAtEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"LookAtName", PropertyReader::kString, FIELD(lookAtName), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int EnemyAISetLookAtEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

void EnemyAISetLookAtEvent::Execute(Actor*, Actor*, Actor* target)
{
    EnemyAI* ai = AsEnemyAI(target);
    if (!ai)
        return;
    // A null lookup result is passed on too, unlike in GotoObjectEvent, so a name without an actor
    // drops the old look target.
    ai->SetLookAtTarget(m_kind.lookAtName.IsEmpty() ? nullptr : FindNamed(ai, m_kind.lookAtName));
}
