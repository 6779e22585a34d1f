/*
 * Builds the result screen of a match and leads from it back to the front end. Initialise collects
 * the entries if none were given, calls the virtual BuildTable, which sorts them and fills one
 * grid or two, and then adds the prompt, its picture and the title. Update reveals the prompt once
 * the delay has passed, and the button, back and select handlers all end in Quit, which applies
 * the same delay. FillPlayerTable does not sort, so its callers sort first.
 */
#include "Game/Shell/Screen/ScoreboardScreen.h"

#include <cstdio>
#include <new>

#include "Engine/Core/Data/TableHost.h"
#include "Engine/Core/Data/TextDatabase.h"
#include "Engine/Core/Data/TextTable.h"
#include "Game/Actors/Multiplayer/DMPlayer.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Rules/GameRules.h"
#include "Game/Shell/Rules/ScoreRecord.h"
#include "Game/Shell/Rules/Team.h"
#include "Game/Shell/Screen/GridLayout.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"

namespace {

// Shares of the table's width for picture, name, kills and score; together they make 1.0.
constexpr float kColumnWidths[4] = {0.1f, 0.4f, 0.25f, 0.25f};
constexpr float kRowHeight = 0.075f;

// Accepts a null child and hands the pointer back, so a failed allocation adds nothing.
Widget* MakeChild(Widget* owner, Widget* child)
{
    if (child)
        owner->AddChild(child);
    return child;
}

} // namespace

// ---- The free-for-all screen ----

ScoreboardScreen::ScoreboardScreen() : Widget(kFocusable | kPresetPanel, ""), m_fromLevel(true) {}

// m_fromLevel stays false here, so even an empty list is shown as given and is not replaced by the
// level's players.
ScoreboardScreen::ScoreboardScreen(const Vector<ScoreboardEntry>& players)
    : Widget(kFocusable | kPresetPanel, "")
    , entries(players)
{
}

ScoreboardScreen::~ScoreboardScreen() = default;

const char* ScoreboardScreen::Text(int32_t key)
{
    TableHost* host = GetTableHost();
    TextDatabase* texts = host ? host->GetTextDatabase() : nullptr;
    TextTable* table = texts ? texts->FindTable(kTextTable) : nullptr;
    // The text id holds the table's id in its upper 16 bits and the key in the lower 16: table 3
    // and key 4 give 0x00030004. A key outside 1 to 0xFFFF is refused, as it would otherwise spill
    // into the table's half.
    if (!table || key < 1 || key > 0xFFFF)
        return "";
    return texts->GetText(table->GetId() << 16 | uint32_t(key));
}

// Returns null when the allocation fails, so callers test the label before they change it.
Widget* ScoreboardScreen::MakeLabel(const char* text)
{
    Widget* label = new (std::nothrow) Widget(0u, text);
    if (!label)
        return nullptr;
    label->SetScale(1.0f, 1.0f, 1.0f);
    label->relativeWidth = label->relativeHeight = 0.9f;
    label->CenterOnScreen();
    label->backgroundColour = kLabelBackground;
    label->font = 4;
    label->fontScaleX = label->fontScaleY = 0.5f;
    return label;
}

Vector<ScoreboardEntry> ScoreboardScreen::EntriesOfLevel(Level* level)
{
    Vector<ScoreboardEntry> players;
    if (!level)
        return players;
    for (DMPlayer* player = FindMPPlayerInLevel(level); player; player = FindNextMPPlayerInLevel(player, level)) {
        ScoreboardEntry entry;
        entry.icon = player->GetSnapshot();
        entry.name = player->GetPlayerName();
        // A player without a record keeps the entry's default of 0 kills and 0 score.
        if (ScoreRecord* record = player->GetScoreRecord()) {
            entry.kills = record->kills;
            entry.score = record->GetScore();
        }
        Team* team = player->GetTeam();
        entry.team = team && team->GetSide() == Team::kGreen ? 1 : 0;
        players.PushBack(entry);
    }
    return players;
}

// A bubble sort: each pass carries the lowest remaining score to the end, so the next pass can
// stop one place earlier. The strict comparison is what keeps equal scores in order: 3, 7, 7
// becomes 7, 3, 7 and then 7, 7, 3, and the two sevens are never swapped. With n of 0 or 1 no pass
// runs.
void ScoreboardScreen::SortPlayersByScore(ScoreboardEntry* players, int32_t n)
{
    for (int32_t pass = 0; pass + 1 < n; ++pass)
        for (int32_t i = 0; i + 1 < n - pass; ++i)
            if (players[i].score < players[i + 1].score) {
                ScoreboardEntry swap = players[i];
                players[i] = players[i + 1];
                players[i + 1] = swap;
            }
}

void ScoreboardScreen::FillPlayerTable(GridLayout* grid, const ScoreboardEntry* players, int32_t n)
{
    if (!grid)
        return;
    PtrVector<Widget> header;
    Widget* power = MakeLabel("");
    if (power)
        power->picturePath = kPowerPicture;
    header.PushBack(power);
    // Keys 1 to 3 head the name, kills and score columns. Only the two number columns are centred
    // horizontally, matching the cells below them.
    for (int32_t key = 1; key <= 3; ++key) {
        Widget* heading = MakeLabel(Text(key));
        if (heading) {
            heading->verticalAlignment = kAlignCentre;
            if (key > 1)
                heading->horizontalAlignment = kAlignCentre;
        }
        header.PushBack(heading);
    }
    grid->AddRow(header);
    grid->backgroundColour = kLabelBackground;
    for (int32_t i = 0; i < n; ++i) {
        const ScoreboardEntry& player = players[i];
        // Sixteen bytes hold any 32-bit value: the longest, -2147483648, needs twelve with its
        // terminator.
        char kills[16], score[16];
        std::snprintf(kills, sizeof kills, "%d", int(player.kills));
        std::snprintf(score, sizeof score, "%d", int(player.score));
        Widget* cells[4] = {MakeLabel(""), MakeLabel(player.name.CStr()), MakeLabel(kills), MakeLabel(score)};
        PtrVector<Widget> row;
        for (int32_t c = 0; c < 4; ++c) {
            if (cells[c]) {
                // The first row gets the leader's colour, which is right only when the players
                // arrive sorted.
                cells[c]->backgroundColour = i == 0 ? kLeaderBackground : kOtherBackground;
                cells[c]->verticalAlignment = c > 0 ? kAlignCentre : 0;
                cells[c]->horizontalAlignment = c > 1 ? kAlignCentre : 0;
            }
            row.PushBack(cells[c]);
        }
        if (cells[0])
            cells[0]->picturePath = player.icon;
        grid->AddRow(row);
    }
    for (int32_t c = 0; c < 4 && c < grid->GetColumnCount(); ++c)
        grid->columnSizes[size_t(c)].size = kColumnWidths[c];
    grid->dirty = 1;
    grid->relativeWidth = 0.75f;
    // The header counts as a row: four players make five rows and a height of 0.375.
    grid->relativeHeight = kRowHeight * float(grid->GetRowCount());
}

void ScoreboardScreen::BuildTable()
{
    table = new (std::nothrow) GridLayout(0, 4);
    if (!table)
        return;
    SortPlayersByScore(entries.Begin(), int32_t(entries.Count()));
    FillPlayerTable(table, entries.Begin(), int32_t(entries.Count()));
    table->CenterOnScreen();
    AddChild(table);
}

void ScoreboardScreen::Initialise()
{
    // The level is known only once the screen has been added to it, so this cannot happen in the
    // constructor. It has to come before BuildTable, which reads nothing but entries.
    if (m_fromLevel)
        entries = EntriesOfLevel(GetLevel());
    BuildTable();
    Widget::Initialise();
    // The scoreboard is drawn in its own layer, under the widgets'.
    drawLayer = kScoreboardLayer;

    // Picture and prompt start hidden; Update shows them after kContinueDelay. Either may stay
    // null, which is why Update tests both.
    if ((continuePicture = new (std::nothrow) Widget(0u, ""))) {
        continuePicture->picturePath = kContinuePicture;
        continuePicture->positionX = 0.7f;
        continuePicture->positionY = 0.95f;
        continuePicture->anchorX = continuePicture->anchorY = -0.5f;
        continuePicture->relativeWidth = continuePicture->relativeHeight = 0.05f;
        MakeChild(this, continuePicture)->SetVisible(false);
    }
    if ((prompt = new (std::nothrow) Widget(0u, Text(4)))) {
        prompt->positionX = 0.75f;
        prompt->positionY = 0.95f;
        prompt->anchorX = 0.0f;
        prompt->anchorY = -0.5f;
        prompt->fontScaleX = prompt->fontScaleY = 0.8f;
        MakeChild(this, prompt)->SetVisible(false);
    }
    if ((title = new (std::nothrow) Widget(0u, Text(5)))) {
        title->positionX = 0.5f;
        title->positionY = 0.05f;
        title->anchorX = title->anchorY = -0.5f;
        MakeChild(this, title);
    }
    BindControllerToLevel();
    selectCallback = &ScoreboardScreen::OnSelect;
    navigationGroups = 255;
    // Enter, Space and Escape, and a controller's A, Start and B, reach it
    // as they reach the menus.
    if (KavanGame* game = KavanGame::Get())
        game->SetWaitingScreen(this);
}

void ScoreboardScreen::Update(float dt)
{
    if (age > kContinueDelay) {
        if (continuePicture)
            continuePicture->SetVisible(true);
        if (prompt)
            prompt->SetVisible(true);
    }
    Widget::Update(dt);
}

void ScoreboardScreen::Destroy()
{
    Widget::Destroy();
}

int32_t ScoreboardScreen::Button4()
{
    return Quit();
}

int32_t ScoreboardScreen::Back()
{
    return Quit();
}

// Installed as this screen's own selectCallback, so the widget passed in has to be a
// ScoreboardScreen for the cast to hold.
void ScoreboardScreen::OnSelect(Widget* widget)
{
    static_cast<ScoreboardScreen*>(widget)->Quit();
}

int32_t ScoreboardScreen::Quit()
{
    // Presses in the first two seconds are swallowed, so a button still held from play does not
    // skip the results. The IsAlive test keeps a destroyed screen from requesting the front end
    // again. The result is 1 either way.
    if (age < kContinueDelay || !IsAlive())
        return 1;
    if (KavanGame* game = KavanGame::Get()) {
        if (GameRules* rules = game->GetRules())
            rules->End();
        // The rules end while the levels are still loaded, and the loading picture and texts are
        // set before the request for the new level.
        game->UnloadAllLevels();
        std::snprintf(game->loadingBackground, sizeof game->loadingBackground, "%s", kLoadingPicture);
        game->loadingTitle[0] = game->loadingLine1[0] = game->loadingLine2[0] = 0;
        game->RequestLevel(kFrontEnd, 0, 0, nullptr);
    }
    Destroy();
    return 1;
}

// ---- The team screen ----

TeamScoreboardScreen::TeamScoreboardScreen() = default;

TeamScoreboardScreen::TeamScoreboardScreen(const Vector<ScoreboardEntry>& players) : ScoreboardScreen(players) {}

TeamScoreboardScreen::~TeamScoreboardScreen() = default;

void TeamScoreboardScreen::BuildTable()
{
    Vector<ScoreboardEntry> teams[2];
    int32_t totals[2] = {0, 0};
    for (size_t i = 0; i < entries.Count(); ++i) {
        // Team 1 goes to index 0 and any other value to index 1. Entries of teams 1, 0, 1 with
        // scores 5, 9, 2 give totals of 7 and 9. The lists hold copies, so the order of entries
        // itself does not change.
        const int32_t team = entries[i].team == 1 ? 0 : 1;
        teams[team].PushBack(entries[i]);
        totals[team] += entries[i].score;
    }
    for (int32_t t = 0; t < 2; ++t) {
        SortPlayersByScore(teams[t].Begin(), int32_t(teams[t].Count()));
        char text[512];
        std::snprintf(text, sizeof text, "%s : %d", Text(6 + t), int(totals[t]));
        // The second title is placed after the previous child, so its 0.05 is a gap below the
        // first table, while the first title's 0.15 is measured from the top. The children must
        // therefore be added in the order title, table, title, table.
        Widget* heading = new (std::nothrow) Widget(t == 1 ? uint32_t(kAfterPreviousY) : 0u, text);
        if (heading) {
            heading->positionX = 0.5f;
            heading->positionY = t == 0 ? 0.15f : 0.05f;
            heading->anchorX = -0.5f;
            heading->anchorY = 0.0f;
            heading->relativeWidth = 0.75f;
            heading->relativeHeight = 0.075f;
            heading->horizontalAlignment = heading->verticalAlignment = kAlignCentre;
            teamTitles[t] = heading;
            AddChild(heading);
        }
        GridLayout* grid = new (std::nothrow) GridLayout(0, 4);
        if (!grid)
            continue;
        FillPlayerTable(grid, teams[t].Begin(), int32_t(teams[t].Count()));
        grid->positionX = 0.5f;
        grid->anchorX = -0.5f;
        grid->flags |= kAfterPreviousY;
        tables[t] = grid;
        AddChild(grid);
    }
    // The base class's table pointer refers to the first team's grid; it is null if that grid
    // could not be made.
    table = tables[0];
}
