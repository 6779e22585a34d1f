/*
 * Reads an action mask and a language number, and passes the number to the game when the event
 * runs. The three actors play no part.
 */
#include "Shared/World/Events/Kinds/Numbers/LanguageEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Game/Game.h"

namespace {

#define FIELD(member) int32_t(offsetof(LanguageEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"A", PropertyReader::kInt, FIELD(actions), nullptr},
    {"L", PropertyReader::kInt, FIELD(language), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int LanguageEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

void LanguageEvent::Execute(Actor*, Actor*, Actor*)
{
    // Language 0 means none was given and leaves the current one, even with bit 0 set.
    if ((m_kind.actions & 1) && m_kind.language != 0 && g_game)
        g_game->SetLanguage(m_kind.language);
}
