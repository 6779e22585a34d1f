/*
 * Loads one flag from the event's block and copies it into the target AI when the event fires.
 */
#include "Game/Events/Kinds/AI/EnemyAIAIAvoidEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Game/AI/Enemy/EnemyAI.h"

namespace {

#define FIELD(member) int32_t(offsetof(EnemyAIAIAvoidEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"SetAvoid", PropertyReader::kBool, FIELD(avoid), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int EnemyAIAIAvoidEvent::ReadProperty(PropertyReader& reader)
{
    // Offsets in kTable are relative to Data, hence &m_kind as base.
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

void EnemyAIAIAvoidEvent::Execute(Actor*, Actor*, Actor* target)
{
    // A target that is not an EnemyAI is skipped.
    if (EnemyAI* ai = AsEnemyAI(target))
        ai->m_avoidActors = uint8_t(m_kind.avoid);
}
