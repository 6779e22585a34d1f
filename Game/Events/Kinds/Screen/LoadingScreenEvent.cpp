/*
 * Collects a background name, three text references and six positions while the event is read, and
 * copies them into the game's loading buffers when it fires. The texts are looked up only at
 * firing, through CopyText.
 */
#include "Game/Events/Kinds/Screen/LoadingScreenEvent.h"

#include <cstddef>
#include <cstdio>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Data/TableHost.h"
#include "Engine/Core/Data/TextDatabase.h"
#include "Game/Shell/KavanGame.h"

namespace {

#define FIELD(member) int32_t(offsetof(LoadingScreenEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"BackgroundFilename", PropertyReader::kString, FIELD(background), nullptr},
    {"lscr_txt_title_xpos", PropertyReader::kFloat, FIELD(layout[0]), nullptr},
    {"lscr_txt_title_ypos", PropertyReader::kFloat, FIELD(layout[1]), nullptr},
    {"lscr_txt_line1_xpos", PropertyReader::kFloat, FIELD(layout[2]), nullptr},
    {"lscr_txt_line1_ypos", PropertyReader::kFloat, FIELD(layout[3]), nullptr},
    {"lscr_txt_line2_xpos", PropertyReader::kFloat, FIELD(layout[4]), nullptr},
    {"lscr_txt_line2_ypos", PropertyReader::kFloat, FIELD(layout[5]), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

// Fills a buffer of capacity bytes, the ending zero included. A missing host, database or text
// leaves an empty string, so no text of an earlier event stays behind.
void CopyText(char* into, size_t capacity, uint32_t id)
{
    TableHost* host = GetTableHost();
    TextDatabase* texts = host ? host->GetTextDatabase() : nullptr;
    const char* text = texts ? texts->GetText(id) : "";
    // The text is an argument and not the format, so a percent sign in it is copied as it stands.
    std::snprintf(into, capacity, "%s", text ? text : "");
}

} // namespace

int LoadingScreenEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    // This key has to be read before "lscr_txt_1" and "lscr_txt_2", whose ids are composed from
    // the table set here.
    if (reader.IsKey("lscr_txt_file")) {
        // A title that cannot be read, or whose table id is 0, leaves both lines' tables as they
        // were, and the key is reported as not read.
        if (!m_kind.title.ReadTextProperty(reader, "lscr_txt_file", "lscr_txt_title") || m_kind.title.table == 0)
            return 0;
        // The lines take the title's table; their ids are not made again.
        m_kind.line1.table = m_kind.title.table;
        m_kind.line2.table = m_kind.title.table;
        return 1;
    }
    // The items: each id composed from the table id its reference has then.
    if (m_kind.title.ReadTextProperty(reader, "lscr_txt_file", "lscr_txt_title") ||
        m_kind.line1.ReadTextProperty(reader, "lscr_txt_file", "lscr_txt_1") ||
        m_kind.line2.ReadTextProperty(reader, "lscr_txt_file", "lscr_txt_2"))
        return 1;
    return Event::ReadProperty(reader);
}

void LoadingScreenEvent::Execute(Actor*, Actor*, Actor*)
{
    KavanGame* game = KavanGame::Get();
    if (!game)
        return;
    std::snprintf(game->loadingBackground, sizeof game->loadingBackground, "%s", m_kind.background.CStr());
    CopyText(game->loadingTitle, sizeof game->loadingTitle, m_kind.title.id);
    CopyText(game->loadingLine1, sizeof game->loadingLine1, m_kind.line1.id);
    CopyText(game->loadingLine2, sizeof game->loadingLine2, m_kind.line2.id);
    // Positions are overwritten at every firing: an event that sets none writes six zeros.
    for (int i = 0; i < 6; ++i)
        game->loadingLayout[i] = m_kind.layout[i];
}
