#include "Shared/World/Events/Kinds/Numbers/HistoryCopyEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(HistoryCopyEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"S2", PropertyReader::kInt, FIELD(lastItem), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int HistoryCopyEvent::ReadProperty(PropertyReader& reader)
{
    if (m_kind.source.ReadHistoryProperty(reader, "SF", "S1"))
        return 1;
    if (m_kind.destination.ReadHistoryProperty(reader, "TF", "T1"))
        return 1;
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}
