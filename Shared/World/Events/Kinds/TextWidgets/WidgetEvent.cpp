/*
 * Collects changes for a text widget from script properties and applies them in one go when the
 * event fires. ReadProperty tries the specially handled keys first, then the table, then the base
 * event. Execute copies the settings into a WidgetChange, resolves the font name to a number and
 * hands the lot to the screen services. A target that isn't a widget is left alone.
 */
#include "Shared/World/Events/Kinds/TextWidgets/WidgetEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Data/FontTable.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Shared/World/Core/Game/Game.h"
#include "Engine/Core/Data/TextEscapes.h"
#include "Shared/World/Core/Services/ScreenServices.h"
#include "Shared/World/Core/Services/WorldServices.h"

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
    // Both colours are read as signed integers and cast, which keeps the bits: -1 becomes
    // 0xFFFFFFFF.
    int32_t colour = 0;
    if (reader.ReadKeyedInt("w_bc", &colour)) {
        m_kind.backgroundColour = uint32_t(colour);
        return 1;
    }
    if (reader.ReadKeyedInt("w_fc", &colour)) {
        m_kind.textColour = uint32_t(colour);
        // Forces full alpha once any colour byte is set, so 0x000000FF becomes 0xFF0000FF. A plain
        // 0 stays 0 and is not turned into opaque black.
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
    // No game, font table or name gives 0, so an event that sets no font passes 0 in its change.
    FontTable* fonts = g_game ? g_game->GetFontTable() : nullptr;
    if (!fonts || name.IsEmpty())
        return 0;
    const int32_t found = fonts->Find(name.CStr());
    return found ? found : fonts->Load(name.CStr());
}

} // namespace

void WidgetEvent::Execute(Actor*, Actor*, Actor* target)
{
    ScreenServices* screen = Screen();
    if (!screen || !target || !screen->IsWidget(target))
        return;
    // The text and picture pointers refer to this event's own strings, so they hold only while the
    // event lives and those strings stay unchanged.
    WidgetChange change;
    change.text = m_kind.text.CStr();
    change.textReference = m_kind.textReference.id;
    change.fontScaleX = m_kind.widthScale;
    change.fontScaleY = m_kind.heightScale;
    change.font = FontNumber(m_kind.font);
    change.textColour = m_kind.textColour;
    change.backgroundAlpha = m_kind.backgroundAlpha;
    change.backgroundColour = m_kind.backgroundColour;
    // An empty sprite name leaves both picture fields as WidgetChange sets them up. "None" in any
    // letter case asks for removal and passes no picture name.
    if (!m_kind.sprite.IsEmpty()) {
        change.removePicture = CompareNoCase(m_kind.sprite.CStr(), "None") == 0;
        change.picture = change.removePicture ? nullptr : m_kind.sprite.CStr();
    }
    screen->ChangeWidget(target, change);
}
