/*
 * Reads the "SetDetect" flag at load time and writes it to the target AI on execution.
 */
#include "Game/Events/Kinds/AI/EnemyAIAlwaysDetectPlayerEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Game/AI/Enemy/EnemyAI.h"

namespace {

#define FIELD(member) int32_t(offsetof(EnemyAIAlwaysDetectPlayerEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"SetDetect", PropertyReader::kBool, FIELD(detect), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int EnemyAIAlwaysDetectPlayerEvent::ReadProperty(PropertyReader& reader)
{
    // Returning 1 marks the key as taken, so the base event does not see it.
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

void EnemyAIAlwaysDetectPlayerEvent::Execute(Actor*, Actor*, Actor* target)
{
    // The flag is written either way, so a false value switches it off again.
    if (EnemyAI* ai = AsEnemyAI(target))
        ai->m_hasPlayerTarget = uint8_t(m_kind.detect);
}
