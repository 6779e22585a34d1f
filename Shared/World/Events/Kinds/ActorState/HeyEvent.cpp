#include "Shared/World/Events/Kinds/ActorState/HeyEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(HeyEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"K", PropertyReader::kInt, FIELD(other), nullptr},
    {"V", PropertyReader::kFloat, FIELD(value), nullptr},
    {"M", PropertyReader::kString, FIELD(message), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int HeyEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}
