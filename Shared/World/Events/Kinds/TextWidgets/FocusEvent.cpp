#include "Shared/World/Events/Kinds/TextWidgets/FocusEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(FocusEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"A", PropertyReader::kInt, FIELD(kind), nullptr},
    {"F", PropertyReader::kInt, FIELD(flags), nullptr},
    {"mt", PropertyReader::kFloat, FIELD(searchDistance), nullptr},
    {"CN", PropertyReader::kInt, FIELD(port), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int FocusEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}
