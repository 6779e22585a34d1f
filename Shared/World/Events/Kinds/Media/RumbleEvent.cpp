#include "Shared/World/Events/Kinds/Media/RumbleEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(RumbleEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"Time", PropertyReader::kFloat, FIELD(time), nullptr},
    {"Ints", PropertyReader::kFloat, FIELD(intensity), nullptr},
    {"Rad", PropertyReader::kFloat, FIELD(radius), nullptr},
    {"EMlt", PropertyReader::kFloat, FIELD(edgeFactor), nullptr},
    {"Who", PropertyReader::kInt, FIELD(who), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int RumbleEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}
