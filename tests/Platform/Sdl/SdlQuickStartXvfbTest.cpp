// The quick start played in a window by the keyboard alone, through SDL's
// events as a person's keys come: the menu is left untouched for ten
// seconds and waits; Down and Enter start "Versus", whose match (its time
// limit cut to a few seconds) ends on the scoreboard, where Enter goes on to
// the menu; Enter on "Start" loads the Meadow, which is played for thirty
// seconds with W and Tab and stays: its player's HUD is there and the keys
// still move and fire. Run under xvfb-run, in real time (about a minute).
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "App/Game/AppResources.h"
#include "App/Game/GameApplication.h"
#include "App/GameSettings.h"
#include "App/Input/PadScript.h"
#include "App/Input/PadState.h"
#include "Engine/Core/Memory/EngineAllocator.h"
#include "Engine/Core/Memory/SmallBlockAllocator.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Shell/Hud/Hud.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Rules/MultiplayerMode.h"
#include "Game/Shell/Screen/ScoreboardScreen.h"
#include "Game/Shell/Screen/Widget.h"
#include "Platform/Sdl/SdlBackend.h"
#include "Platform/Win32/RegistryStore.h"
#include "Platform/Win32/Win32.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Level.h"
#include "Support/ScopedEnvironment.h"
#include "Support/TempDir.h"
#include "tools/SampleDataWriter.h"
#include "tools/SampleFrontEnd.h"
#include "WatchedGame.h"

namespace {

using Tools::SampleFrontEnd;

using WindowTest::FocusIs;
using WindowTest::PlayerOfPad;
using WindowTest::Top;
using WindowTest::TopIs;
using WindowTest::WatchedGame;

ScoreboardScreen* Scoreboard()
{
    ScoreboardScreen* found = nullptr;
    if (Level* top = Top())
        top->ForEachActor([&](Actor* actor) {
            if (!found && !actor->deletePending && actor->IsAlive())
                found = dynamic_cast<ScoreboardScreen*>(actor);
        });
    return found;
}

float Seconds()
{
    return float(SDL_GetTicks()) / 1000.0f;
}

class SdlQuickStart : public ::testing::Test {
protected:
    void SetUp() override { WindowTest::SetUpSampleGame(m_dir, m_environment, m_sdl); }

    void TearDown() override
    {
        UninstallSmallBlockAllocator();
        SetEngineAllocator(nullptr);
        Platform::Install(nullptr);
    }

    void Key(SDL_Scancode key, bool down)
    {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = m_id;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = key;
        SDL_PushEvent(&e);
    }

    TestSupport::TempDir m_dir;
    TestSupport::ScopedEnvironment m_environment;
    Platform::SdlBackend m_sdl;
    Uint32 m_id = 0;
};

TEST_F(SdlQuickStart, TheMenuTheMatchAndHalfAMinuteInTheMeadowByKeysAlone)
{
    constexpr float kUntouched = 10.0f;
    constexpr float kMatchSeconds = 1.0f;
    constexpr float kInTheMeadow = 30.0f;
    constexpr int kPressFrames = 4;

    // Each step waits until `ready` holds (checking `still` meanwhile), then
    // does `act` once and presses `key` (if any) for a few frames.
    struct Step {
        const char* what;
        std::function<bool()> ready;
        SDL_Scancode key = SDL_SCANCODE_UNKNOWN;
        std::function<void()> act = nullptr;
        // Real seconds: a loaded machine draws the split screen slowly.
        float mostSeconds = 120.0f;
    };
    float menuSince = -1.0f, meadowSince = -1.0f;
    Vec3 walkedFrom{0.0f, 0.0f, 0.0f};
    bool fired = false;
    std::string broken;
    const std::vector<Step> steps = {
        {"the menu comes", [&] { return TopIs("Begin") && FocusIs(SampleFrontEnd::kStart); }, SDL_SCANCODE_UNKNOWN,
         [&] { menuSince = Seconds(); }},
        {"the menu waits ten seconds untouched",
         [&] {
             if (!TopIs("Begin"))
                 broken = "the menu went on by itself";
             return Seconds() - menuSince >= kUntouched;
         },
         SDL_SCANCODE_DOWN},
        {"Down moves the marker to Versus", [] { return FocusIs(SampleFrontEnd::kVersus); }, SDL_SCANCODE_RETURN},
        {"Enter starts the match",
         [] {
             // Once its timer runs (the match's start sets it to the limit).
             MultiplayerMode* mode = TopIs("Arena") ? MultiplayerMode::GetRunning() : nullptr;
             return mode && mode->timerActive && mode->matchCountdown.elapsed > 0.5f && PlayerOfPad(0);
         },
         SDL_SCANCODE_UNKNOWN,
         [&] {
             // A short match: the time limit runs out a few seconds on.
             MultiplayerMode* mode = MultiplayerMode::GetRunning();
             mode->matchCountdown.duration = mode->matchCountdown.elapsed + kMatchSeconds;
         }},
        // The end camera and the scoreboard age by game time, which crawls
        // on a machine running the sanitized tests side by side.
        {"the match ends on the scoreboard",
         [] { return Scoreboard() && Scoreboard()->age > ScoreboardScreen::kContinueDelay + 0.5f; },
         SDL_SCANCODE_RETURN, nullptr, 300.0f},
        {"Enter on the scoreboard goes on to the menu",
         [] { return TopIs("FrontEndBackground") && FocusIs(SampleFrontEnd::kStart); }, SDL_SCANCODE_RETURN},
        {"Enter on Start loads the Meadow",
         [] { return TopIs("Meadow") && PlayerOfPad(0) && PlayerOfPad(0)->IsOnGround(); }, SDL_SCANCODE_UNKNOWN,
         [&] { meadowSince = Seconds(); }},
    };

    WatchedGame game;
    game.SetStartFullscreen(false);
    ASSERT_TRUE(game.Create("Kavan4_Class", "Kavan Dravimore", 640, 480));
    SDL_Window* window = m_sdl.WindowOf(game.Window());
    ASSERT_NE(window, nullptr);
    m_id = SDL_GetWindowID(window);
    // Without a window manager the window may never be given the focus: say it has it.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.windowID = m_id;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&focus);

    enum class Stage { Steps, Meadow, LastWalk, Done };
    Stage stage = Stage::Steps;
    size_t step = 0;
    float stepSince = Seconds();
    int heldFor = -1;
    SDL_Scancode held = SDL_SCANCODE_UNKNOWN;
    int meadowFrame = 0, walkFrames = 0;
    float walked = -1.0f;
    std::string stuck;
    auto finish = [&] {
        stage = Stage::Done;
        PostMessageA(game.Window(), WM_CLOSE, 0, 0);
    };
    game.afterFrame = [&] {
        if (stage == Stage::Done)
            return;
        if (!broken.empty()) {
            finish();
            return;
        }
        if (stage == Stage::Steps) {
            if (heldFor >= 0 && ++heldFor == kPressFrames) {
                Key(held, false);
                heldFor = -1;
            }
            if (heldFor >= 0)
                return;
            const Step& s = steps[step];
            if (s.ready()) {
                if (s.act)
                    s.act();
                if (s.key != SDL_SCANCODE_UNKNOWN) {
                    Key(s.key, true);
                    held = s.key;
                    heldFor = 0;
                }
                stepSince = Seconds();
                if (++step == steps.size())
                    stage = Stage::Meadow;
            } else if (Seconds() - stepSince > s.mostSeconds) {
                stuck = s.what;
                if (MultiplayerMode* mode = MultiplayerMode::GetRunning())
                    stuck += " (match timer " + std::to_string(mode->matchCountdown.elapsed) + " of " +
                             std::to_string(mode->matchCountdown.duration) + " s)";
                finish();
            }
            return;
        }
        if (!TopIs("Meadow")) {
            broken = "the Meadow was left after " + std::to_string(Seconds() - meadowSince) + " s";
            return;
        }
        Player* player = PlayerOfPad(0);
        if (!player) {
            broken = "no player in the Meadow";
            return;
        }
        if (stage == Stage::Meadow) {
            // W in bursts of a third of a second, a shot of Tab between them.
            const int phase = ++meadowFrame % 60;
            if (phase == 1)
                Key(SDL_SCANCODE_W, true);
            else if (phase == 21)
                Key(SDL_SCANCODE_W, false);
            else if (phase == 30)
                Key(SDL_SCANCODE_TAB, true);
            else if (phase == 34)
                Key(SDL_SCANCODE_TAB, false);
            if (phase > 30 && phase <= 34 && (GetPadState(0).held & kPadPrimaryFire))
                fired = true;
            if (Seconds() - meadowSince < kInTheMeadow || phase != 0)
                return;
            // Half a minute on: the HUD is there, and S still walks.
            Hud* hud = player->GetHud();
            if (!hud || !hud->IsAlive() || !hud->IsVisible())
                broken = "the HUD is gone";
            walkedFrom = player->position;
            Key(SDL_SCANCODE_S, true);
            stage = Stage::LastWalk;
            return;
        }
        // S held until the player has walked a little (or for long).
        const Vec3 d = player->position - walkedFrom;
        walked = std::hypot(d.x, d.z);
        if (walked > 0.5f || ++walkFrames == 600) {
            Key(SDL_SCANCODE_S, false);
            finish();
        }
    };
    game.Run();
    game.afterFrame = nullptr;
    if (game.Window())
        SendMessageA(game.Window(), WM_CLOSE, 0, 0);
    EXPECT_EQ(stuck, "") << "never came: " << stuck;
    EXPECT_EQ(broken, "");
    EXPECT_TRUE(fired) << "Tab did not reach the pad as fire";
    EXPECT_GT(walked, 0.5f) << "S moved the player " << walked << " after half a minute in the Meadow";
    EXPECT_GE(Seconds() - meadowSince, kInTheMeadow) << "not half a minute in the Meadow";
}

} // namespace
