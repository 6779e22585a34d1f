/*
 * Reads the settings of a history condition in three stages: the reference, the table, then the
 * base class.
 */
#include "Shared/World/Events/HistoryCondition.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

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
    // The reference takes its own keys, "H" and "N", which are not in kTable; a nonzero result
    // ends the reading of this property.
    if (m_kind.reference.ReadHistoryProperty(reader, "H", "N"))
        return 1;
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return LinkCondition::ReadProperty(reader);
}
