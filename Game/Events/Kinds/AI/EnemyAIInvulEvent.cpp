/*
 * Loads one flag and, when fired, applies it to the target as an EnemyAI or as a Player.
 */
#include "Game/Events/Kinds/AI/EnemyAIInvulEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Game/Actors/Player/Player.h"

namespace {

#define FIELD(member) int32_t(offsetof(EnemyAIInvulEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"SetInv", PropertyReader::kBool, FIELD(invulnerable), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int EnemyAIInvulEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

void EnemyAIInvulEvent::Execute(Actor*, Actor*, Actor* target)
{
    // The two casts are tested separately, since the target's kind is not known beforehand; a
    // target of neither kind is left unchanged.
    if (EnemyAI* ai = AsEnemyAI(target))
        ai->m_invulnerable = uint8_t(m_kind.invulnerable);
    // The player takes the int32_t value as it is, without the cast to uint8_t.
    if (Player* player = KindCast<Player>(target))
        player->m_invulnerable = m_kind.invulnerable;
}
