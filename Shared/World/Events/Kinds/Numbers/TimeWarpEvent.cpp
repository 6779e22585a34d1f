#include "Shared/World/Events/Kinds/Numbers/TimeWarpEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(TimeWarpEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"D", PropertyReader::kFloat, FIELD(duration), nullptr},
    {"C", PropertyReader::kFloat, FIELD(actorFactor), nullptr},
    {"O", PropertyReader::kFloat, FIELD(clockFactor), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int TimeWarpEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}
