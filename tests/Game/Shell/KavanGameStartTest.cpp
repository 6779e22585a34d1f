// The game's start: the installer's language, the option and front-end
// items it writes, the first front-end screen, the options it answers and
// the material flags it filters.
#include <gtest/gtest.h>

#include <string>

#include "Engine/Core/Data/HistoryTable.h"
#include "Engine/Core/Math/Random.h"
#include "KavanGameFixture.h"

namespace {

using KavanGameStart = KavanGameData;

TEST_F(KavanGameStart, TheInstallersLanguagePicksTheTextsAndTheFrontEndItems)
{
    struct Case {
        const char* installer;
        int32_t textLanguage;
        int32_t optionItem6;
        int32_t frontEndItem9;
    };
    // A missing installer word gives the same row as "English", while a word the game does not
    // know gives the "Italian" row: "Dutch" ends as language 7 with items 4 and 1.
    const Case cases[] = {
        {nullptr, 1, 0, 1},    {"English", 1, 0, 1}, {"French", 3, 1, 1},
        {"German", 4, 2, 2},   {"Spanish", 6, 3, 1}, {"Italian", 7, 4, 1},
        {"Dutch", 7, 4, 1} /* any other word */,
    };
    WriteData();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.installer ? c.installer : "(none)");
        // The cases share one process, so settings remembered from the last start must go before
        // the next installer word can count.
        GameSettings::ResetCaches();
        KavanGame& game = Start(c.installer);
        EXPECT_EQ(game.GetLanguage(), c.textLanguage) << "English keeps the base texts";
        EXPECT_EQ(History(game, "Options.hst").GetValue(6), c.optionItem6);
        EXPECT_EQ(History(game, "FrontEnd.hst").GetValue(9), c.frontEndItem9);
        delete g_game;
    }
}

TEST_F(KavanGameStart, TheFirstFrontEndScreenIsRequested)
{
    WriteData();
    KavanGame& game = Start();
    std::string pending(game.GetPendingRequest().name.CStr());
    // The request's name may carry a resolved folder in front, so the test looks for the tail of
    // the path.
    EXPECT_NE(pending.find("u_zentrafold\\screens\\begin\\begin.atr"), std::string::npos) << pending;
    EXPECT_EQ(game.GetPendingRequest().drawBelow, 0);
}

TEST_F(KavanGameStart, WithoutTheOptionsFileOptionsOneToThreeAreOnAndGoreIsOff)
{
    WriteData({"Options.hst"});
    KavanGame& game = Start();
    EXPECT_EQ(game.GetOptionsHistory(), nullptr);
    EXPECT_TRUE(game.IsOption1On());
    EXPECT_TRUE(game.IsOption2On());
    EXPECT_TRUE(game.IsOption3On());
    EXPECT_FALSE(game.IsOption4On());
    // Bits 0x4 and 0x1000 are taken out and 0x4000 is put in for them, while 0x1 passes: 0x1005
    // gives 0x4001. The next check shows that 0x4000 is not added when neither bit was there.
    EXPECT_EQ(game.FilterEffectFlags(0x1005u), 0x4001u);
    EXPECT_EQ(game.FilterEffectFlags(0x0001u), 0x0001u);
}

TEST_F(KavanGameStart, TheOptionsAreTheirItemsAndGoreKeepsTheMaterialFlags)
{
    WriteData();
    KavanGame& game = Start();
    HistoryFile& options = History(game, "Options.hst");
    const int32_t item1AsLoaded = options.GetValue(1);
    // The options are read from the table at the time of asking, so these changes count without a
    // reload.
    options.SetValue(1, 0);
    options.SetValue(2, 2);
    options.SetValue(3, 1);
    EXPECT_FALSE(game.IsOption1On());
    EXPECT_FALSE(game.IsOption2On()) << "only 1 counts as on";
    EXPECT_TRUE(game.IsOption3On());
    EXPECT_FALSE(game.IsOption4On());
    EXPECT_EQ(game.FilterEffectFlags(0x4u), 0x4000u);
    EXPECT_EQ(game.FilterEffectFlags(0x1000u), 0x4000u);
    options.SetValue(4, 1);
    EXPECT_TRUE(game.IsOption4On());
    EXPECT_EQ(game.FilterEffectFlags(0x1005u), 0x1005u);

    // The history loaded anew: the options are the new table's (the old
    // table's files are gone with it).
    game.LoadHistory();
    // The reference `options` belongs to the old table and must not be used after the reload, so
    // the file is looked up again.
    EXPECT_EQ(game.GetOptionsHistory(), &History(game, "Options.hst"));
    EXPECT_EQ(game.GetFrontEndHistory(), &History(game, "FrontEnd.hst"));
    EXPECT_EQ(game.IsOption1On(), item1AsLoaded == 1) << "the file's own value again";
}

// KAVAN4_SEED: each level's load begins from the same draws; off, the
// generator goes on where it was.
TEST_F(KavanGameStart, ALevelSeedRestartsTheRandomDrawsAtEachLoad)
{
    WriteData();
    KavanGame& game = Start();
    SeedRandom(7);
    const int32_t first = Random(), second = Random();
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        KavanGame::SetLevelSeed(on, 7);
        // Seed 99 moves the generator away from seed 7, so a match with the first two draws can
        // come only from the load.
        SeedRandom(99);
        game.BeginLevelLoad();
        game.EndLevelLoad();
        const int32_t a = Random(), b = Random();
        EXPECT_EQ(a == first && b == second, on);
    }
    // The switch is static and outlives the game, so it is turned off for the tests that follow.
    KavanGame::SetLevelSeed(false, 0);
}

} // namespace
