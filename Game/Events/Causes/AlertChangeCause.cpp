/*
 * Loads a pair of alert levels and compares them with the owner's level before and after its
 * latest change.
 */
#include "Game/Events/Causes/AlertChangeCause.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Game/AI/Enemy/EnemyAI.h"

namespace {

#define FIELD(member) int32_t(offsetof(AlertChangeCause::Data, member))
const PropertyTableRow kTable[] = {
    {"OldAlert", PropertyReader::kInt, FIELD(oldAlert), nullptr},
    {"NewAlert", PropertyReader::kInt, FIELD(newAlert), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int AlertChangeCause::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Cause::ReadProperty(reader);
}

bool AlertChangeCause::Test(Actor*, Actor* owner, const void*)
{
    EnemyAI* ai = AsEnemyAI(owner);
    if (!ai)
        return false;
    // OldAlert 4 with NewAlert 2 holds for whatever change ends at 2. The defaults of 0 are
    // compared like other levels, not taken as a match for any.
    return (m_kind.oldAlert == kAnyLevel || m_kind.oldAlert == ai->GetPreviousAlertLevel()) &&
           (m_kind.newAlert == kAnyLevel || m_kind.newAlert == ai->GetAlertLevel());
}
