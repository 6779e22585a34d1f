#include "Shared/World/Events/Kinds/CameraScreenLevel/FogEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(FogEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"A", PropertyReader::kInt, FIELD(actions), nullptr},
    {"f_f", PropertyReader::kInt, FIELD(fogFlags), nullptr},
    {"f_t", PropertyReader::kFloat, FIELD(fogDensity), nullptr},
    {"f_bd", PropertyReader::kFloat, FIELD(fogBegin), nullptr},
    {"f_ed", PropertyReader::kFloat, FIELD(fogEnd), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int FogEvent::ReadProperty(PropertyReader& reader)
{
    int32_t colour = 0;
    if (reader.ReadKeyedInt("f_c", &colour)) {
        m_kind.fogColour = uint32_t(colour);
        return 1;
    }
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}
