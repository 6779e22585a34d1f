// The game class: its making, defaults, archives, factory, loading-screen
// cadence, frame-time smoothing and fonts.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Engine/Core/Data/FontTable.h"
#include "Engine/Core/Files/FileHooks.h"
#include "Engine/Core/Files/FileSystem.h"
#include "Engine/Core/Runtime/EngineRuntime.h"
#include "Game/Actors/Base/GamePlainActor.h"
#include "Game/Shell/CreateGame.h"
#include "Game/Shell/Screen/Font.h"
#include "Game/Shell/KavanGame.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Level.h"
#include "Support/TempDir.h"
#include "tools/FontFileWriter.h"
#include "tools/GameDescriptionWriter.h"
#include "tools/KeyValueTableWriter.h"
#include "tools/TreeFileBuilder.h"

namespace {

// The headless backend is chosen before a game is made, and its pointer is kept so that a test can
// drive the clock. TearDown runs before the members are destroyed, so the temporary folder is
// still there while the game shuts down.
class KavanGameTest : public ::testing::Test {
protected:
    void SetUp() override { backend = &Platform::UseHeadless(); }
    void TearDown() override
    {
        delete g_game;
    }

    // The caller gets a reference but does not own the game: TearDown deletes it through g_game.
    // The cast is unchecked and relies on CreateGame making a KavanGame.
    KavanGame& Make()
    {
        Game* game = CreateGame(nullptr);
        EXPECT_NE(game, nullptr);
        return *static_cast<KavanGame*>(game);
    }

    Platform::HeadlessBackend* backend = nullptr;
    TestSupport::TempDir dir;
};

TEST_F(KavanGameTest, CreateGameMakesTheOneGame)
{
    KavanGame& game = Make();
    EXPECT_EQ(g_game, &game);
    EXPECT_EQ(KavanGame::Get(), &game);
    EXPECT_STREQ(game.GetGameName(), "Kavan4");
    EXPECT_EQ(game.fieldOfView, 90.0f);
    EXPECT_NE(game.GetFontTable(), nullptr);
    EXPECT_STREQ(game.GetDefaultFontFile(), "$\\Data\\Fonts\\Proportional.fnt");
    EXPECT_EQ(game.GetDefaultFadeFarDistance(), 5000.0f);
    EXPECT_EQ(game.GetDefaultSoundDV(), 30);
    EXPECT_EQ(game.RestoreDeviceObjects(), 0);
    EXPECT_EQ(game.InvalidateDeviceObjects(), 0);
    // The destructor has to clear the global itself. TearDown then deletes a null pointer, which
    // does nothing.
    delete g_game;
    EXPECT_EQ(g_game, nullptr);
    EXPECT_EQ(KavanGame::Get(), nullptr);
}

TEST_F(KavanGameTest, LoadGameMountsTheArchivesAfterGameTxt)
{
    // The numbering has a gap at 2 on purpose. All four archives hold the same file name, with the
    // archive's own name as its text, so reading it tells which one answers.
    for (const char* name : {"supertree0.tre", "supertree1.tre", "supertree3.tre", "patch0.tre"}) {
        Tools::TreeFileBuilder archive;
        archive.Add("which.txt", std::string(name));
        archive.WriteFile(dir / name);
    }
    Tools::GameDescriptionWriter description;
    description.DataPath(dir.Path());
    description.Level("$/levels/one.atr");
    dir.Write("Game.txt", description.Str());
    KavanGame& game = Make();
    game.SetInstallFolder(dir.Path().c_str());
    game.LoadGame();
    // The supertrees are taken in number order up to the first gap, so supertree3 stays out.
    EXPECT_EQ(game.GetFileSystem()->MountedCount(), 3u);  // supertree0, supertree1, patch0
    char text[32] = {};
    FileHandleRef file = g_fileHooks.Open("which.txt", "rb");
    ASSERT_NE(file, nullptr);
    // One byte less than the buffer is read, which leaves a zero at the end for the string
    // comparison.
    g_fileHooks.Read(file, text, sizeof text - 1);
    g_fileHooks.Close(file);
    EXPECT_STREQ(text, "patch0.tre");
}

TEST_F(KavanGameTest, UnknownKeysMakeTheGamesPlainActor)
{
    KavanGame& game = Make();
    Level level("test");
    for (const char* key : {"Actor", "Platform", "TRexAI", ""}) {
        SCOPED_TRACE(key);
        Actor* actor = game.CreateActor(&level, "thing", key, nullptr);
        ASSERT_NE(actor, nullptr);
        // "Platform" is the engine's kind, a plain engine actor.
        EXPECT_EQ(actor->GetClassInfo(),
                  std::string(key) == "Platform" ? &Actor::s_classInfo : &GamePlainActor::s_classInfo);
        // The actor was not added to the level, so the test has to delete it.
        delete actor;
    }
    Level* made = game.CreateLevel("levels\\x.atr");
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->GetName(), "levels\\x.atr");
    delete made;
}

TEST_F(KavanGameTest, FrameTimeIsSmoothedOverEightFrames)
{
    KavanGame& game = Make();
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(game.FilterFrameTime(0.016f), 0.016f) << "the ring fills: the clamped time passes";
    // The ring now holds 0.1 and seven times 0.016. With the largest and the smallest left out,
    // the mean of the rest is still 0.016.
    EXPECT_FLOAT_EQ(game.FilterFrameTime(0.5f), 0.016f) << "0.5 becomes 0.1 and goes as the largest";
    EXPECT_FLOAT_EQ(game.FilterFrameTime(-1.0f), 0.016f) << "a negative time counts as 0, and goes as the smallest";
    for (int i = 0; i < 8; ++i)
        game.FilterFrameTime(0.0f);
    // Eight zeros have pushed out the earlier times, so the mean is 0 and the result is the lower
    // bound of 0.001.
    EXPECT_FLOAT_EQ(game.FilterFrameTime(0.0f), 0.001f);
}

TEST_F(KavanGameTest, TheLoadingScreenRedrawsAtMostEveryFifthOfASecond)
{
    backend->SetTimeStampFrequency(1000000000u);
    // The clock has to be calibrated after the frequency is set, or the 60000000 stamps below
    // would not count as 0.06 s.
    CalibrateTimeStampClock();
    KavanGame& game = Make();
    std::snprintf(game.loadingBackground, sizeof game.loadingBackground, "%s", "loading.tga");
    game.BeginLevelLoad();
    EXPECT_TRUE(game.IsLoading());
    std::vector<int> redrawn;
    for (int tick = 0; tick < 9; ++tick) {
        int before = game.LoadingRedraws();
        game.OnLoadProgress();
        if (game.LoadingRedraws() != before)
            redrawn.push_back(tick);
        backend->AdvanceClock(60000000);  // 0.06 s
    }
    // The first tick always draws; then every fourth (0.24 s > 0.2 s).
    EXPECT_EQ(redrawn, (std::vector<int>{0, 4, 8}));
    game.EndLevelLoad();
    EXPECT_FALSE(game.IsLoading());
    int redraws = game.LoadingRedraws();
    game.OnLoadProgress();
    EXPECT_EQ(game.LoadingRedraws(), redraws) << "nothing is drawn while no level loads";
}

TEST_F(KavanGameTest, TheFontTableMakesFontsFromTheirFiles)
{
    dir.Write("Fonts/Small.fnt", Tools::FontFileWriter::Grid(128, 8.0f, 12.0f, "$/Fonts/Small.dds").Build());
    Tools::NameListWriter index;
    // Both lines name one file in different case and slashes, so the table must compare them in a
    // common form to end with a single font.
    index.Add("$/Fonts/Small.fnt").Add("$\\fonts\\SMALL.fnt");
    index.WriteFile(dir / "FontIndex.txt");
    KavanGame& game = Make();
    // The "$" in the index and font paths stands for the data path, which must be set before the
    // index is read.
    game.SetDataPath(dir.Path().c_str());
    game.GetFontTable()->ReadIndex("$/FontIndex.txt");
    ASSERT_EQ(game.GetFontTable()->GetCount(), 1) << "each font is made once";
    auto* font = static_cast<Font*>(game.GetFontTable()->GetFont(1));
    EXPECT_EQ(font->GetGlyphCount(), 128);
    EXPECT_EQ(std::string(font->GetTextureName()), std::string(Game::ResolvePathStatic("$/fonts/small.dds")));
    // No Small.dds was written: the font is made without its texture, and -1 says that there is
    // none yet.
    EXPECT_EQ(font->GetTexture(), -1);
}

} // namespace
