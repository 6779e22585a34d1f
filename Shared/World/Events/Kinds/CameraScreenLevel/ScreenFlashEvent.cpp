#include "Shared/World/Events/Kinds/CameraScreenLevel/ScreenFlashEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(ScreenFlashEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"Time", PropertyReader::kFloat, FIELD(time), nullptr},
    {"FadeInTime", PropertyReader::kFloat, FIELD(fadeInTime), nullptr},
    {"FadeOutTime", PropertyReader::kFloat, FIELD(fadeOutTime), nullptr},
    {"Red", PropertyReader::kFloat, FIELD(red), nullptr},
    {"Green", PropertyReader::kFloat, FIELD(green), nullptr},
    {"Blue", PropertyReader::kFloat, FIELD(blue), nullptr},
    {"Alpha", PropertyReader::kFloat, FIELD(alpha), nullptr},
    {"Radius", PropertyReader::kFloat, FIELD(radius), nullptr},
    {"Affect", PropertyReader::kInt, FIELD(affect), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int ScreenFlashEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}
