/*
 * Reads the two byte settings of a controller condition into m_kind through kTable, handing other
 * keys to the base class.
 */
#include "Shared/World/Events/ControllerCondition.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(ControllerCondition::Data, member))
// The byte kind matches the one-byte fields, which lie side by side; a wider kind would write
// beyond its field.
const PropertyTableRow kTable[] = {
    {"C", PropertyReader::kByte, FIELD(code), nullptr},
    {"B", PropertyReader::kByte, FIELD(mask), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int ControllerCondition::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return LinkCondition::ReadProperty(reader);
}
