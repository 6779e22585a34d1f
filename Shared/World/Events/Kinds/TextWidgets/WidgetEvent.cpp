#include "Shared/World/Events/Kinds/TextWidgets/WidgetEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Data/TextEscapes.h"

namespace {

#define FIELD(member) int32_t(offsetof(WidgetEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"w_fsx", PropertyReader::kFloat, FIELD(widthScale), nullptr},
    {"w_fsy", PropertyReader::kFloat, FIELD(heightScale), nullptr},
    {"w_ba", PropertyReader::kFloat, FIELD(backgroundAlpha), nullptr},
    {"w_bm", PropertyReader::kString, FIELD(sprite), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int WidgetEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadKeyedString("w_t", m_kind.text)) {
        DecodeTextEscapes(m_kind.text);
        return 1;
    }
    if (m_kind.textReference.ReadTextProperty(reader, "w_tmf", "w_tmn"))
        return 1;
    if (reader.ReadKeyedString("w_fon", m_kind.font))
        return 1;
    int32_t colour = 0;
    if (reader.ReadKeyedInt("w_bc", &colour)) {
        m_kind.backgroundColour = uint32_t(colour);
        return 1;
    }
    if (reader.ReadKeyedInt("w_fc", &colour)) {
        m_kind.textColour = uint32_t(colour);
        if (m_kind.textColour & 0x00FFFFFFu)
            m_kind.textColour |= 0xFF000000u;
        return 1;
    }
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}
