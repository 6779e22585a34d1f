#include "Shared/World/Events/Kinds/Motion/PortalEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(PortalEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"Do", PropertyReader::kInt, FIELD(actions), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int PortalEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}
