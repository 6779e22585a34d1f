#include "Shared/World/Events/Kinds/Numbers/CalcEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(CalcEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"F", PropertyReader::kString, FIELD(expression), nullptr},
    {"x", PropertyReader::kInt, FIELD(inputKind), nullptr},
    {"co", PropertyReader::kInt, FIELD(counter), nullptr},
    {"ch", PropertyReader::kInt, FIELD(channel), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int CalcEvent::ReadProperty(PropertyReader& reader)
{
    if (m_kind.reference.ReadHistoryProperty(reader, "hf", "hi"))
        return 1;
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}
