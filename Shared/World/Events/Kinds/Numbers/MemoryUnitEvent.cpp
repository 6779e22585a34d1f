#include "Shared/World/Events/Kinds/Numbers/MemoryUnitEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(MemoryUnitEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"U", PropertyReader::kInt, FIELD(valueSource), nullptr},
    {"A", PropertyReader::kInt, FIELD(job), nullptr},
    {"V", PropertyReader::kInt, FIELD(value), nullptr},
    {"FNam", PropertyReader::kString, FIELD(fileName), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int MemoryUnitEvent::ReadProperty(PropertyReader& reader)
{
    if (m_kind.reference.ReadHistoryProperty(reader, "hf", "hi"))
        return 1;
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}
