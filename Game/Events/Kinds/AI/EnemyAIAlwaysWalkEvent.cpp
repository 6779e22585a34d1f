/*
 * Keeps the flag read from "SetWalk" and hands it to the target AI when executed.
 */
#include "Game/Events/Kinds/AI/EnemyAIAlwaysWalkEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Game/AI/Enemy/EnemyAI.h"

namespace {

#define FIELD(member) int32_t(offsetof(EnemyAIAlwaysWalkEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"SetWalk", PropertyReader::kBool, FIELD(walk), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int EnemyAIAlwaysWalkEvent::ReadProperty(PropertyReader& reader)
{
    // The table must be tried before the base, which gets only the keys left over.
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

void EnemyAIAlwaysWalkEvent::Execute(Actor*, Actor*, Actor* target)
{
    // Only the walk flag is written; m_alwaysRun keeps its value.
    if (EnemyAI* ai = AsEnemyAI(target))
        ai->m_alwaysWalk = uint8_t(m_kind.walk);
}
