#include "Shared/World/Events/Kinds/TextWidgets/DisplayMessageEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(DisplayMessageEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"Text", PropertyReader::kString, FIELD(text), nullptr},
    {"Time", PropertyReader::kFloat, FIELD(time), nullptr},
    {"Scale", PropertyReader::kFloat, FIELD(scale), nullptr},
    {"ScrX", PropertyReader::kFloat, FIELD(screenX), nullptr},
    {"ScrY", PropertyReader::kFloat, FIELD(screenY), nullptr},
    {"Horz", PropertyReader::kInt, FIELD(horizontal), nullptr},
    {"Vert", PropertyReader::kInt, FIELD(vertical), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int DisplayMessageEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadKeyedString("Font", m_kind.font))
        return 1;
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}
