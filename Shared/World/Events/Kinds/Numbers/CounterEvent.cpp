#include "Shared/World/Events/Kinds/Numbers/CounterEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(CounterEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"A", PropertyReader::kInt, FIELD(action), nullptr},
    {"N", PropertyReader::kInt, FIELD(counter), nullptr},
    {"V", PropertyReader::kInt, FIELD(value), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int CounterEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable)) {
        if (reader.IsKey("A"))
            ++m_kind.action;
        return 1;
    }
    return Event::ReadProperty(reader);
}
