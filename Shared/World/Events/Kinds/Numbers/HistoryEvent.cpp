#include "Shared/World/Events/Kinds/Numbers/HistoryEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(HistoryEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"Fnc", PropertyReader::kInt, FIELD(function), nullptr},
    {"Val", PropertyReader::kInt, FIELD(value), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int HistoryEvent::ReadProperty(PropertyReader& reader)
{
    if (m_kind.reference.ReadHistoryProperty(reader, "HstF", "Itm"))
        return 1;
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}
