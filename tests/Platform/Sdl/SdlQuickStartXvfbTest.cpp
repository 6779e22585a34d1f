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
#include <string>
#include <vector>

#include "App/Input/PadState.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Shell/Hud/Hud.h"
#include "Game/Shell/Rules/MultiplayerMode.h"
#include "Game/Shell/Screen/ScoreboardScreen.h"
#include "tools/SampleFrontEnd.h"
#include "WatchedGame.h"

namespace {

using Tools::SampleFrontEnd;

using WindowTest::FocusIs;
using WindowTest::PlayerOfPad;
using WindowTest::Scoreboard;
using WindowTest::Seconds;
using WindowTest::Step;
using WindowTest::Steps;
using WindowTest::TopIs;
using WindowTest::WatchedGame;

class SdlQuickStart : public WindowTest::SampleGameTest<> {};

TEST_F(SdlQuickStart, TheMenuTheMatchAndHalfAMinuteInTheMeadowByKeysAlone)
{
    constexpr float kUntouched = 10.0f;
    constexpr float kMatchSeconds = 1.0f;
    constexpr float kInTheMeadow = 30.0f;

    float menuSince = -1.0f, meadowSince = -1.0f;
    Vec3 walkedFrom{0.0f, 0.0f, 0.0f};
    bool fired = false;
    std::string broken;
    Steps steps({
        {"the menu comes", [&] { return TopIs("Begin") && FocusIs(SampleFrontEnd::kStart); }, nullptr,
         [&] { menuSince = Seconds(); }},
        {"the menu waits ten seconds untouched",
         [&] {
             if (!TopIs("Begin"))
                 broken = "the menu went on by itself";
             return Seconds() - menuSince >= kUntouched;
         },
         Press(SDL_SCANCODE_DOWN)},
        {"Down moves the marker to Versus", [] { return FocusIs(SampleFrontEnd::kVersus); },
         Press(SDL_SCANCODE_RETURN)},
        {"Enter starts the match",
         [] {
             // Once its timer runs (the match's start sets it to the limit).
             MultiplayerMode* mode = TopIs("Arena") ? MultiplayerMode::GetRunning() : nullptr;
             return mode && mode->timerActive && mode->matchCountdown.elapsed > 0.5f && PlayerOfPad(0);
         },
         nullptr,
         [&] {
             // A short match: the time limit runs out a few seconds on.
             MultiplayerMode* mode = MultiplayerMode::GetRunning();
             mode->matchCountdown.duration = mode->matchCountdown.elapsed + kMatchSeconds;
         }},
        // The end camera and the scoreboard age by game time, which falls
        // behind when the split screen draws fewer than ten frames a second
        // (a machine running the sanitized tests side by side).
        {"the match ends on the scoreboard",
         [] { return Scoreboard() && Scoreboard()->age > ScoreboardScreen::kContinueDelay + 0.5f; },
         Press(SDL_SCANCODE_RETURN), nullptr, 0, 300.0f},
        {"Enter on the scoreboard goes on to the menu",
         [] { return TopIs("FrontEndBackground") && FocusIs(SampleFrontEnd::kStart); }, Press(SDL_SCANCODE_RETURN)},
        {"Enter on Start loads the Meadow",
         [] { return TopIs("Meadow") && PlayerOfPad(0) && PlayerOfPad(0)->IsOnGround(); }, nullptr,
         [&] { meadowSince = Seconds(); }},
    });

    WatchedGame game;
    ASSERT_NE(OpenWindow(game), nullptr);

    enum class Stage { Steps, Meadow, LastWalk, Done };
    Stage stage = Stage::Steps;
    int meadowFrame = 0, walkFrames = 0;
    float walked = -1.0f;
    std::string stuck;
    auto finish = [&] {
        stage = Stage::Done;
        game.Close();
    };
    game.afterFrame = [&] {
        if (stage == Stage::Done)
            return;
        if (!broken.empty()) {
            finish();
            return;
        }
        if (stage == Stage::Steps) {
            if (!steps.Look())
                return;
            if (steps.Finished()) {
                stage = Stage::Meadow;
                return;
            }
            stuck = steps.Stuck();
            if (MultiplayerMode* mode = MultiplayerMode::GetRunning())
                stuck += " (match timer " + std::to_string(mode->matchCountdown.elapsed) + " of " +
                         std::to_string(mode->matchCountdown.duration) + " s)";
            finish();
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
    game.Play();
    EXPECT_EQ(stuck, "") << "never came: " << stuck;
    EXPECT_EQ(broken, "");
    EXPECT_TRUE(fired) << "Tab did not reach the pad as fire";
    EXPECT_GT(walked, 0.5f) << "S moved the player " << walked << " after half a minute in the Meadow";
    EXPECT_GE(Seconds() - meadowSince, kInTheMeadow) << "not half a minute in the Meadow";
}

} // namespace
