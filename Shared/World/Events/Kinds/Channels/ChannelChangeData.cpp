/*
 * Fills the shared record of a channel change from its keys. A result of 0 tells the owning event
 * that the key is not one of these, so it can try elsewhere.
 */
#include "Shared/World/Events/Kinds/Channels/ChannelChangeData.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(ChannelChangeData::Data, member))
const PropertyTableRow kTable[] = {
    {"App", PropertyReader::kInt, FIELD(application), nullptr},
    {"TaCh", PropertyReader::kInt, FIELD(channel), nullptr},
    {"T", PropertyReader::kBool, FIELD(perFrame), nullptr},
    {"V", PropertyReader::kFloat, FIELD(value), nullptr},
    {"Min", PropertyReader::kFloat, FIELD(minimum), nullptr},
    {"Max", PropertyReader::kFloat, FIELD(maximum), nullptr},
    {"Time", PropertyReader::kFloat, FIELD(time), nullptr},
    {"C", PropertyReader::kInt, FIELD(curve), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int ChannelChangeData::ReadProperty(PropertyReader& reader)
{
    // The table read overwrites the channel, and CountFromOne needs the earlier value as well as
    // the new one, so it is saved first.
    const int32_t channel = m_data.channel;
    if (!reader.ReadTableProperty(&m_data, kTable))
        return 0;
    if (reader.IsKey("TaCh"))
        reader.CountFromOne(m_data.channel, channel);
    return 1;
}
