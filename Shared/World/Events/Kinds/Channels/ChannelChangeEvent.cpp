#include "Shared/World/Events/Kinds/Channels/ChannelChangeEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(ChannelChangeEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"RV", PropertyReader::kFloat, FIELD(randomSpread), nullptr},
    {"M", PropertyReader::kInt, FIELD(variable), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int ChannelChangeEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    if (m_change.ReadProperty(reader))
        return 1;
    return Event::ReadProperty(reader);
}
