#include "Shared/World/Events/Kinds/TextWidgets/HotpointEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(HotpointEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"State", PropertyReader::kInt, FIELD(state), nullptr},
    {"Name", PropertyReader::kString, FIELD(name), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int HotpointEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}
