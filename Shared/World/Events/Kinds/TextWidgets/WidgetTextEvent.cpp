#include "Shared/World/Events/Kinds/TextWidgets/WidgetTextEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(WidgetTextEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"A", PropertyReader::kInt, FIELD(actions), nullptr},
    {"w_sub", PropertyReader::kInt, FIELD(itemNumber), nullptr},
    {"w_subm", PropertyReader::kString, FIELD(itemText), nullptr},
    {"w_suhf", PropertyReader::kString, FIELD(itemFile), nullptr},
    {"w_suhi", PropertyReader::kInt, FIELD(itemIndex), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int WidgetTextEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}
