/*
 * Compares the number of bits that the controller state counts with V1 and V2, as a float so that
 * it can share the float comparison codes.
 */
#include "Shared/World/Events/Conditions/ControllerCountCondition.h"

#include <cstddef>

#include "App/Input/ControllerState.h"
#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Game/Game.h"

namespace {

#define FIELD(member) int32_t(offsetof(ControllerCountCondition::Data, member))
const PropertyTableRow kTable[] = {
    {"C", PropertyReader::kInt, FIELD(code), nullptr},
    {"V1", PropertyReader::kFloat, FIELD(value1), nullptr},
    {"V2", PropertyReader::kFloat, FIELD(value2), nullptr},
    {"V", PropertyReader::kInt, FIELD(zero), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int ControllerCountCondition::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return LinkCondition::ReadProperty(reader);
}

bool ControllerCountCondition::Test(Actor* actor, Actor* instigator, Actor* owner)
{
    if (!LinkCondition::Test(actor, instigator, owner))
        return false;
    // A nonzero "V", a missing game or a missing controller state all leave 0, and the comparison
    // still runs: code 0 with V1 0 then holds.
    float count = 0.0f;
    if (m_kind.zero == 0) {
        const ControllerState* controllers = g_game ? g_game->GetControllers() : nullptr;
        count = controllers ? float(controllers->CountBits()) : 0.0f;
    }
    // With code 6, V1 2 and V2 4, counts of 2, 3 and 4 hold.
    return CompareConditionFloat(m_kind.code, count, m_kind.value1, m_kind.value2);
}
