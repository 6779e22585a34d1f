#include "Shared/World/Events/Kinds/ActorState/ChangeModeEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(ChangeModeEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"SpTa", PropertyReader::kInt, FIELD(who), nullptr},
    {"Old", PropertyReader::kString, FIELD(oldMode), nullptr},
    {"New", PropertyReader::kString, FIELD(newMode), nullptr},
    {"UseP", PropertyReader::kBool, FIELD(useAnchorMode), nullptr},
    {"DefM", PropertyReader::kString, FIELD(defaultMode), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int ChangeModeEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}
