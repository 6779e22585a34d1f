/*
 * Reads a popup's settings from the event's properties and shows the text they refer to. Both ways
 * of firing, on a target actor and at a particle, only find the level and hand it to Show, which
 * looks the text up at that moment.
 */
#include "Game/Events/Kinds/Screen/DMTEvent.h"

#include <cstddef>

#include "Engine/Core/Data/FontTable.h"
#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Data/TableHost.h"
#include "Engine/Core/Data/TextDatabase.h"
#include "Game/Shell/Screen/TextPopup.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Services/ParticleServices.h"
#include "Shared/World/Core/Services/WorldServices.h"

namespace {

// Byte offset of a Data member, by which the table reader stores a value straight into m_kind. A
// row's kind has to match the type of its member.
#define FIELD(member) int32_t(offsetof(DMTEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"Time", PropertyReader::kFloat, FIELD(time), nullptr},
    {"Scale", PropertyReader::kFloat, FIELD(scale), nullptr},
    {"ScrX", PropertyReader::kFloat, FIELD(screenX), nullptr},
    {"ScrY", PropertyReader::kFloat, FIELD(screenY), nullptr},
    {"Horz", PropertyReader::kInt, FIELD(horizontal), nullptr},
    {"Vert", PropertyReader::kInt, FIELD(vertical), nullptr},
    {"SB", PropertyReader::kInt, FIELD(grow), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int DMTEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    if (m_kind.text.ReadTextProperty(reader, "w_tmf", "w_tmn"))
        return 1;
    if (reader.IsKey("Font")) {
        // The name becomes a font number while reading. Without a game or a font table the font is
        // 0, and the key still counts as read.
        FontTable* fonts = g_game ? g_game->GetFontTable() : nullptr;
        m_kind.font = fonts ? fonts->Load(reader.GetValueText()) : 0;
        return 1;
    }
    return Event::ReadProperty(reader);
}

void DMTEvent::Show(Level* level)
{
    if (!level)
        return;
    TableHost* host = GetTableHost();
    TextDatabase* texts = host ? host->GetTextDatabase() : nullptr;
    const char* text = texts ? texts->GetText(m_kind.text.id) : "";
    // A missing database or text becomes an empty string here, so the popup call never gets a null
    // text.
    ShowTextPopup(level, text ? text : "", m_kind.time, m_kind.scale, m_kind.font, m_kind.screenX, m_kind.screenY,
                  m_kind.horizontal, m_kind.vertical, m_kind.grow, 0, -1);
}

void DMTEvent::Execute(Actor*, Actor*, Actor* target)
{
    if (target)
        Show(target->GetLevel());
}

void DMTEvent::ExecuteAtPoint(Particle* context)
{
    ParticleServices* particles = Particles();
    if (context && particles)
        Show(particles->GetLevel(context));
}
