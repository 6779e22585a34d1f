/*
 * Reads the settings of a controller count condition: ReadProperty offers each key to kTable,
 * which stores into m_kind, and passes the rest to the base class.
 */
#include "Shared/World/Events/ControllerCountCondition.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(ControllerCountCondition::Data, member))
// V1 and V2 are read as floats while C and V are integers, so each kind must agree with its
// field's type.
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
