#include "Shared/World/Events/Kinds/Motion/PathEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(PathEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"Do", PropertyReader::kInt, FIELD(actions), nullptr},
    {"Node", PropertyReader::kInt, FIELD(node), nullptr},
    {"New", PropertyReader::kString, FIELD(pathName), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int PathEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}
