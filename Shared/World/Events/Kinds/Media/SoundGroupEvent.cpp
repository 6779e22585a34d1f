#include "Shared/World/Events/Kinds/Media/SoundGroupEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(SoundGroupEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"C", PropertyReader::kInt, FIELD(which), nullptr},
    {"V", PropertyReader::kFloat, FIELD(value), nullptr},
    {"Fnc", PropertyReader::kInt, FIELD(source), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int SoundGroupEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}
