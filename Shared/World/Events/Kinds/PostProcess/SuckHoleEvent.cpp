#include "Shared/World/Events/Kinds/PostProcess/SuckHoleEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(SuckHoleEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"hx", PropertyReader::kFloat, FIELD(centreX), nullptr},
    {"hy", PropertyReader::kFloat, FIELD(centreY), nullptr},
    {"di", PropertyReader::kInt, FIELD(mode), nullptr},
    {"T", PropertyReader::kFloat, FIELD(number), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int SuckHoleEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return PostEffectEvent::ReadProperty(reader);
}
