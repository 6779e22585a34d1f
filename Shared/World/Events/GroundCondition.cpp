/*
 * Reads the three contact masks of a ground condition into m_kind through kTable, with other keys
 * left to the base class.
 */
#include "Shared/World/Events/GroundCondition.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(GroundCondition::Data, member))
// The null name ends the table, so new rows must go above it.
const PropertyTableRow kTable[] = {
    {"An", PropertyReader::kInt, FIELD(any), nullptr},
    {"Al", PropertyReader::kInt, FIELD(all), nullptr},
    {"Ne", PropertyReader::kInt, FIELD(none), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int GroundCondition::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return LinkCondition::ReadProperty(reader);
}
