// The game in a window on the SDL backend, worked by the keyboard alone and
// by a game controller alone: SDL's events go through the window's event
// pump, the window messages and their accelerators, the window keys and the
// devices of pad 0, as a player's would. Through the menu into "Versus" (its
// mode stepped right and back), a jump in the match (Space, or the
// controller's A), the match paused and resumed, paused again and left for
// the menu, whose back moves the marker to "Quit"; then the mouse over
// "Versus" and a click start the match again. Run under xvfb-run.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "Engine/Core/Data/HistoryFile.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Screen/Widget.h"
#include "tools/SampleFrontEnd.h"
#include "tools/SamplePause.h"
#include "WatchedGame.h"

namespace {

using Tools::SampleFrontEnd;
using Tools::SamplePause;

// What the player does; each way of playing says how.
enum class Act { Down, Right, Left, Select, Jump, Pause, Back, PointAtVersus, Click };

// A press: its control held for a few frames, then let go.
struct Way {
    const char* name;
    bool controller;
};

void PrintTo(const Way& way, std::ostream* out)
{
    *out << way.name;
}

using WindowTest::FocusIs;
using WindowTest::PlayerOfPad;
using WindowTest::Step;
using WindowTest::Steps;
using WindowTest::Top;
using WindowTest::TopIs;

int32_t Mode()
{
    HistoryFile* file = KavanGame::Get() ? KavanGame::Get()->FindHistoryFile("Multiplayer.hst") : nullptr;
    return file ? file->GetValue(1) : -1;
}

class SdlGameKeys : public WindowTest::SampleGameTest<::testing::TestWithParam<Way>> {
protected:
    void TearDown() override
    {
        if (m_stick)
            SDL_JoystickClose(m_stick);
        if (m_virtualIndex >= 0)
            SDL_JoystickDetachVirtual(m_virtualIndex);
        SampleGameTest::TearDown();
    }

    // A controller of our own, mapped as a game controller: attached before
    // the game starts, as the devices are enumerated then.
    bool AttachController()
    {
        m_virtualIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                   SDL_CONTROLLER_BUTTON_MAX, 0);
        m_stick = m_virtualIndex >= 0 ? SDL_JoystickOpen(m_virtualIndex) : nullptr;
        return m_stick && SDL_IsGameController(m_virtualIndex);
    }

    // The control of an act held (or let go) in the game's window: keys, or
    // the controller's stick, d-pad and buttons.
    void Hold(Act act, bool down)
    {
        // The mouse in both ways of playing: over "Versus", then its button.
        if (act == Act::PointAtVersus || act == Act::Click) {
            SDL_Event e{};
            if (act == Act::PointAtVersus) {
                if (!down)
                    return;
                Actor* actor = Top() ? Top()->FindActorByName(SampleFrontEnd::kVersus) : nullptr;
                Widget* versus = actor ? AsWidget(actor) : nullptr;
                ASSERT_NE(versus, nullptr);
                m_pointer = {int(versus->x + versus->width / 2), int(versus->y + versus->height / 2)};
                e.type = SDL_MOUSEMOTION;
                e.motion.windowID = m_id;
                e.motion.x = m_pointer.x;
                e.motion.y = m_pointer.y;
            } else {
                e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
                e.button.windowID = m_id;
                e.button.button = SDL_BUTTON_LEFT;
                e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
                e.button.x = m_pointer.x;
                e.button.y = m_pointer.y;
            }
            SDL_PushEvent(&e);
            return;
        }
        if (GetParam().controller) {
            switch (act) {
            case Act::Down: // the left stick, pushed down
                SDL_JoystickSetVirtualAxis(m_stick, SDL_CONTROLLER_AXIS_LEFTY, down ? 32767 : 0);
                return;
            case Act::Left: // and left
                SDL_JoystickSetVirtualAxis(m_stick, SDL_CONTROLLER_AXIS_LEFTX, down ? -32768 : 0);
                return;
            case Act::Right:
                SDL_JoystickSetVirtualButton(m_stick, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, down);
                return;
            case Act::Select:
            case Act::Jump: // A is Enter on a menu and Space's row in play
                SDL_JoystickSetVirtualButton(m_stick, SDL_CONTROLLER_BUTTON_A, down);
                return;
            case Act::Pause:
                SDL_JoystickSetVirtualButton(m_stick, SDL_CONTROLLER_BUTTON_START, down);
                return;
            case Act::Back:
                SDL_JoystickSetVirtualButton(m_stick, SDL_CONTROLLER_BUTTON_B, down);
                return;
            default:
                return;
            }
        }
        SDL_Scancode key = SDL_SCANCODE_UNKNOWN;
        switch (act) {
        case Act::Down: key = SDL_SCANCODE_DOWN; break;
        case Act::Right: key = SDL_SCANCODE_RIGHT; break;
        case Act::Left: key = SDL_SCANCODE_LEFT; break;
        case Act::Select:
        case Act::Pause: key = SDL_SCANCODE_RETURN; break;
        case Act::Back: key = SDL_SCANCODE_ESCAPE; break;
        case Act::Jump: key = SDL_SCANCODE_SPACE; break;
        default: return;
        }
        Key(key, down);
    }

    // An act as a step's press.
    std::function<void(bool)> Press(Act act)
    {
        return [this, act](bool down) { Hold(act, down); };
    }

    int m_virtualIndex = -1;
    SDL_Joystick* m_stick = nullptr;
    SDL_Point m_pointer{0, 0};
};

TEST_P(SdlGameKeys, TheMenuVersusAndThePauseScreen)
{
    if (GetParam().controller && !AttachController())
        GTEST_SKIP() << "SDL has no virtual game controller here";

    // Each step: wait until `ready` holds (then two frames more, thirty for
    // the level to settle), then the act, its control held for four frames.
    Steps steps({
        {"the menu reads the pad", [] { return TopIs("Begin") && FocusIs(SampleFrontEnd::kStart); }, Press(Act::Down),
         nullptr, 2},
        {"down moves the marker to Versus", [] { return FocusIs(SampleFrontEnd::kVersus); }, Press(Act::Right), nullptr,
         2},
        {"right steps the mode on to predator", [] { return Mode() == 2; }, Press(Act::Left), nullptr, 2},
        {"left steps it back to deathmatch", [] { return Mode() == 1; }, Press(Act::Select), nullptr, 2},
        {"select starts the match", [] { return TopIs("Arena") && PlayerOfPad(0) && PlayerOfPad(0)->IsOnGround(); },
         Press(Act::Jump), nullptr, 30},
        {"jump lifts the player off the floor", [] { return PlayerOfPad(0) && !PlayerOfPad(0)->IsOnGround(); },
         Press(Act::Pause), nullptr, 0},
        {"pause, let go, pauses it", [] { return TopIs("InGamePause") && FocusIs(SamplePause::kResume); },
         Press(Act::Back), nullptr, 2},
        {"back resumes it", [] { return TopIs("Arena"); }, Press(Act::Pause), nullptr, 30},
        {"pause pauses it again", [] { return TopIs("InGamePause") && FocusIs(SamplePause::kResume); },
         Press(Act::Down), nullptr, 2},
        {"down moves the marker to the quit", [] { return FocusIs(SamplePause::kQuit); }, Press(Act::Select), nullptr,
         2},
        {"select quits to the menu", [] { return TopIs("FrontEndBackground") && FocusIs(SampleFrontEnd::kStart); },
         Press(Act::Back), nullptr, 2},
        {"back on the menu moves the marker to Quit", [] { return FocusIs(SampleFrontEnd::kQuit); },
         Press(Act::PointAtVersus), nullptr, 2},
        {"the pointer over Versus moves the marker there", [] { return FocusIs(SampleFrontEnd::kVersus); },
         Press(Act::Click), nullptr, 2},
        {"a click starts the match again", [] { return TopIs("Arena"); }, nullptr, nullptr, 2},
    });

    bool sawTheMeadow = false;
    PlaySteps(steps, [&] { sawTheMeadow = sawTheMeadow || TopIs("Meadow"); });
    const std::string stuck = steps.Stuck();
    const bool finished = steps.Finished();
    EXPECT_EQ(stuck, "") << "never came: " << stuck;
    EXPECT_TRUE(finished);
    EXPECT_FALSE(sawTheMeadow) << "the menu's idle start went on to the Meadow";
}

INSTANTIATE_TEST_SUITE_P(Ways, SdlGameKeys,
                         ::testing::Values(Way{"Keyboard", false}, Way{"Controller", true}),
                         [](const ::testing::TestParamInfo<Way>& info) { return info.param.name; });

} // namespace
