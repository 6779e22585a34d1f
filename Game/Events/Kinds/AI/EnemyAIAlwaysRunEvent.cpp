/*
 * Keeps the flag read from "SetRun" and hands it to the target AI when executed.
 */
#include "Game/Events/Kinds/AI/EnemyAIAlwaysRunEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Game/AI/Enemy/EnemyAI.h"

namespace {

#define FIELD(member) int32_t(offsetof(EnemyAIAlwaysRunEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"SetRun", PropertyReader::kBool, FIELD(run), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int EnemyAIAlwaysRunEvent::ReadProperty(PropertyReader& reader)
{
    // A key missing from kTable falls through to the base event's own keys.
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

void EnemyAIAlwaysRunEvent::Execute(Actor*, Actor*, Actor* target)
{
    // Only the run flag is written; the AI's m_alwaysWalk keeps its value.
    if (EnemyAI* ai = AsEnemyAI(target))
        ai->m_alwaysRun = uint8_t(m_kind.run);
}
