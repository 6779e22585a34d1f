/*
 * Finds a history reference, asks the game for its value and compares that with V1 and V2 as
 * integers.
 */
#include "Shared/World/Events/Conditions/HistoryCondition.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Game/Game.h"

namespace {

#define FIELD(member) int32_t(offsetof(HistoryCondition::Data, member))
const PropertyTableRow kTable[] = {
    {"C", PropertyReader::kInt, FIELD(code), nullptr},
    {"V1", PropertyReader::kInt, FIELD(value1), nullptr},
    {"V2", PropertyReader::kInt, FIELD(value2), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int HistoryCondition::ReadProperty(PropertyReader& reader)
{
    // The reference has its own reader for its two keys, so it has no row in the table.
    if (m_kind.reference.ReadHistoryProperty(reader, "H", "N"))
        return 1;
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return LinkCondition::ReadProperty(reader);
}

bool HistoryCondition::Test(Actor* actor, Actor* instigator, Actor* owner)
{
    if (!LinkCondition::Test(actor, instigator, owner))
        return false;
    // The condition's own reference wins; an id of 0 means none was given, and the actor's history
    // is used instead. If that is 0 too, the condition fails whatever the code.
    uint32_t reference = m_kind.reference.id;
    if (!reference)
        reference = actor->extras ? actor->extras->history.id : 0;
    if (!reference)
        return false;
    // Without a game the value is 0 and is still compared, so code 0 with V1 0 holds.
    int32_t value = g_game ? g_game->GetHistoryValue(reference) : 0;
    return CompareConditionValue(m_kind.code, value, m_kind.value1, m_kind.value2);
}
