#include "Shared/World/Events/Kinds/Numbers/KeySequenceEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(KeySequenceEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"A", PropertyReader::kInt, FIELD(actions), nullptr},
    {"S", PropertyReader::kString, FIELD(sequence), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int KeySequenceEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}
