#include "Shared/World/Events/Kinds/CameraScreenLevel/CameraEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(CameraEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"Do", PropertyReader::kInt, FIELD(actions), nullptr},
    {"Pri", PropertyReader::kInt, FIELD(priority), nullptr},
    {"Wt", PropertyReader::kFloat, FIELD(weight), nullptr},
    {"FR1", PropertyReader::kFloat, FIELD(follow1), nullptr},
    {"FR2", PropertyReader::kFloat, FIELD(follow2), nullptr},
    {"FR3", PropertyReader::kFloat, FIELD(follow3), nullptr},
    {"FR4", PropertyReader::kFloat, FIELD(follow4), nullptr},
    {"FVL", PropertyReader::kFloat, FIELD(fieldOfViewLower), nullptr},
    {"FVU", PropertyReader::kFloat, FIELD(fieldOfViewUpper), nullptr},
    {"TFV", PropertyReader::kFloat, FIELD(targetFieldOfView), nullptr},
    {"FVCT", PropertyReader::kFloat, FIELD(fieldOfViewTime), nullptr},
    {"RDT", PropertyReader::kFloat, FIELD(viewAngleChange), nullptr},
    {"RDR", PropertyReader::kInt, FIELD(viewAngleDirection), nullptr},
    {"RTM", PropertyReader::kFloat, FIELD(viewAngleTime), nullptr},
    {"AYO", PropertyReader::kFloat, FIELD(heightOffset), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int CameraEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}
