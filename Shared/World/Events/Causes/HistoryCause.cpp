/*
 * Matches a changed history value by its id and then compares the new value with one from data.
 * The reference is read by its own reader, the remaining settings by the offset table, and
 * leftover keys by the base class.
 */
#include "Shared/World/Events/Causes/HistoryCause.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Events/Causes/CauseArguments.h"
#include "Shared/World/Events/Causes/CauseComparison.h"

namespace {

#define FIELD(member) int32_t(offsetof(HistoryCause::Data, member))
const PropertyTableRow kTable[] = {
    {"Comp", PropertyReader::kInt, FIELD(comparison), nullptr},
    {"Val", PropertyReader::kInt, FIELD(value), nullptr},
    {"IoS", PropertyReader::kBool, FIELD(initialToo), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int HistoryCause::ReadProperty(PropertyReader& reader)
{
    if (m_kind.reference.ReadHistoryProperty(reader, "HstF", "Itm"))
        return 1;
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Cause::ReadProperty(reader);
}

bool HistoryCause::Test(Actor*, Actor* owner, const void* argument)
{
    if (!argument)
        return false;
    const HistoryCauseArgument& change = *static_cast<const HistoryCauseArgument*>(argument);
    uint32_t reference = m_kind.reference.id;
    // The owner's reference is looked up at test time and only when the cause's own id is 0.
    if (!reference && owner && owner->extras)
        reference = owner->extras->history.id;
    if (change.valueId != reference)
        return false;
    // A non-zero flag, the default, rejects the initial publication; 0 lets it go on to the
    // comparison.
    if (change.initial && m_kind.initialToo)
        return false;
    return CompareCauseValue(m_kind.comparison, change.value, m_kind.value);
}
