// The match timer and the end-of-match scoreboards: the time shown, the
// table of players sorted by score, the team titles, and the continue
// button's delay.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Engine/Core/Data/TextDatabase.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Screen/GridLayout.h"
#include "Game/Shell/Screen/MatchTimerWidget.h"
#include "Game/Shell/Rules/GameRules.h"
#include "Game/Shell/Rules/ScoreRecord.h"
#include "Game/Shell/Rules/Team.h"
#include "Game/Shell/Screen/ScoreboardScreen.h"
#include "../Rules/MatchTestSupport.h"
#include "ScreenTestSupport.h"
#include "Shared/World/Core/Game/Level.h"
#include "tools/KeyValueTableWriter.h"

namespace {

// The fixture writes a small text table, loads it into the game's text database and pushes a level
// for the screens to live in. The timer tests set a time on a widget of their own and read back
// its text and colour. The scoreboard tests build entries, hand the screen to a level, and then
// read its table cells or age it until continuing is allowed. The last test stands outside the
// fixture: it runs a match and lets the screen collect the players itself.
class MatchTimerAndScoreboards : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig.dir.Write("Data/Text/TextIndex.txt",
                      Tools::NameListWriter().Add("$\\Data\\Text\\MultiScoreboard.txm").Str());
        Tools::KeyValueTableWriter texts;
        // The array counts from 0 and the table from 1, so "Continue" is item 4, "Match over" 5,
        // and the team names "Red" and "Blue" 6 and 7. The order matters, because the screens find
        // these words by number.
        const char* keys[] = {"Name", "Kills", "Score", "Continue", "Match over", "Red", "Blue"};
        for (int i = 0; i < 7; ++i)
            texts.Pair(i + 1, keys[i]);
        rig.dir.Write("Data/Text/MultiScoreboard.txm", texts.Str());
        rig.game->GetTextDatabase()->ReadIndex(Game::ResolvePathStatic("$/Data/Text/TextIndex.txt"));
        rig.game->GetTextDatabase()->LoadAll();
        level = rig.PushLevel();
    }
    // The defaults let a test name only what it checks: an entry without a team has team 0, which
    // the team scoreboard puts in the second table.
    static ScoreboardEntry Player(const char* name, int32_t score, int32_t team = 0, int32_t kills = 0)
    {
        ScoreboardEntry entry;
        entry.icon = "icon.tga";
        entry.name = name;
        entry.score = score;
        entry.team = team;
        entry.kills = kills;
        return entry;
    }
    // A cell holds its text in a label that is its first child. A missing cell, label or text
    // reads as "", so a wrong table fails the comparison instead of crashing the test.
    static std::string CellText(GridLayout* grid, int32_t row, int32_t column)
    {
        Widget* cell = grid->GetCell(row, column);
        Widget* label = cell ? AsWidget(cell->firstChild) : nullptr;
        const char* text = label ? label->GetText() : nullptr;
        return text ? text : "";
    }

    ScreenTest::Rig rig;
    Level* level = nullptr;
};

} // namespace

TEST_F(MatchTimerAndScoreboards, TheTimerShowsMinutesAndSecondsAndTurnsRedAtTen)
{
    MatchTimerWidget timer;
    EXPECT_STREQ(timer.GetText(), "00:00");
    EXPECT_EQ(timer.relativeWidth, 0.2f);
    EXPECT_EQ(timer.relativeHeight, 0.125f);
    EXPECT_STREQ(timer.picturePath.CStr(), "\\Data\\Textures\\OnScreenGraphics\\multiplayer\\OSG_bh_Multitimer.tga");
    // A centred panel at the top of the screen, font 4 at 0.6.
    EXPECT_TRUE(timer.flags & 0x2u);
    EXPECT_EQ(timer.horizontalAlignment, 1);
    EXPECT_EQ(timer.verticalAlignment, 1);
    EXPECT_EQ(timer.positionX, 0.5f);
    EXPECT_EQ(timer.positionY, 0.1f);
    EXPECT_EQ(timer.anchorX, -0.5f);
    EXPECT_EQ(timer.anchorY, -0.5f);
    EXPECT_EQ(timer.font, 4);
    EXPECT_EQ(timer.fontScaleX, 0.6f);
    EXPECT_EQ(timer.fontScaleY, 0.6f);
    // 75.9 * 0.016666668 is about 1.27, cut to 1 minute, and 75.9 modulo 60 is 15.9, cut to 15
    // seconds. Nothing is rounded up.
    timer.SetTime(75.9f);
    EXPECT_STREQ(timer.GetText(), "01:15");
    EXPECT_EQ(timer.textColour, 0u);
    timer.SetTime(9.5f);
    EXPECT_STREQ(timer.GetText(), "00:09");
    const uint8_t warning[4] = {245, 0, 65, 255};  // R, G, B, A in memory
    // Comparing the bytes checks the channel order in memory, which the comparison with the
    // constant below could not show if the constant itself were wrong.
    EXPECT_EQ(std::memcmp(&timer.textColour, warning, 4), 0);
    EXPECT_EQ(timer.textColour, MatchTimerWidget::kWarningColour);
    timer.SetTime(300.0f);
    EXPECT_STREQ(timer.GetText(), "05:00");
    EXPECT_EQ(timer.textColour, MatchTimerWidget::kWarningColour) << "red stays";
    timer.SetTime(-3.0f);
    EXPECT_STREQ(timer.GetText(), "00:00") << "a finished match shows no negative time";
}

// Minutes from the seconds times 0.016666668, seconds modulo 60, both cut to
// whole numbers; red from 10 s down, 10 s itself included.
TEST_F(MatchTimerAndScoreboards, TheTimersTextAndWarningAtTheirEdges)
{
    const struct {
        float seconds;
        const char* shown;
        bool red;
    } cases[] = {
        {10.0f, "00:10", true},   {10.01f, "00:10", false}, {60.0f, "01:00", false},
        {59.99f, "00:59", false}, {119.9f, "01:59", false}, {3599.5f, "59:59", false},
        {6000.0f, "100:00", false}, {0.0f, "00:00", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        // A new timer for each case, because red stays once set and would carry over into the
        // cases after it.
        MatchTimerWidget timer;
        timer.SetTime(c.seconds);
        EXPECT_STREQ(timer.GetText(), c.shown);
        EXPECT_EQ(timer.textColour, c.red ? MatchTimerWidget::kWarningColour : 0u);
    }
}

TEST_F(MatchTimerAndScoreboards, PlayersAreListedByScoreWithTheLeaderMarked)
{
    ScoreboardEntry players[3] = {Player("five", 5, 0, 1), Player("nine a", 9, 0, 2), Player("nine b", 9, 0, 3)};
    // The two nines stand in a known order before the sort, so swapping equal scores would be
    // noticed. The kills of 1, 2 and 3 tell the rows apart as well.
    ScoreboardScreen::SortPlayersByScore(players, 3);
    EXPECT_STREQ(players[0].name.CStr(), "nine a") << "equal scores keep their order";
    EXPECT_STREQ(players[1].name.CStr(), "nine b");
    EXPECT_STREQ(players[2].name.CStr(), "five");

    Vector<ScoreboardEntry> entries;
    // Handed over unsorted, with the lowest score first, so the order seen in the table is the
    // screen's own work.
    for (const ScoreboardEntry& p : {Player("five", 5, 0, 1), Player("nine a", 9, 0, 2), Player("nine b", 9, 0, 3)})
        entries.PushBack(p);
    auto* screen = new ScoreboardScreen(entries);
    Level::AddAndInitialiseActor(level, screen, nullptr);
    EXPECT_EQ(screen->drawLayer, ScoreboardScreen::kScoreboardLayer);
    ASSERT_NE(screen->table, nullptr);
    GridLayout* grid = screen->table;
    // One header row and three players. The columns are icon, name, kills and score, counted from
    // 0.
    ASSERT_EQ(grid->GetRowCount(), 4);
    EXPECT_EQ(CellText(grid, 0, 1), "Name");
    EXPECT_EQ(CellText(grid, 0, 3), "Score");
    EXPECT_EQ(CellText(grid, 1, 1), "nine a");
    EXPECT_EQ(CellText(grid, 1, 2), "2");
    EXPECT_EQ(CellText(grid, 3, 3), "5");
    EXPECT_EQ(AsWidget(grid->GetCell(1, 1)->firstChild)->backgroundColour, ScoreboardScreen::kLeaderBackground);
    // The second row has the same score of 9 as the first but not its colour: the mark goes to the
    // top row alone, not to everyone with the best score.
    EXPECT_EQ(AsWidget(grid->GetCell(2, 1)->firstChild)->backgroundColour, ScoreboardScreen::kOtherBackground);
    EXPECT_STREQ(AsWidget(grid->GetCell(1, 0)->firstChild)->picturePath.CStr(), "icon.tga");
    EXPECT_FLOAT_EQ(grid->columnSizes[1].size, 0.4f);
    // Four rows, the header included, at 0.075 each make 0.3.
    EXPECT_FLOAT_EQ(grid->relativeHeight, 0.3f) << "0.075 a row";
    EXPECT_STREQ(screen->title->GetText(), "Match over");
    EXPECT_STREQ(screen->prompt->GetText(), "Continue");
    EXPECT_TRUE(screen->IsControllerActive()) << "bound to the level's controller";
}

TEST_F(MatchTimerAndScoreboards, TeamTitlesCarryTheirTeamsTotals)
{
    Vector<ScoreboardEntry> entries;
    // Team 1 has 4 + 6 = 10. Team 2 has 7, and "d" of team 0 is added to it, which makes 8.
    for (const ScoreboardEntry& p : {Player("a", 4, 1), Player("b", 7, 2), Player("c", 6, 1), Player("d", 1, 0)})
        entries.PushBack(p);
    auto* screen = new TeamScoreboardScreen(entries);
    Level::AddAndInitialiseActor(level, screen, nullptr);
    ASSERT_NE(screen->teamTitles[0], nullptr);
    EXPECT_STREQ(screen->teamTitles[0]->GetText(), "Red : 10");
    EXPECT_STREQ(screen->teamTitles[1]->GetText(), "Blue : 8") << "any team but 1 is the second";
    ASSERT_NE(screen->tables[1], nullptr);
    // Each table is sorted on its own: "c" with 6 stands above "a" with 4, although "a" was put in
    // first.
    EXPECT_EQ(CellText(screen->tables[0], 1, 1), "c");
    EXPECT_EQ(CellText(screen->tables[1], 2, 1), "d");
    EXPECT_TRUE(screen->tables[1]->flags & Widget::kAfterPreviousY) << "stacked below the second title";
    // Title 1, grid 1, title 2, grid 2, then the prompt's widgets.
    EXPECT_EQ(screen->firstChild, screen->teamTitles[0]);
    EXPECT_EQ(screen->teamTitles[0]->siblingNext, screen->tables[0]);
    EXPECT_EQ(screen->tables[0]->siblingNext, screen->teamTitles[1]);
}

TEST_F(MatchTimerAndScoreboards, ContinuingWaitsTwoSecondsThenLeavesForTheFrontEnd)
{
    Vector<ScoreboardEntry> entries;
    entries.PushBack(Player("a", 1));
    auto* screen = new ScoreboardScreen(entries);
    Level::AddAndInitialiseActor(level, screen, nullptr);
    // 20 steps of 0.05 s make the screen about 1 s old. The 30 steps further down bring it to
    // about 2.5 s, well clear of the 2 s limit, so rounding in the sum does not matter.
    for (int i = 0; i < 20; ++i)
        level->Update(0.05f);
    EXPECT_FALSE(screen->prompt->IsVisible());
    // The press is answered with 1 even though it is too early, so the return value does not tell
    // whether the screen is leaving; IsAlive does.
    EXPECT_EQ(screen->Button4(), 1);
    EXPECT_TRUE(screen->IsAlive()) << "1 s: nothing happens";
    for (int i = 0; i < 30; ++i)
        level->Update(0.05f);
    EXPECT_TRUE(screen->prompt->IsVisible());
    EXPECT_TRUE(screen->continuePicture->IsVisible());
    EXPECT_EQ(screen->Select(), 0);
    EXPECT_FALSE(screen->IsAlive());
    // The level is only marked here and still exists, which is why it can be read after the screen
    // has ended.
    EXPECT_TRUE(level->unload) << "every level goes";
    EXPECT_NE(std::string(g_game->GetPendingRequest().name.CStr()).find("FrontEndBackground"), std::string::npos);
}

// The scoreboard waits for a player as the menus do: while it is up on the
// top level the game reads the window's keys (Enter, Space, Escape; a
// controller's A, Start and B), not the action map, and back (Escape, B)
// continues as select does.
TEST_F(MatchTimerAndScoreboards, TheScoreboardTakesTheMenuKeys)
{
    Vector<ScoreboardEntry> entries;
    entries.PushBack(Player("a", 1));
    auto* screen = new ScoreboardScreen(entries);
    EXPECT_FALSE(rig.game->IsWaitingScreenUp());
    Level::AddAndInitialiseActor(level, screen, nullptr);
    EXPECT_TRUE(rig.game->IsWaitingScreenUp());
    // Setting the age directly passes the 2 s wait without running any updates.
    screen->age = 2.5f;
    EXPECT_EQ(screen->HandleButtons(Widget::kPadBack, Widget::kPadBack), 1);
    EXPECT_FALSE(screen->IsAlive()) << "back continued";
    EXPECT_NE(std::string(g_game->GetPendingRequest().name.CStr()).find("FrontEndBackground"), std::string::npos);
    // No level update has run since the button, so a screen that has ended stops counting at once,
    // before its level clears it away.
    EXPECT_FALSE(rig.game->IsWaitingScreenUp()) << "gone with the screen";
}

// Continuing works from 2 s of age on, 2 s included; the prompt shows only
// above 2 s. Leaving ends the rules, empties the loading texts and puts the
// general loading picture behind the next load.
TEST_F(MatchTimerAndScoreboards, ContinuingAtTheTwoSecondEdgeAndWhatLeavingSets)
{
    const struct {
        float age;
        bool leaves;
        bool prompt;
    } cases[] = {{1.999f, false, false}, {2.0f, true, false}, {2.001f, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.age);
        // Each case has a level of its own, taken off again at the end of the loop, so no screen
        // from an earlier case is on top.
        Level* page = rig.PushLevel("board");
        Vector<ScoreboardEntry> entries;
        entries.PushBack(Player("a", 1));
        auto* screen = new ScoreboardScreen(entries);
        Level::AddAndInitialiseActor(page, screen, nullptr);
        screen->age = c.age;
        // An update of no time works out the prompt's visibility while the age stays exactly as
        // set.
        screen->Update(0.0f);
        EXPECT_EQ(screen->prompt->IsVisible(), c.prompt);
        EXPECT_EQ(screen->continuePicture->IsVisible(), c.prompt);
        GameRules* rules = rig.game->GetRules();
        ASSERT_NE(rules, nullptr);
        // A case that leaves finishes the rules, so the flag is put back before the next one reads
        // it.
        rules->finished = 0;
        // Known words go into every field first. An unchanged field can then be told from an
        // emptied one, in the case that must leave them alone as well as in those that must not.
        std::snprintf(rig.game->loadingTitle, sizeof rig.game->loadingTitle, "title");
        std::snprintf(rig.game->loadingLine1, sizeof rig.game->loadingLine1, "one");
        std::snprintf(rig.game->loadingLine2, sizeof rig.game->loadingLine2, "two");
        std::snprintf(rig.game->loadingBackground, sizeof rig.game->loadingBackground, "old.tga");
        // Quit gives 1 whether or not the screen leaves, so the lines below judge by what it
        // changed.
        EXPECT_EQ(screen->Quit(), 1);
        EXPECT_EQ(screen->IsAlive(), !c.leaves);
        EXPECT_EQ(rules->IsFinished(), c.leaves ? 1 : 0);
        EXPECT_STREQ(rig.game->loadingTitle, c.leaves ? "" : "title");
        EXPECT_STREQ(rig.game->loadingLine1, c.leaves ? "" : "one");
        EXPECT_STREQ(rig.game->loadingLine2, c.leaves ? "" : "two");
        EXPECT_STREQ(rig.game->loadingBackground,
                     c.leaves ? "/Data/Textures/OnScreenGraphics/FinalLevelLoad/OSG_dl_GeneralLOAD.tga" : "old.tga");
        if (c.leaves) {
            // The request keeps the path in the engine's separators.
            std::string requested = g_game->GetPendingRequest().name.CStr();
            // Backslashes become slashes so that the whole path can be compared in a single form.
            for (char& ch : requested)
                ch = ch == '\\' ? '/' : ch;
            EXPECT_EQ(requested, "/Data/Levels/U_Zentrafold/Screens/FrontEndBackground/FrontEndBackground.atr");
        }
        g_game->UnloadTopLevel();
    }
}

// Made without entries, a screen lists the multiplayer players of its level:
// by score, equal scores in the order the level's players are found, and in
// team play one table per team under the team's total.
TEST(Scoreboards, AScreenMadeWithoutEntriesListsItsLevelsPlayers)
{
    struct Player {
        const char* name;
        int32_t score;
        bool green;
    };
    const Player made[] = {{"five", 5, true}, {"nine a", 9, false}, {"nine b", 9, true}};
    // This test has no fixture to borrow CellText from. Here the grid may be null too, and then
    // reads as "".
    auto cellText = [](GridLayout* grid, int32_t row, int32_t column) {
        Widget* cell = grid ? grid->GetCell(row, column) : nullptr;
        Widget* label = cell ? AsWidget(cell->firstChild) : nullptr;
        const char* text = label ? label->GetText() : nullptr;
        return std::string(text ? text : "");
    };
    for (bool teams : {false, true}) {
        SCOPED_TRACE(teams ? "teams" : "free for all");
        // A new match for each round, so the players and scores of the first do not appear in the
        // second.
        MatchTest::Match match;
        for (const Player& p : made) {
            DMPlayer* player = match.AddPlayer(p.name, {0.0f, 0.0f, 0.0f});
            player->GetScoreRecord()->SetScore(p.score);
            // "nine a" gets no team at all. In team play such a player belongs to the second
            // table.
            player->SetTeam(p.green ? Team::Get(Team::kGreen) : nullptr);
        }
        // The order is read from the level instead of being taken from the order of adding,
        // because the tie between the two nines follows the search and not this test's list.
        std::vector<std::string> nines;  // in the order the level's players are found
        for (DMPlayer* p = FindMPPlayerInLevel(match.level); p; p = FindNextMPPlayerInLevel(p, match.level))
            if (p->GetScoreRecord()->GetScore() == 9)
                nines.push_back(p->GetPlayerName());
        ASSERT_EQ(nines.size(), 2u);
        // Made without entries, so the screen must be added to the match's level to have players
        // to list.
        ScoreboardScreen* screen = teams ? new TeamScoreboardScreen : new ScoreboardScreen;
        Level::AddAndInitialiseActor(match.level, screen, nullptr);
        if (!teams) {
            ASSERT_NE(screen->table, nullptr);
            ASSERT_EQ(screen->table->GetRowCount(), 4);
            EXPECT_EQ(cellText(screen->table, 1, 1), nines[0]);
            EXPECT_EQ(cellText(screen->table, 2, 1), nines[1]);
            EXPECT_EQ(cellText(screen->table, 3, 1), "five");
            EXPECT_EQ(cellText(screen->table, 1, 3), "9");
            continue;
        }
        // The cast is valid because the free-for-all round has already gone on to the next; only
        // the team screen gets this far.
        auto* board = static_cast<TeamScoreboardScreen*>(screen);
        ASSERT_NE(board->teamTitles[1], nullptr);
        // The green team has 5 + 9 = 14 and the player without a team 9. This test loads no text
        // table, so nothing stands before the colon.
        EXPECT_STREQ(board->teamTitles[0]->GetText(), " : 14") << "no team names: the totals alone";
        EXPECT_STREQ(board->teamTitles[1]->GetText(), " : 9");
        EXPECT_EQ(cellText(board->tables[0], 1, 1), "nine b");
        EXPECT_EQ(cellText(board->tables[0], 2, 1), "five");
        EXPECT_EQ(cellText(board->tables[1], 1, 1), "nine a");
    }
}
