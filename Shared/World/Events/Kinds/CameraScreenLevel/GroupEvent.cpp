#include "Shared/World/Events/Kinds/CameraScreenLevel/GroupEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(GroupEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"A", PropertyReader::kInt, FIELD(actions), nullptr},
    {"G", PropertyReader::kString, FIELD(group), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int GroupEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}
