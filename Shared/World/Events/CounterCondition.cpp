/*
 * Reads the settings of a counter condition into m_kind through kTable and leaves other keys to
 * the base class.
 */
#include "Shared/World/Events/CounterCondition.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(CounterCondition::Data, member))
// A key that never appears leaves its field at the default, so without "N" the counter number
// stays 1.
const PropertyTableRow kTable[] = {
    {"C", PropertyReader::kInt, FIELD(code), nullptr},
    {"V1", PropertyReader::kInt, FIELD(value1), nullptr},
    {"V2", PropertyReader::kInt, FIELD(value2), nullptr},
    {"N", PropertyReader::kInt, FIELD(counter), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int CounterCondition::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return LinkCondition::ReadProperty(reader);
}
