// The loading screen of a synchronous level load: shown only when a
// "LoadingScreen" event chose a picture, redrawn with its texts and turning
// club at most every 0.2 s, and gone after the load.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Engine/Core/Data/TextDatabase.h"
#include "Engine/Core/Runtime/EngineRuntime.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Screen/CScreenSprite.h"
#include "Game/Shell/Screen/LoadingScreen.h"
#include "Game/Shell/Screen/MessageWidget.h"
#include "Game/Shell/Screen/ScreenSpriteHolder.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "ScreenTestSupport.h"
#include "Shared/World/Core/Game/Level.h"
#include "tools/KeyValueTableWriter.h"

namespace {

// The fixture loads a font, writes the club's frames and pushes a level, then the tests drive the
// game through a load: Choose fills the fields that select a picture, BeginLevelLoad puts the
// screen up, OnLoadProgress redraws it and EndLevelLoad takes it down. Time comes from the
// headless clock, which moves only when a test advances it, so the redraw interval can be checked
// exactly. Because EndLevelLoad empties the chosen picture, Choose must be called again before
// another load can show a screen.
class LoadingScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // At this frequency one tick is a nanosecond, so advancing by 60000000 is 0.06 s. The
        // calibration has to follow, because it measures against the frequency just set.
        rig.backend->SetTimeStampFrequency(1000000000u);
        CalibrateTimeStampClock();
        ASSERT_EQ(rig.LoadFont("p.fnt", 128, 8.0f, 12.0f), 1);
        game = rig.game;
        // The club's frames, found under the data root by their ".dds" names.
        for (int frame = 1; frame <= 8; ++frame) {
            char path[96];
            std::snprintf(path, sizeof path, LoadingScreen::kClubFrameFormat, frame);
            std::string dds(path);
            // The last four characters, the format's own extension, are swapped for ".dds". The
            // files must exist before CreateRotatingSprite looks for them.
            rig.dir.Write(dds.substr(0, dds.size() - 4) + ".dds", std::string("DDS "));
        }
        game->GetLoadingScreen().CreateRotatingSprite();
        level = rig.PushLevel("$/Data/Levels/Meadow/Meadow.atr");
    }
    // Sets the game's fields directly instead of sending a "LoadingScreen" event. The second line
    // is left alone, which is why its text is expected to be null.
    void Choose(const char* background)
    {
        std::snprintf(game->loadingBackground, sizeof game->loadingBackground, "%s", background);
        std::snprintf(game->loadingTitle, sizeof game->loadingTitle, "%s", "The Meadow");
        std::snprintf(game->loadingLine1, sizeof game->loadingLine1, "%s", "Walk on");
        // Pairs of x and y for the title, the first line and the second line: the title is at 0.5,
        // 0.2 and the first line at 0.1, 0.7.
        const float layout[6] = {0.5f, 0.2f, 0.1f, 0.7f, 0.1f, 0.75f};
        for (int i = 0; i < 6; ++i)
            game->loadingLayout[i] = layout[i];
    }
    int32_t Texts()
    {
        int32_t n = 0;
        // Only living widgets count. Actors that are not widgets add 0, and so do texts that have
        // ended but still wait in the level for its delete list.
        level->ForEachActor([&](Actor* actor) { n += AsWidget(actor) && actor->IsAlive() ? 1 : 0; });
        return n;
    }

    ScreenTest::Rig rig;
    KavanGame* game = nullptr;
    Level* level = nullptr;
};

} // namespace

TEST_F(LoadingScreenTest, WithoutAChosenPictureNothingShows)
{
    game->cinemaRunning = 1;
    game->BeginLevelLoad();
    EXPECT_FALSE(game->IsLoading());
    EXPECT_FALSE(game->GetLoadingScreen().IsShown());
    EXPECT_EQ(game->cinemaRunning, 0) << "a level whose name lacks \"ingame\" ends the cinema";
    EXPECT_EQ(Texts(), 0);
    // The in-game save screen loads without one, its picture kept for later.
    Choose("loading.tga");
    // The picture is chosen already, so it is the level's name that keeps the screen away.
    // "InGameSave" matches "ingame" only when case is ignored, and that match also leaves the
    // cinema running.
    Level* save = rig.PushLevel("$/Data/Levels/Screens/InGameSave.atr");
    game->cinemaRunning = 1;
    game->BeginLevelLoad();
    EXPECT_FALSE(game->IsLoading());
    EXPECT_EQ(game->cinemaRunning, 1);
    EXPECT_STREQ(game->loadingBackground, "loading.tga");
    (void)save;
}

TEST_F(LoadingScreenTest, TheScreenShowsItsPictureTextsAndClubThenGoes)
{
    Choose(rig.dir.Write("loading.dds", std::string("DDS ")).c_str());
    game->BeginLevelLoad();
    ASSERT_TRUE(game->IsLoading());
    LoadingScreen& screen = game->GetLoadingScreen();
    EXPECT_EQ(screen.GetLoadingLevel(), level);
    ASSERT_NE(screen.GetHolder(), nullptr);
    EXPECT_EQ(screen.GetHolder()->GetSpriteCount(), 2) << "the picture and the club";
    const CScreenSprite* background = screen.GetBackground();
    ASSERT_NE(background, nullptr);
    EXPECT_FLOAT_EQ(background->scaleX, 1.1f) << "640 wide";
    EXPECT_FLOAT_EQ(background->scaleY, 0.9375f);
    EXPECT_EQ(background->x, 0.06f);
    // The title, two lines and the map text. The two without words are made all the same and count
    // here.
    ASSERT_EQ(Texts(), 4);
    EXPECT_STREQ(screen.GetText(0)->GetText(), "The Meadow");
    EXPECT_EQ(screen.GetText(0)->positionX, 0.5f);
    EXPECT_EQ(screen.GetText(1)->positionY, 0.7f);
    EXPECT_EQ(screen.GetText(2)->GetText(), nullptr) << "no second line";
    EXPECT_EQ(screen.GetText(3)->GetText(), nullptr) << "without \"MultiplayerMap.txm\" the map text is empty";
    EXPECT_EQ(screen.GetText(3)->positionX, 0.14f);

    // Redrawn at once, then every fourth tick 0.06 s apart, the club a frame on each time.
    std::vector<int32_t> frames;
    size_t drawsBefore = rig.device->drawn.size();
    // The clock moves after each call, so the ticks fall at 0, 0.06, 0.12, 0.18, 0.24 s and so on.
    // Tick 0 redraws, 0.18 is still below 0.2, tick 4 at 0.24 redraws, and tick 8 at 0.48 is the
    // third and last.
    for (int tick = 0; tick < 9; ++tick) {
        const int32_t before = game->LoadingRedraws();
        game->OnLoadProgress();
        if (game->LoadingRedraws() != before)
            frames.push_back(screen.GetRotatingSprite()->currentFrame);
        rig.backend->AdvanceClock(60000000);
    }
    EXPECT_EQ(frames, (std::vector<int32_t>{0, 1, 2}));
    std::vector<ScreenTest::Drawn> drawn = rig.Take();
    EXPECT_GT(drawn.size(), drawsBefore) << "pictures and texts drawn";
    int32_t pictures = 0;
    // The sprite mode together with the strip type picks out the sprites and leaves out the texts,
    // which are in the same list.
    for (const ScreenTest::Drawn& d : drawn)
        pictures += d.mode == CScreenSprite::kSpriteMode && d.type == D3DPT_TRIANGLESTRIP;
    EXPECT_EQ(pictures, 3 * 2) << "the picture and the club at each redraw";

    game->EndLevelLoad();
    EXPECT_FALSE(game->IsLoading());
    EXPECT_FALSE(screen.IsShown());
    EXPECT_EQ(game->loadingBackground[0], 0) << "every load needs its own event";
    EXPECT_EQ(Texts(), 0) << "the texts go with the load";
    level->ProcessDeleteList();

    // The next load's club goes on where it stopped; after 7 comes 0.
    Choose(rig.dir.Write("again.dds", std::string("DDS ")).c_str());
    game->BeginLevelLoad();
    // These calls turn the club without the clock or a redraw. It stopped at frame 2, so six steps
    // give 3, 4, 5, 6, 7 and 0; a load that reset the club would give 1 first.
    for (int i = 0; i < 6; ++i) {
        screen.AdvanceRotatingSprite();
        frames.push_back(screen.GetRotatingSprite()->currentFrame);
    }
    EXPECT_EQ(frames, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 0}));
    game->EndLevelLoad();
}

TEST_F(LoadingScreenTest, TheMapTextIsItemFourteenOfItsTable)
{
    rig.dir.Write("Data/Text/TextIndex.txt", Tools::NameListWriter().Add("$\\Data\\Text\\MultiplayerMap.txm").Str());
    Tools::KeyValueTableWriter maps;
    // Each text carries its own key, so an item taken one place off would read "Map 13" instead of
    // "Map 14".
    for (int i = 1; i <= 14; ++i)
        maps.Pair(i, "Map " + std::to_string(i));
    rig.dir.Write("Data/Text/MultiplayerMap.txm", maps.Str());
    // The index names the tables and LoadAll then reads them. Both must be done before
    // BeginLevelLoad, which makes the map text.
    game->GetTextDatabase()->ReadIndex(Game::ResolvePathStatic("$/Data/Text/TextIndex.txt"));
    game->GetTextDatabase()->LoadAll();
    Choose("loading.tga");
    game->BeginLevelLoad();
    ASSERT_NE(game->GetLoadingScreen().GetText(3), nullptr);
    EXPECT_STREQ(game->GetLoadingScreen().GetText(3)->GetText(), "Map 14");
    game->EndLevelLoad();
}
