#pragma once
// The end of a multiplayer match: the players of the level in a table sorted
// by score (one table here, one per team in TeamScoreboardScreen), a title,
// and after two seconds a continue prompt; continuing ends the rules and
// returns to the front end. The mode that ends the match gives the entries
// (from its players and their score records) and adds the screen to its
// level; a screen made without entries takes the multiplayer players of its
// level when it is initialised. Texts come from "MultiScoreboard.txm": 1 to
// 3 the column headings, 4 the prompt, 5 the title, 6 and 7 the two teams.
#include <cstdint>

#include "Engine/Core/Containers/Vector.h"
#include "Engine/Core/Text/String.h"
#include "Game/Shell/Screen/Widget.h"

class GridLayout;
class Level;

// One player's row.
struct ScoreboardEntry {
    String icon;   // the picture of the first column
    String name;
    int32_t kills = 0;
    int32_t score = 0;
    int32_t team = 0;  // 1 the first team, anything else the second
};

class ScoreboardScreen : public Widget {
public:
    static constexpr const char* kTextTable = "$\\Data\\Text\\MultiScoreboard.txm";
    static constexpr float kContinueDelay = 2.0f;
    static constexpr int8_t kScoreboardLayer = 99;
    // Bytes R, G, B, A.
    static constexpr uint32_t kLabelBackground = 0xFF382E27u;   // 39, 46, 56
    static constexpr uint32_t kLeaderBackground = 0xFF290E0Au;  // 10, 14, 41
    static constexpr uint32_t kOtherBackground = 0xFF0C0C29u;   // 41, 12, 12
    static constexpr const char* kContinuePicture = "/Data/Textures/OnScreenGraphics/FrontEnd/Controls/OSG_bf_a.tga";
    static constexpr const char* kPowerPicture = "/Data/Textures/OnScreenGraphics/Multiplayer/HUD/OSG_ts_power.tga";
    static constexpr const char* kLoadingPicture = "/Data/Textures/OnScreenGraphics/FinalLevelLoad/OSG_dl_GeneralLOAD.tga";
    static constexpr const char* kFrontEnd = "/Data/Levels/U_Zentrafold/Screens/FrontEndBackground/FrontEndBackground.atr";

    // The multiplayer players of the level the screen is added to.
    ScoreboardScreen();
    explicit ScoreboardScreen(const Vector<ScoreboardEntry>& players);
    ~ScoreboardScreen() override;

    void Update(float dt) override;
    void Initialise() override;
    void Destroy() override;
    // The continue button.
    int32_t Button4() override;
    // Back (Escape, a controller's B) continues too: the screen has no other
    // way out.
    int32_t Back() override;
    virtual void BuildTable();

    // Continues to the front end once the screen has shown two seconds (1).
    int32_t Quit();
    static void OnSelect(Widget* widget);
    // A centred label on the label background, font 4 at half size.
    static Widget* MakeLabel(const char* text);
    // Highest score first; equal scores keep their order.
    static void SortPlayersByScore(ScoreboardEntry* players, int32_t n);
    // The header row, a row per player and the column widths; the grid's
    // height follows its rows.
    static void FillPlayerTable(GridLayout* grid, const ScoreboardEntry* players, int32_t n);
    // The multiplayer players of the level, in the level's order: their
    // snapshot, name, kills, score and team (1 for the green side).
    static Vector<ScoreboardEntry> EntriesOfLevel(Level* level);
    // A text of "MultiScoreboard.txm" by key ("" when missing).
    static const char* Text(int32_t key);

    GridLayout* table = nullptr;
    Widget* prompt = nullptr;
    Widget* continuePicture = nullptr;
    Widget* title = nullptr;
    Vector<ScoreboardEntry> entries;

private:
    // Made without entries: they are the level's players at Initialise.
    bool m_fromLevel = false;
};

class TeamScoreboardScreen : public ScoreboardScreen {
public:
    TeamScoreboardScreen();
    explicit TeamScoreboardScreen(const Vector<ScoreboardEntry>& players);
    ~TeamScoreboardScreen() override;

    // Two titles with the teams' totals and two tables, stacked from the top.
    void BuildTable() override;

    GridLayout* tables[2] = {nullptr, nullptr};
    Widget* teamTitles[2] = {nullptr, nullptr};
};
