/*
 * Reads the settings of a timed message and shows it when the event fires. Both firing routes do
 * no more than find a level, from the target or from the firing particle, and pass it to Show.
 * Show resolves the font name to a number, has the screen services create the widget and adds it
 * to that level.
 */
#include "Shared/World/Events/Kinds/TextWidgets/DisplayMessageEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Data/FontTable.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/ParticleServices.h"
#include "Shared/World/Core/Services/ScreenServices.h"
#include "Shared/World/Core/Services/WorldServices.h"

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
    // The font has no row in the table, so it is matched by its own call first.
    if (reader.ReadKeyedString("Font", m_kind.font))
        return 1;
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

namespace {

// The font of that name in the game's font table, made when it is new; 0 for none.
int32_t FontNumber(const String& name)
{
    // Without a game, a font table or a name the number is 0, and the message is still created
    // with it.
    FontTable* fonts = g_game ? g_game->GetFontTable() : nullptr;
    if (!fonts || name.IsEmpty())
        return 0;
    const int32_t found = fonts->Find(name.CStr());
    return found ? found : fonts->Load(name.CStr());
}

} // namespace

// Accepts a null level and then does nothing, which lets both callers pass on their lookup
// unchecked.
void DisplayMessageEvent::Show(Level* level)
{
    ScreenServices* screen = Screen();
    if (!level || !screen)
        return;
    Actor* message = screen->CreateMessageWidget(m_kind.text.CStr(), m_kind.time, m_kind.scale,
                                                 FontNumber(m_kind.font), m_kind.screenX, m_kind.screenY,
                                                 m_kind.horizontal, m_kind.vertical);
    // The widget is created without being told its level; this call is what places it in the one
    // the caller chose.
    Level::AddAndInitialiseActor(level, message, nullptr);
}

void DisplayMessageEvent::Execute(Actor*, Actor*, Actor* target)
{
    // The level is the target's; the instigator and the acting actor are ignored.
    if (target)
        Show(target->GetLevel());
}

void DisplayMessageEvent::ExecuteAtPoint(Particle* context)
{
    ParticleServices* particles = Particles();
    if (context && particles)
        Show(particles->GetLevel(context));
}
