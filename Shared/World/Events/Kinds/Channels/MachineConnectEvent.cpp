#include "Shared/World/Events/Kinds/Channels/MachineConnectEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(MachineConnectEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"Shp", PropertyReader::kString, FIELD(selfHotPoint), nullptr},
    {"Thp", PropertyReader::kString, FIELD(targetHotPoint), nullptr},
    {"F", PropertyReader::kInt, FIELD(flags), nullptr},
    {"A", PropertyReader::kInt, FIELD(action), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int MachineConnectEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.IsKey("Type")) {
        if (!reader.GetInt(&m_kind.linkType))
            return 0;
        ++m_kind.linkType;
        return 1;
    }
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}
