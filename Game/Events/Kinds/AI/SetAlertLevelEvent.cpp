/*
 * Keeps an integer level from the event's properties in m_kind and passes it to SetAlertLevel when
 * the event fires at an enemy AI.
 */
#include "Game/Events/Kinds/AI/SetAlertLevelEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Game/AI/Enemy/EnemyAI.h"

namespace {

#define FIELD(member) int32_t(offsetof(SetAlertLevelEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"AlertLevel", PropertyReader::kInt, FIELD(alertLevel), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int SetAlertLevelEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

void SetAlertLevelEvent::Execute(Actor*, Actor*, Actor* target)
{
    // The number goes on as read, with no range check in this event.
    if (EnemyAI* ai = AsEnemyAI(target))
        ai->SetAlertLevel(m_kind.alertLevel);
}
