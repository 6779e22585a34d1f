#include "Shared/World/Events/Kinds/TextWidgets/WidgetEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Data/FontTable.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Shared/World/Core/EngineActors/Widget.h"
#include "Shared/World/Core/Game/Game.h"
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

namespace {

// The font of that name in the game's font table, made when it is new; 0 for none.
int32_t FontNumber(const String& name)
{
    FontTable* fonts = g_game ? g_game->GetFontTable() : nullptr;
    if (!fonts || name.IsEmpty())
        return 0;
    const int32_t found = fonts->Find(name.CStr());
    return found ? found : fonts->Load(name.CStr());
}

} // namespace

void WidgetEvent::Execute(Actor*, Actor*, Actor* target)
{
    Widget* widget = AsWidget(target);
    if (!widget)
        return;
    if (!m_kind.text.IsEmpty())
        widget->SetText(m_kind.text.CStr());
    if (m_kind.textReference.id != 0)
        widget->SetTextReference(m_kind.textReference);
    if (m_kind.widthScale >= 0.0f)
        widget->widthScale = m_kind.widthScale;
    if (m_kind.heightScale >= 0.0f)
        widget->heightScale = m_kind.heightScale;
    if (const int32_t font = FontNumber(m_kind.font))
        widget->font = font;
    if (m_kind.textColour & 0x00FFFFFFu)
        widget->textColour = m_kind.textColour;
    if (m_kind.backgroundAlpha >= 0.0f) {
        // Above 1 the byte would overflow, and a huge value the conversion.
        const float alpha = m_kind.backgroundAlpha < 1.0f ? m_kind.backgroundAlpha : 1.0f;
        widget->backgroundColour = (widget->backgroundColour & 0x00FFFFFFu) | (uint32_t(alpha * 255.999f) << 24);
    }
    if (m_kind.backgroundColour & 0x00FFFFFFu)
        widget->backgroundColour = (widget->backgroundColour & 0xFF000000u) | (m_kind.backgroundColour & 0x00FFFFFFu);
    if (!m_kind.sprite.IsEmpty())
        widget->SetBitmap(CompareNoCase(m_kind.sprite.CStr(), "None") == 0 ? nullptr : m_kind.sprite.CStr());
}
