// The sample's pause screen in the running game: the pause button in the
// Meadow loads it over the Meadow, which stands still under it (its sounds
// too) while it is drawn; "Resume" (or pause again) lets the Meadow run on,
// "Quit to menu" goes back to the menu. A versus match pauses the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "App/Input/PadScript.h"
#include "App/Sound/SoundManager.h"
#include "App/Sound/SoundVoice.h"
#include "Engine/Core/Data/HistoryFile.h"
#include "Engine/Core/Runtime/EngineRuntime.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Rules/MultiplayerMode.h"
#include "Game/Shell/Screen/TextQueue.h"
#include "Game/Shell/Screen/Widget.h"
#include "GameFixture.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Level.h"
#include "tools/PadScriptWriter.h"
#include "tools/SampleFrontEnd.h"
#include "tools/SamplePause.h"

namespace {

using Tools::SamplePause;

// The game's frames from the first on, driven by one pad script that passes
// the menu, then counts from the Meadow's first frame. The game's clock is
// read against the headless time-stamp counter, so that its seconds pass
// with the frames'.
class SampleWorldPause : public SampleWorld {
protected:
    void Customise() override { CalibrateTimeStampClock(); }
    void TearDown() override
    {
        if (GetPadScript() == &m_script)
            InstallPadScript(nullptr);
        SampleWorld::TearDown();
    }

    // Installs "1 kPadKeyConfirm", "after Meadow", the pause held on frame
    // pauseFrame - 1 and let go on pauseFrame, then `more` (from the
    // Meadow's frame pauseFrame + 1 on) and starts the game.
    void StartWith(const std::vector<std::string>& more = {}, unsigned pauseFrame = SamplePause::kPauseFrame)
    {
        Tools::PadScriptWriter w;
        w.Frame(1, {"kPadKeyConfirm"}).After("Meadow").Frame(pauseFrame - 1, {"kPadPause"});
        for (const std::string& line : more)
            w.Raw(line);
        ASSERT_TRUE(m_script.Parse(w.Str(), nullptr)) << w.Str();
        InstallPadScript(&m_script);
        Start();
    }
    // Runs until the pause screen is on top (at most 3 s).
    void RunToThePause()
    {
        ASSERT_TRUE(RunUntil([this] { return Paused(); }, 3.0f)) << "the pause screen never came";
        ASSERT_EQ(g_game->GetStackCount(), 2);
        ASSERT_TRUE(PadScript::NamesLevel("Meadow", g_game->GetStackLevel(0)->GetName()));
    }

    Level* Top() { return g_game->GetTopLevel(); }
    bool Paused() { return Top() && PadScript::NamesLevel("InGamePause", Top()->GetName()); }
    bool Named(const char* level) { return Top() && PadScript::NamesLevel(level, Top()->GetName()); }
    Widget* Find(const char* name)
    {
        Actor* actor = Paused() ? Top()->FindActorByName(name) : nullptr;
        return actor ? AsWidget(actor) : nullptr;
    }
    int32_t OpenMark() { return KavanGame::Get()->FindHistoryFile("FrontEnd.hst")->GetValue(6); }
    Actor* ThePlayer() { return KavanGame::Get()->GetCurrentPlayer(); }
    // The sound system's voices in the state.
    static int Voices(int32_t state)
    {
        int count = 0;
        PtrVector<SoundVoice>& voices = SoundManager::Instance()->ActiveVoices();
        for (size_t i = 0; i < voices.Count(); ++i)
            count += voices[i]->m_state == state;
        return count;
    }

    // Where every actor of the level stands, and the level's clock.
    struct Snapshot {
        float time = 0.0f;
        std::vector<std::string> names;
        std::vector<Vec3> positions;
    };
    static Snapshot Take(Level* level)
    {
        Snapshot s;
        s.time = level->time;
        level->ForEachActor([&s](Actor* actor) {
            s.names.push_back(actor->GetName());
            s.positions.push_back(actor->position);
        });
        return s;
    }
    // The actors of `a` that stand elsewhere in `b` (or are gone or new).
    static std::vector<std::string> Moved(const Snapshot& a, const Snapshot& b)
    {
        std::vector<std::string> moved;
        if (a.names != b.names)
            return {"<the actors changed>"};
        for (size_t i = 0; i < a.names.size(); ++i)
            if (a.positions[i].x != b.positions[i].x || a.positions[i].y != b.positions[i].y
                || a.positions[i].z != b.positions[i].z)
                moved.push_back(a.names[i]);
        return moved;
    }

    PadScript m_script;
};

TEST_F(SampleWorldPause, ThePauseButtonStopsTheMeadowUnderThePauseScreen)
{
    // Forward held from the frame after the pause for two seconds: read by
    // nobody while the screen is up.
    const unsigned from = SamplePause::kPauseFrame + 1;
    StartWith({std::to_string(from) + "-" + std::to_string(from + 120) + " kPadMoveForward"});
    ASSERT_EQ(OpenMark(), 0) << "the Meadow's start clears the mark";
    RunToThePause();
    Level* meadow = g_game->GetStackLevel(0);
    Level* screen = Top();
    EXPECT_EQ(screen->drawBelow, 1) << "the Meadow is drawn under it";
    EXPECT_EQ(screen->passUpdate, 0) << "and not updated";
    EXPECT_EQ(OpenMark(), SamplePause::kOpenMark);
    // The screen, built from widget data: the veil over the whole screen,
    // translucent, the title and the two items.
    Widget* root = Find(SamplePause::kRoot);
    Widget* title = Find(SamplePause::kTitle);
    Widget* resume = Find(SamplePause::kResume);
    Widget* quit = Find(SamplePause::kQuit);
    ASSERT_TRUE(root && title && resume && quit);
    EXPECT_EQ(root->width, 640.0f);
    EXPECT_EQ(root->height, 480.0f);
    const uint32_t veil = root->backgroundColour >> 24;
    EXPECT_GT(veil, 0u);
    EXPECT_LT(veil, 255u);
    EXPECT_STREQ(title->GetText(), "Paused");
    EXPECT_STREQ(resume->GetText(), "Resume");
    EXPECT_STREQ(quit->GetText(), "Quit to menu");
    EXPECT_FALSE(title->IsFocusable());
    EXPECT_LT(title->y + title->height, resume->y);
    EXPECT_LT(resume->y + resume->height, quit->y);
    EXPECT_EQ(root->FindDeepestFocus(), resume);
    EXPECT_TRUE(resume->IsControllerActive());
    EXPECT_EQ(resume->GetControllerPort(), 0);

    // Two seconds: the screen runs, the Meadow's clock and actors stand still.
    const Snapshot before = Take(meadow);
    const float screenTime = screen->time;
    Frame(120);
    ASSERT_TRUE(Paused());
    const Snapshot after = Take(meadow);
    EXPECT_EQ(after.time, before.time);
    EXPECT_EQ(Moved(before, after), std::vector<std::string>{});
    EXPECT_GT(screen->time, screenTime + 1.9f);

    // Drawn: a frame draws the Meadow, clears the depth once and draws the
    // screen, whose widgets queue their texts (the title's shadow first) and
    // the marker at "Resume".
    WatchCalls();
    const size_t from0 = h->Calls().size();
    Frame();
    int depthClears = 0;
    for (size_t i = from0; i < h->Calls().size(); ++i)
        depthClears += h->Calls()[i] == "Device.Clear(1, {0,0,640,480}, 2, 00000000, 1, 0)";
    EXPECT_EQ(depthClears, 1);
    WatchCalls(false);
    TextQueue::Flush(0, true);
    root->Draw();
    std::vector<std::string> texts;
    float markerY = -1.0f;
    for (int32_t i = 0; i < TextQueue::GetCount(); ++i) {
        int32_t length = 0;
        const char* text = TextQueue::GetEntryText(i, &length);
        texts.emplace_back(text, size_t(length));
        if (texts.back() == ">")
            markerY = TextQueue::GetEntry(i).y;
    }
    TextQueue::Flush(0, true);
    EXPECT_EQ(texts, (std::vector<std::string>{"Paused", "Paused", "Resume", "Quit to menu", ">"}));
    // Beside "Resume", whose text is centred in its box: below the box's top,
    // in its upper half.
    EXPECT_GT(markerY, resume->y);
    EXPECT_LT(markerY, resume->y + resume->height / 2.0f);
}

// The beacon's two tones sound over the Meadow's first half second: paused
// on its frame 10, they wait with the game and go on with it.
TEST_F(SampleWorldPause, TheSoundsWaitWithTheGame)
{
    StartWith({"40 kPadKeyConfirm"}, 10);
    RunToThePause();
    EXPECT_EQ(Voices(kVoicePlaying), 0);
    EXPECT_EQ(Voices(kVoicePaused), 2);
    Frame(20);
    EXPECT_EQ(Voices(kVoicePaused), 2) << "for as long as the screen is up";
    ASSERT_TRUE(RunUntil([this] { return Named("Meadow"); }, 1.0f)) << "never resumed";
    EXPECT_EQ(Voices(kVoicePaused), 0);
    EXPECT_EQ(Voices(kVoicePlaying), 2);
}

// The ways back: select on "Resume", back (Escape), and the pause button again, each
// held for five frames as a person's press is (the Meadow's player must act
// on neither: select holds a step right, and a release of pause would pause
// once more). Then the Meadow runs on from where it stood and reads the
// pad: forward moves the player north only, and pause works again.
struct ResumeCase {
    const char* how;
    const char* buttons;
};

class SampleWorldResume : public SampleWorldPause, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(SampleWorldResume, TheMeadowRunsOn)
{
    // From the pause on: the button held on frames +60 to +64 (a press as
    // long as a person's), let go on +65; forward from +90 to +150; a second
    // pause let go on +181.
    const unsigned p = SamplePause::kPauseFrame;
    StartWith({std::to_string(p + 60) + "-" + std::to_string(p + 64) + " " + GetParam().buttons,
               std::to_string(p + 90) + "-" + std::to_string(p + 150) + " kPadMoveForward",
               std::to_string(p + 180) + " kPadPause"});
    RunToThePause();
    Level* meadow = g_game->GetStackLevel(0);
    const Snapshot paused = Take(meadow);
    ASSERT_NE(ThePlayer(), nullptr);
    const Vec3 start = ThePlayer()->position;
    ASSERT_TRUE(RunUntil([this] { return Named("Meadow"); }, 2.0f)) << "never resumed";
    EXPECT_EQ(g_game->GetStackCount(), 1) << "the screen is gone";
    EXPECT_EQ(OpenMark(), 0) << "and marked closed";
    Frame(20);
    ASSERT_TRUE(Named("Meadow")) << "the release of pause paused again";
    EXPECT_GT(meadow->time, paused.time + 0.25f) << "its clock runs";
    EXPECT_LT(meadow->time, paused.time + 0.4f) << "from where it stood";
    // The creatures, the dancer and the stone that stood still move again.
    const std::vector<std::string> moved = Moved(paused, Take(meadow));
    for (const char* name : {"wanderer", "dancer", "creature", "stone"})
        EXPECT_NE(std::find(moved.begin(), moved.end(), name), moved.end()) << name;
    // Forward walks the player north (+z).
    Frame(80);
    EXPECT_GT(ThePlayer()->position.z, start.z + 2.0f);
    EXPECT_NEAR(ThePlayer()->position.x, start.x, 0.05f);
    ASSERT_TRUE(RunUntil([this] { return Paused(); }, 2.0f)) << "no second pause";
    EXPECT_EQ(OpenMark(), SamplePause::kOpenMark);
}

INSTANTIATE_TEST_SUITE_P(Ways, SampleWorldResume,
                         ::testing::Values(ResumeCase{"SelectOnResume", "kPadKeyConfirm"},
                                           ResumeCase{"PauseAgain", "kPadPause"},
                                           ResumeCase{"Back", "kPadKeyEscape"}),
                         [](const ::testing::TestParamInfo<ResumeCase>& info) { return info.param.how; });

TEST_F(SampleWorldPause, QuitGoesBackToTheMenu)
{
    // Down to "Quit to menu", then select.
    const unsigned p = SamplePause::kPauseFrame;
    StartWith({std::to_string(p + 30) + " kPadKeyDown", std::to_string(p + 40) + " kPadKeyConfirm"});
    RunToThePause();
    Frame(35);
    EXPECT_EQ(Find(SamplePause::kRoot)->FindDeepestFocus(), Find(SamplePause::kQuit));
    EXPECT_TRUE(Find(SamplePause::kQuit)->IsControllerActive());
    EXPECT_FALSE(Find(SamplePause::kResume)->IsControllerActive());
    ASSERT_TRUE(RunUntil([this] { return Named("FrontEndBackground"); }, 1.0f)) << "never back at the menu";
    EXPECT_EQ(g_game->GetStackCount(), 1) << "the Meadow and the screen are gone";
    // The menu as at the start: its first item has the pad. It waits for
    // the player: no idle start.
    Actor* start = Top()->FindActorByName("menu_start");
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(start->IsControllerActive());
    Level* menu = Top();
    RunUntil([this, menu] { return Top() != menu; }, 2.0f * Tools::SampleFrontEnd::kIdleSeconds);
    EXPECT_EQ(Top(), menu) << "the menu went on by itself";
}

// A versus match paused by pad 0: the match stops with its level (its
// countdown too, which the game runs above the levels), resumes with it,
// and "Quit to menu" ends it.
TEST_F(SampleWorldPause, AMatchStopsUnderTheScreenAndQuitEndsIt)
{
    const unsigned p = SamplePause::kPauseFrame;
    Tools::PadScriptWriter w;
    w.Frame(1, {"kPadKeyDown"}).Frame(3, {"kPadKeyConfirm"}).After("Arena");
    w.Frame(p - 1, {"kPadPause"}).Frame(p + 60, {"kPadKeyConfirm"});
    w.Frame(p + 99, {"kPadPause"}).Frame(p + 130, {"kPadKeyDown"}).Frame(p + 140, {"kPadKeyConfirm"});
    ASSERT_TRUE(m_script.Parse(w.Str(), nullptr));
    InstallPadScript(&m_script);
    Start();
    ASSERT_TRUE(RunUntil([this] { return Paused(); }, 5.0f)) << "the pause screen never came";
    ASSERT_TRUE(PadScript::NamesLevel("Arena", g_game->GetStackLevel(0)->GetName()));
    MultiplayerMode* mode = MultiplayerMode::GetRunning();
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->IsPaused(), 1);
    const Countdown& countdown = mode->GetMatchCountdown();
    ASSERT_TRUE(countdown.IsRunning()) << "the match's time limit";
    const float elapsed = countdown.elapsed;
    Frame(30);
    EXPECT_EQ(countdown.elapsed, elapsed) << "stands still while paused";
    ASSERT_TRUE(RunUntil([this] { return Named("Arena"); }, 1.0f)) << "never resumed";
    EXPECT_EQ(mode->IsPaused(), 0);
    Frame(10);
    EXPECT_GT(countdown.elapsed, elapsed + 0.1f) << "runs on";
    ASSERT_TRUE(RunUntil([this] { return Paused(); }, 1.0f)) << "no second pause";
    ASSERT_TRUE(RunUntil([this] { return Named("FrontEndBackground"); }, 1.0f)) << "never back at the menu";
    EXPECT_EQ(g_game->GetStackCount(), 1);
    Frame();
    EXPECT_EQ(MultiplayerMode::GetRunning(), nullptr) << "the match is over";
}

} // namespace
