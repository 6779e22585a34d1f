#include "Shared/World/Events/Kinds/Numbers/TimerEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(TimerEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"A", PropertyReader::kInt, FIELD(mode), nullptr},
    {"T", PropertyReader::kFloat, FIELD(time), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int TimerEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}
