#include "Shared/World/Events/Kinds/ActorState/NameEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(NameEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"Name", PropertyReader::kString, FIELD(name), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int NameEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}
