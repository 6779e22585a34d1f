// "FE:SMP": the mode, its limits and masks from the menu's history files,
// the joined pads' profiles, and the level from "MultiPlayerLevel.txm".
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "Engine/Core/Data/HistoryFile.h"
#include "Game/Events/Kinds/FrontEnd/FESMPEvent.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Rules/Modes/ClassicCtfMode.h"
#include "Game/Shell/Rules/Team.h"
#include "Game/Shell/Session/LocalSession.h"
#include "Game/Shell/Session/PlayerProfile.h"
#include "MatchTestSupport.h"
#include "Game/Shell/Rules/Modes/BagTagMode.h"
#include "Game/Shell/Rules/Modes/LastManStandingMode.h"
#include "Game/Shell/Rules/Modes/PredatorMode.h"
#include "Game/Weapons/Pickups/MPPickup.h"
#include "Shared/World/Core/Game/Level.h"
#include "tools/GameHistoryWriter.h"
#include "tools/MultiplayerTables.h"
#include "tools/SampleArena.h"

namespace {

using MatchTest::Match;

// Builds a history file's values from (item, value) pairs. Items count from 1, so item n lands at
// index n - 1, and an item that is not listed stays 0. There is no bounds check: each item must
// lie in 1..count.
std::vector<int32_t> Items(int32_t count, std::initializer_list<std::pair<int32_t, int32_t>> set)
{
    std::vector<int32_t> values(size_t(count), 0);
    for (const auto& [item, value] : set)
        values[size_t(item - 1)] = value;
    return values;
}

// Fifteen distinct paths, so an expected path shows which entry was picked: zero-based entry i is
// "L" followed by i + 1.
std::vector<std::string> Levels()
{
    std::vector<std::string> levels;
    for (int i = 1; i <= 15; ++i)
        levels.push_back("$/Data/Levels/L" + std::to_string(i) + ".atr");
    return levels;
}

// Runs the menu's start event against the match's history and text tables, so SetHistory and
// SetTexts have to come first. The rules are cast only once IsMultiplayer confirms their kind;
// otherwise the result is null, which callers assert on before reading the mode.
MultiplayerMode* Start(Match& match)
{
    FESMPEvent event;
    Actor target("menu", "Actor", nullptr);
    event.Execute(nullptr, nullptr, &target);
    GameRules* rules = match.game->GetRules();
    return rules->IsMultiplayer() ? static_cast<MultiplayerMode*>(rules) : nullptr;
}

// The two lists hold (item, value) pairs with items counted from 1; the other three fields are the
// results expected of the started mode.
struct ArsenalCase {
    std::vector<std::pair<int32_t, int32_t>> arsenal;
    std::vector<std::pair<int32_t, int32_t>> advanced;
    uint32_t mask;
    uint32_t excluded;
    int32_t playerOption;
};

TEST(MultiplayerRules, TheMenusArsenalSwitchesMakeTheWeaponMasks)
{
    // Both rows with advanced item 4 on expect the excluded mask 0x1afd, though one also switches
    // on arsenal items 1 and 18 and the other none. Advanced item 8 drives the player option: 1 in
    // the second row gives 1.
    const ArsenalCase cases[] = {
        {{{1, 1}, {7, 1}, {8, 1}}, {}, 0x1004, 0x1, 0},
        {{{18, 1}, {28, 1}}, {{8, 1}}, 0x0, 0x805, 1},
        {{{1, 1}, {18, 1}}, {{4, 1}}, 0x1afd, 0x1afd, 0},
        {{}, {{4, 1}, {12, 1}, {8, 2}}, 0x3afd, 0x1afd, 0},  // only 1 switches the player option on
    };
    for (const ArsenalCase& c : cases) {
        // Each row gets its own match, so no mask or history value carries over from the row
        // before.
        Match match;
        std::vector<int32_t> arsenal(28, 0);
        for (const auto& [item, value] : c.arsenal)
            arsenal[size_t(item - 1)] = value;
        std::vector<int32_t> advanced(12, 0);
        for (const auto& [item, value] : c.advanced)
            advanced[size_t(item - 1)] = value;
        // No text tables are set here: the mode is installed without a level table, and its masks
        // can be read all the same.
        match.SetHistory({{"Multiplayer.hst", {1, 0, 5, 3}}, {"MultiArsenal.hst", arsenal},
                          {"MultiAdvancedOptions.hst", advanced}, {"MultiPlayerJoin.hst", std::vector<int32_t>(16, 0)}});
        MultiplayerMode* mode = Start(match);
        ASSERT_NE(mode, nullptr);
        EXPECT_EQ(mode->arsenalMask, c.mask);
        EXPECT_EQ(mode->excludedArsenalMask, c.excluded);
        EXPECT_EQ(mode->playerOption, c.playerOption);
    }
}

TEST(MultiplayerRules, TheMenuStartsTheModeWithItsLimitsOptionsAndJoinedPads)
{
    Match match;
    // Multiplayer.hst holds the mode, the level index, the score limit and the minutes, in that
    // order. In the join file pad p (from 1) has its model at item 3p - 1, its team flag at 3p and
    // its joined switch at 12 + p. So pad 3 uses items 8, 9 and 15.
    match.SetHistory({{"Multiplayer.hst", {3, 0, 2, 3}},
                      {"MultiAdvancedOptions.hst", Items(12, {{1, 1}, {2, 1}, {5, 1}, {8, 1}, {9, 1}})},
                      {"MultiArsenal.hst", std::vector<int32_t>(28, 0)},
                      // Pads 1 and 3 joined: models 1 and 0, team flags 1 and 0.
                      {"MultiPlayerJoin.hst", Items(16, {{2, 1}, {3, 1}, {8, 0}, {9, 0}, {13, 1}, {15, 1}})}});
    // The model number indexes the name and actor tables from 0, so model 1 is "Birch" with B.atr.
    // The profile holds the name in capitals.
    match.SetTexts({{"MultiPlayerLevel.txm", Levels()},
                    {"MultiPlayerModel.txm", {"Ash", "Birch"}},
                    {"MultiPlayerActor.txm", {"$/Data/Actors/A.atr", "$/Data/Actors/B.atr"}}});
    MultiplayerMode* mode = Start(match);
    ASSERT_NE(mode, nullptr);
    EXPECT_STREQ(mode->GetName(), "ClassicCTF");
    EXPECT_EQ(mode->scoreLimit, 2);
    // The history's 3 minutes become 180 seconds, and the countdown must run for the same length.
    EXPECT_EQ(mode->timeLimit, 180u);
    EXPECT_FLOAT_EQ(mode->GetMatchCountdown().duration, 180.0f);
    EXPECT_EQ(mode->options, 0x9u);
    EXPECT_EQ(mode->advancedFlags, 0x1u);
    EXPECT_EQ(mode->pickupClasses, 0x2u);
    EXPECT_EQ(mode->playerOption, 1);
    ASSERT_EQ(mode->GetLevelCount(), 1);
    EXPECT_STREQ(mode->levelList[0].CStr(), "$/Data/Levels/L1.atr");
    // A start leaves two marks that belong together: the mode waits to start and the current level
    // is told to unload.
    EXPECT_EQ(mode->startPending, 1);
    EXPECT_EQ(match.level->unload, 1);
    LocalSession* session = LocalSession::Peek();
    ASSERT_NE(session, nullptr);
    // Profiles are packed in pad order, with none for the pads that did not join. Profile 1
    // therefore belongs to pad index 2, and a profile's index must not be taken for its pad.
    ASSERT_EQ(session->GetProfileCount(), 2);
    EXPECT_STREQ(session->GetProfile(0)->name.CStr(), "BIRCH");
    EXPECT_EQ(session->GetProfile(0)->pad, 0);
    EXPECT_STREQ(session->GetProfile(0)->actorFile.CStr(), "$/Data/Actors/B.atr");
    EXPECT_EQ(session->GetProfile(0)->team, Team::Get(Team::kGreen));
    EXPECT_STREQ(session->GetProfile(1)->name.CStr(), "ASH");
    EXPECT_EQ(session->GetProfile(1)->pad, 2);
    EXPECT_EQ(session->GetProfile(1)->team, Team::Get(Team::kYellow));
}

// The first two fields go into the history; the rest is expected. flyingFile covers both the
// flying deathmatch bit and the flying player's actor file.
struct LevelCase {
    int32_t mode;
    int32_t levelIndex;
    const char* level;
    const char* name;
    bool flyingFile;
};

TEST(MultiplayerRules, TheModeNumberPicksTheModeAndItsLevelEntry)
{
    // The level index counts from 0, so index 1 gives L2. Mode 13 counts from the fourteenth entry
    // instead: index 0 gives L14. It shares the name "ClassicDeathmatch" with modes 6 and -3, so
    // only the mode bit tells it apart.
    const LevelCase cases[] = {
        {13, 0, "$/Data/Levels/L14.atr", "ClassicDeathmatch", true},
        {6, 1, "$/Data/Levels/L2.atr", "ClassicDeathmatch", false},
        {-3, 0, "$/Data/Levels/L1.atr", "ClassicDeathmatch", false},
        {4, 0, "$/Data/Levels/L1.atr", "SingleFlagCTF", false},
        {2, 0, "$/Data/Levels/L1.atr", "Predator", false},
        {12, 1, "$/Data/Levels/L2.atr", "BagTag", false},
    };
    for (const LevelCase& c : cases) {
        Match match;
        match.SetHistory({{"Multiplayer.hst", {c.mode, c.levelIndex, 0, 0}},
                          {"MultiPlayerJoin.hst", Items(16, {{13, 1}})}});
        // The model and actor tables are left out on purpose: the profile then has an empty name
        // and takes its actor file from the mode, the flying player for mode 13 and the fallback
        // player for the others.
        match.SetTexts({{"MultiPlayerLevel.txm", Levels()}});
        MultiplayerMode* mode = Start(match);
        ASSERT_NE(mode, nullptr) << c.mode;
        EXPECT_STREQ(mode->GetName(), c.name) << c.mode;
        EXPECT_EQ(mode->GetModeBit() == MultiplayerMode::kFlyingDeathmatch, c.flyingFile) << c.mode;
        ASSERT_EQ(mode->GetLevelCount(), 1);
        EXPECT_STREQ(mode->levelList[0].CStr(), c.level) << c.mode;
        PlayerProfile* profile = LocalSession::Peek()->GetProfile(0);
        ASSERT_NE(profile, nullptr);
        EXPECT_STREQ(profile->actorFile.CStr(), c.flyingFile ? LocalSession::kFlyingPlayerFile
                                                              : FESMPEvent::kFallbackPlayer)
            << c.mode;
        EXPECT_STREQ(profile->name.CStr(), "") << "no model table";
    }
}

// The two blocks each end their match before the next begins. The first has a level table but no
// pads, the second a pad but no level table.
TEST(MultiplayerRules, WithoutJoinedPadsTheLevelStillStartsAndWithoutTheLevelTableNothingMoves)
{
    {
        Match match;
        match.SetHistory({{"Multiplayer.hst", {1, 0, 0, 0}}, {"MultiPlayerJoin.hst", std::vector<int32_t>(16, 0)}});
        match.SetTexts({{"MultiPlayerLevel.txm", Levels()}});
        MultiplayerMode* mode = Start(match);
        ASSERT_NE(mode, nullptr);
        EXPECT_EQ(mode->startPending, 1);
        EXPECT_EQ(match.level->unload, 1);
        // No joined pad means no profiles, yet the checks above show that the level change went
        // ahead.
        EXPECT_EQ(LocalSession::Get()->GetProfileCount(), 0);
    }
    {
        Match match;
        match.SetHistory({{"Multiplayer.hst", {1, 0, 0, 0}}, {"MultiPlayerJoin.hst", Items(16, {{13, 1}})}});
        MultiplayerMode* mode = Start(match);
        ASSERT_NE(mode, nullptr) << "the mode is installed all the same";
        // With no level to go to, the list stays empty and neither the pending start nor the
        // unload is set, so the current level carries on.
        EXPECT_EQ(mode->GetLevelCount(), 0);
        EXPECT_EQ(mode->startPending, 0);
        EXPECT_EQ(match.level->unload, 0);
    }
}

// A damaged history holds any 32-bit number where the menus step a small
// range: each item is clamped to its range before any arithmetic (the time
// limit's seconds once overflowed, as did the level's and model's entries).
TEST(MultiplayerRules, ItemsOfADamagedHistoryAreClampedToTheirRanges)
{
    // The first four fields are raw history values; the others are what the mode and the profile
    // must hold after clamping.
    struct Case {
        int32_t level, frag, minutes, model;
        uint32_t timeLimit;
        int32_t scoreLimit;
        const char* path;
        const char* name;
    };
    // The most minutes whose seconds fit 32 bits is 4294967295 / 60 = 71582788, which gives
    // 4294967280 seconds. The last row sits exactly on that limit, and INT32_MAX minutes is cut
    // down to it. Negative values become 0, so they pick the first level and the first model.
    const Case cases[] = {
        {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, uint32_t(UINT32_MAX / 60) * 60u, INT32_MAX / 60, "", ""},
        {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, 0u, 0, "$/Data/Levels/L1.atr", "ASH"},
        {-5, -2, -1, -3, 0u, 0, "$/Data/Levels/L1.atr", "ASH"},
        {1, 7, 71582788, 1, 4294967280u, 7, "$/Data/Levels/L2.atr", "BIRCH"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minutes);
        Match match;
        match.SetHistory({{"Multiplayer.hst", {1, c.level, c.frag, c.minutes}},
                          {"MultiPlayerJoin.hst", Items(16, {{2, c.model}, {13, 1}})}});
        match.SetTexts({{"MultiPlayerLevel.txm", Levels()}, {"MultiPlayerModel.txm", {"Ash", "Birch"}}});
        MultiplayerMode* mode = Start(match);
        ASSERT_NE(mode, nullptr);
        EXPECT_EQ(mode->timeLimit, c.timeLimit);
        EXPECT_EQ(mode->scoreLimit, c.scoreLimit);
        // The list has one entry even when the level number is far past the table; that entry is
        // then an empty path.
        ASSERT_EQ(mode->GetLevelCount(), 1);
        EXPECT_STREQ(mode->levelList[0].CStr(), c.path);
        ASSERT_NE(LocalSession::Peek()->GetProfile(0), nullptr);
        EXPECT_STREQ(LocalSession::Peek()->GetProfile(0)->name.CStr(), c.name);
    }
}

// The sample's history files and text tables as they are written: the
// menu's "Versus" starts a two-kill, three-minute deathmatch of "ASH" and
// "BIRCH" on pads 0 and 1 in the arena, whose pickups the arsenal allows.
TEST(MultiplayerRules, TheSampleTablesStartADuelOfAshAndBirchInTheArena)
{
    Match match;
    Tools::NameListWriter list;
    // The files come from the sample's own writer, not from values typed here, so a change to the
    // sample shows up below. Each one is also added to the list that history.txt is written from.
    for (const char* name : {"Multiplayer.hst", "MultiAdvancedOptions.hst", "MultiArsenal.hst", "MultiPlayerJoin.hst"}) {
        const Tools::GameHistoryFile file = Tools::GameHistoryWriter::File(name);
        match.dir.Write("Data/History/" + file.fileName, Tools::GameHistoryWriter::Table(file).Str());
        list.Add("$/Data/History/" + file.fileName);
    }
    match.dir.Write("Data/History/history.txt", list.Str());
    // Loading has to wait until the four files and history.txt are written.
    match.game->LoadHistory();
    std::map<std::string, std::vector<std::string>> texts;
    for (const Tools::MultiplayerTable& table : Tools::MultiplayerTables::Tables())
        texts[table.fileName] = table.entries;
    match.SetTexts(texts);

    MultiplayerMode* mode = Start(match);
    ASSERT_NE(mode, nullptr);
    EXPECT_STREQ(mode->GetName(), "ClassicDeathmatch");
    EXPECT_EQ(mode->GetModeBit(), MultiplayerMode::kDeathmatch);
    EXPECT_EQ(mode->scoreLimit, 2);
    EXPECT_EQ(mode->timeLimit, 180u);
    EXPECT_EQ(mode->arsenalMask, 0x30u) << "the sniper pistol and the shotgun";
    EXPECT_EQ(mode->excludedArsenalMask, 0x1u);
    ASSERT_EQ(mode->GetLevelCount(), 1);
    EXPECT_STREQ(mode->levelList[0].CStr(), Tools::MultiplayerTables::kArena);
    LocalSession* session = LocalSession::Peek();
    ASSERT_NE(session, nullptr);
    ASSERT_EQ(session->GetProfileCount(), 2);
    const char* const names[2] = {"ASH", "BIRCH"};
    for (int32_t i = 0; i < 2; ++i) {
        PlayerProfile* profile = session->GetProfile(i);
        EXPECT_STREQ(profile->name.CStr(), names[i]);
        EXPECT_EQ(profile->pad, i);
        EXPECT_STREQ(profile->actorFile.CStr(), Tools::MultiplayerTables::kArenaPlayer);
        EXPECT_EQ(profile->team, Team::Get(Team::kYellow));
    }
    // The check takes only a pickup type and no mode, so it is asked after Start and while the
    // match is still alive.
    for (const Tools::SampleArena::Spawner& spawner : Tools::SampleArena::kSpawners)
        EXPECT_TRUE(MPPickup::IsPickupAllowed(spawner.pickupType)) << spawner.name;

    // The flying levels and the modes' messages.
    const Tools::MultiplayerTable levels = Tools::MultiplayerTables::Table("MultiPlayerLevel.txm");
    // The count is asserted first because index 13 is read next. That is the fourteenth entry, the
    // one mode 13 picks with level index 0.
    ASSERT_EQ(levels.entries.size(), 15u);
    EXPECT_EQ(levels.entries[13], Tools::MultiplayerTables::kFlightLevel);
    struct Text {
        const char* table;
        int32_t entry;
        const char* text;
    };
    const Text messages[] = {
        {ClassicCtfMode::kTextTable, 1, "You have the enemy flag!"},
        {ClassicCtfMode::kTextTable, 18, "The enemy killed your carrier"},
        {LastManStandingMode::kTextTable, 6, "wins the round"},
        {LastManStandingMode::kTextTable, 5, "You are out: a compy until the round ends"},
        {PredatorMode::kTextTable, 1, "You are the predator!"},
        {BagTagMode::kTextTable, 1, "You have the bag!"},
    };
    for (const Text& m : messages) {
        // A fresh string for each message, so text left from the row before cannot satisfy the
        // comparison.
        String text;
        MultiplayerMode::GetModeText(text, m.table, m.entry);
        EXPECT_STREQ(text.CStr(), m.text) << m.table << " " << m.entry;
    }
}

} // namespace
