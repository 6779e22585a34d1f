/*
 * Loads a single flag and, when fired, stores it in the target AI's m_ignorePlayer.
 */
#include "Game/Events/Kinds/AI/EnemyAIIgnoreTargetsEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Game/AI/Enemy/EnemyAI.h"

namespace {

#define FIELD(member) int32_t(offsetof(EnemyAIIgnoreTargetsEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"Ign", PropertyReader::kBool, FIELD(ignore), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int EnemyAIIgnoreTargetsEvent::ReadProperty(PropertyReader& reader)
{
    // A key found in kTable is written into m_kind and ends the search; others go to the base.
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

void EnemyAIIgnoreTargetsEvent::Execute(Actor*, Actor*, Actor* target)
{
    // An event with "Ign" false or left out turns the flag off.
    if (EnemyAI* ai = AsEnemyAI(target))
        ai->m_ignorePlayer = uint8_t(m_kind.ignore);
}
