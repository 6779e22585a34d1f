#include "Shared/World/Events/Kinds/Channels/DisconnectEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(DisconnectEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"Co", PropertyReader::kInt, FIELD(what), nullptr},
    {"Ch", PropertyReader::kInt, FIELD(channel), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int DisconnectEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable)) {
        if (m_kind.what == 0)
            m_kind.what = 4;
        return 1;
    }
    return Event::ReadProperty(reader);
}
