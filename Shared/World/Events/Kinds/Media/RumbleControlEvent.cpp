#include "Shared/World/Events/Kinds/Media/RumbleControlEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(RumbleControlEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"Actn", PropertyReader::kInt, FIELD(action), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int RumbleControlEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}
