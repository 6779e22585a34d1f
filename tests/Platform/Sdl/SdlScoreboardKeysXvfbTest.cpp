// A keyboard player through "Versus" to the scoreboard and back, by Enter
// alone and by Space alone, in a window on the SDL backend: the key selects
// "Versus" on the menu, the match (its time limit cut to what has run) ends
// on the scoreboard (made two seconds old at once, as the split screen draws
// slowly on a virtual display), whose prompt names the key once it shows,
// and the same key goes on to the menu. Each key is a CTest test of its own
// under xvfb-run, so the two run side by side, a few seconds each.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "Game/Shell/Rules/MultiplayerMode.h"
#include "Game/Shell/Screen/ScoreboardScreen.h"
#include "tools/SampleFrontEnd.h"
#include "WatchedGame.h"

namespace {

using Tools::SampleFrontEnd;
using WindowTest::FocusIs;
using WindowTest::PlayerOfPad;
using WindowTest::Scoreboard;
using WindowTest::Step;
using WindowTest::Steps;
using WindowTest::TopIs;

struct ContinueKey {
    const char* name;
    SDL_Scancode key;
};

void PrintTo(const ContinueKey& key, std::ostream* out)
{
    *out << key.name;
}

class SdlScoreboardKeys : public WindowTest::SampleGameTest<::testing::TestWithParam<ContinueKey>> {};

TEST_P(SdlScoreboardKeys, TheKeySelectsVersusAndGoesOnFromTheScoreboardToTheMenu)
{
    const auto key = Press(GetParam().key);

    std::string prompt;
    Steps steps({
        {"the menu comes", [] { return TopIs("Begin") && FocusIs(SampleFrontEnd::kStart); }, Press(SDL_SCANCODE_DOWN)},
        {"Down moves the marker to Versus", [] { return FocusIs(SampleFrontEnd::kVersus); }, key},
        {"the key starts the match",
         [] {
             MultiplayerMode* mode = TopIs("Arena") ? MultiplayerMode::GetRunning() : nullptr;
             return mode && mode->timerActive && mode->matchCountdown.elapsed > 0.0f && PlayerOfPad(0);
         },
         nullptr,
         [] {
             // The match ends at once: the split screen draws slowly on a
             // virtual display.
             MultiplayerMode* mode = MultiplayerMode::GetRunning();
             mode->matchCountdown.duration = mode->matchCountdown.elapsed;
         }},
        // The scoreboard ages by game time, which falls behind when frames
        // come slower than ten a second (a machine running other tests side
        // by side): it is made two seconds old at once.
        {"the match ends on the scoreboard", [] { return Scoreboard() != nullptr; }, nullptr,
         [] { Scoreboard()->age = ScoreboardScreen::kContinueDelay; }, 0, 300.0f},
        {"its prompt shows",
         [] { return Scoreboard() && Scoreboard()->prompt && Scoreboard()->prompt->IsVisible(); }, key,
         [&] { prompt = Scoreboard()->prompt->GetText() ? Scoreboard()->prompt->GetText() : ""; }},
        {"the key on the scoreboard goes on to the menu",
         [] { return TopIs("FrontEndBackground") && FocusIs(SampleFrontEnd::kStart); }},
    });

    PlaySteps(steps);
    const std::string stuck = steps.Stuck();
    EXPECT_EQ(stuck, "") << "never came: " << stuck;
    EXPECT_NE(prompt.find(GetParam().name), std::string::npos) << "the prompt \"" << prompt << "\" names the key";
}

INSTANTIATE_TEST_SUITE_P(Keys, SdlScoreboardKeys,
                         ::testing::Values(ContinueKey{"Enter", SDL_SCANCODE_RETURN},
                                           ContinueKey{"Space", SDL_SCANCODE_SPACE}),
                         [](const ::testing::TestParamInfo<ContinueKey>& info) { return info.param.name; });

} // namespace
