#include "Shared/World/Events/Kinds/Motion/RegisterSpringEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(RegisterSpringEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"Id", PropertyReader::kInt, FIELD(chain), nullptr},
    {"Mass", PropertyReader::kFloat, FIELD(mass), nullptr},
    {"Damping", PropertyReader::kFloat, FIELD(damping), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int RegisterSpringEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}
