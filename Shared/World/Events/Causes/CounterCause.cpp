/*
 * Passes a counter change when the counter number matches and the new value, and optionally the
 * old one, compare as asked.
 */
#include "Shared/World/Events/Causes/CounterCause.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Events/Causes/CauseArguments.h"
#include "Shared/World/Events/Causes/CauseComparison.h"

namespace {

#define FIELD(member) int32_t(offsetof(CounterCause::Data, member))
const PropertyTableRow kTable[] = {
    {"N", PropertyReader::kInt, FIELD(counter), nullptr},
    {"V", PropertyReader::kInt, FIELD(value), nullptr},
    {"C", PropertyReader::kInt, FIELD(comparison), nullptr},
    {"OV", PropertyReader::kInt, FIELD(oldValue), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int CounterCause::ReadProperty(PropertyReader& reader)
{
    // Read apart from the table because the flag must be set too: code 0 is a real comparison
    // (equal), so it cannot mean "not given". "OV" alone has no effect.
    if (reader.ReadKeyedInt("OC", &m_kind.oldComparison)) {
        m_kind.hasOldComparison = 1;
        return 1;
    }
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Cause::ReadProperty(reader);
}

bool CounterCause::Test(Actor*, Actor*, const void* argument)
{
    if (!argument)
        return false;
    const CounterCauseArgument& change = *static_cast<const CounterCauseArgument*>(argument);
    if (change.counter != m_kind.counter)
        return false;
    if (!CompareCauseValue(m_kind.comparison, change.newValue, m_kind.value))
        return false;
    // Testing both values catches a crossing: with V 10, OV 10 and OC 2, a change from 8 to 12
    // passes, but 11 to 12 does not.
    return !m_kind.hasOldComparison || CompareCauseValue(m_kind.oldComparison, change.oldValue, m_kind.oldValue);
}
