#include "Shared/World/Events/Kinds/CameraScreenLevel/ScreenShakeEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(ScreenShakeEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"Time", PropertyReader::kFloat, FIELD(time), nullptr},
    {"InTime", PropertyReader::kFloat, FIELD(fadeInTime), nullptr},
    {"OutTime", PropertyReader::kFloat, FIELD(fadeOutTime), nullptr},
    {"ShakeType", PropertyReader::kInt, FIELD(type), nullptr},
    {"ShakeDirections", PropertyReader::kInt, FIELD(directions), nullptr},
    {"Magnitude", PropertyReader::kFloat, FIELD(magnitude), nullptr},
    {"Radius", PropertyReader::kFloat, FIELD(radius), nullptr},
    {"EdgeMagnitude", PropertyReader::kFloat, FIELD(edgeMagnitude), nullptr},
    {"Affect", PropertyReader::kInt, FIELD(affect), nullptr},
    {"Freq", PropertyReader::kFloat, FIELD(frequency), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int ScreenShakeEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}
