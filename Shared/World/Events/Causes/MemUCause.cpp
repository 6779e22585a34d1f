/*
 * Accepts a finished job when its kind equals the configured one and its result fits the
 * configured result; a null argument fails.
 */
#include "Shared/World/Events/Causes/MemUCause.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Events/Causes/CauseArguments.h"

namespace {

#define FIELD(member) int32_t(offsetof(MemUCause::Data, member))
const PropertyTableRow kTable[] = {
    {"C", PropertyReader::kInt, FIELD(kind), nullptr},
    {"S", PropertyReader::kInt, FIELD(result), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int MemUCause::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Cause::ReadProperty(reader);
}

bool MemUCause::Test(Actor*, Actor*, const void* argument)
{
    if (!argument)
        return false;
    const MemUCauseArgument& job = *static_cast<const MemUCauseArgument*>(argument);
    if (job.kindBit != m_kind.kind)
        return false;
    // Results 1 and 2 also accept larger values that share no bit with them: 1 accepts 8 since 8 >
    // 4, and 2 accepts 4 since 4 > 3.
    return (m_kind.result == 1 && job.resultBit > 4) || (m_kind.result == 2 && job.resultBit > 3)
        || (m_kind.result & job.resultBit) != 0;
}
