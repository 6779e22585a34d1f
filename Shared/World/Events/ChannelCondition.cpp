/*
 * Reads four keys of a condition into its data and passes any other key on to LinkCondition.
 */
#include "Shared/World/Events/ChannelCondition.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

// Rows locate members by byte offset from m_kind, so a row's type must match its member's.
#define FIELD(member) int32_t(offsetof(ChannelCondition::Data, member))
const PropertyTableRow kTable[] = {
    {"C", PropertyReader::kInt, FIELD(code), nullptr},
    {"V1", PropertyReader::kFloat, FIELD(value1), nullptr},
    {"V2", PropertyReader::kFloat, FIELD(value2), nullptr},
    {"Ch", PropertyReader::kInt, FIELD(channel), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int ChannelCondition::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return LinkCondition::ReadProperty(reader);
}
