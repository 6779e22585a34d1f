#include "Shared/World/Events/Kinds/Media/VideoStreamEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(VideoStreamEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"A", PropertyReader::kInt, FIELD(action), nullptr},
    {"VN", PropertyReader::kString, FIELD(videoName), nullptr},
    {"V", PropertyReader::kFloat, FIELD(value), nullptr},
    {"Fnc", PropertyReader::kInt, FIELD(source), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int VideoStreamEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}
