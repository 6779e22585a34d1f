#include "Shared/World/Events/Kinds/Numbers/TimeOfDayEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(TimeOfDayEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"A", PropertyReader::kInt, FIELD(mode), nullptr},
    {"D", PropertyReader::kInt, FIELD(days), nullptr},
    {"H", PropertyReader::kInt, FIELD(hours), nullptr},
    {"M", PropertyReader::kInt, FIELD(minutes), nullptr},
    {"S", PropertyReader::kFloat, FIELD(seconds), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int TimeOfDayEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}
