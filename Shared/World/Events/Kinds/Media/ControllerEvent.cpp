#include "Shared/World/Events/Kinds/Media/ControllerEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(ControllerEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"TAct", PropertyReader::kInt, FIELD(targetAction), nullptr},
    {"PAct", PropertyReader::kInt, FIELD(playerAction), nullptr},
    {"CNum", PropertyReader::kInt, FIELD(controller), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int ControllerEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable)) {
        if (reader.IsKey("CNum") && m_kind.controller > 8)
            m_kind.controller = -1;
        return 1;
    }
    return Event::ReadProperty(reader);
}
