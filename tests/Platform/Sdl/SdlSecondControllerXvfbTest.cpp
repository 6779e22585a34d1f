// Two controllers in a window on the SDL backend: the first plays with the
// keyboard for the first player (pad 0), the second is the second player's
// (pad 1) in a versus match. Run under xvfb-run.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <functional>
#include <string>
#include <vector>

#include "App/Input/PadState.h"
#include "Game/Actors/Player/Player.h"
#include "tools/SampleFrontEnd.h"
#include "WatchedGame.h"

namespace {

using Tools::SampleFrontEnd;

using WindowTest::FocusIs;
using WindowTest::PlayerOfPad;
using WindowTest::Steps;
using WindowTest::TopIs;

class SdlSecondController : public WindowTest::SampleGameTest<> {
protected:
    void TearDown() override
    {
        for (SDL_Joystick* stick : m_sticks)
            SDL_JoystickClose(stick);
        for (int i = int(m_sticks.size()); i-- > 0;)
            SDL_JoystickDetachVirtual(i);
        SampleGameTest::TearDown();
    }

    // Controllers of our own, attached before the game starts (the devices
    // are enumerated then); false when SDL has none to give.
    bool AttachControllers(int count)
    {
        for (int i = 0; i < count; ++i) {
            const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                        SDL_CONTROLLER_BUTTON_MAX, 0);
            SDL_Joystick* stick = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
            if (!stick || !SDL_IsGameController(index))
                return false;
            m_sticks.push_back(stick);
        }
        return true;
    }

    std::vector<SDL_Joystick*> m_sticks;
};

TEST_F(SdlSecondController, TheSecondControllerPlaysTheSecondPlayer)
{
    if (!AttachControllers(2))
        GTEST_SKIP() << "SDL has no virtual game controllers here";
    // Each step: wait for `ready` (then two frames more, thirty for the
    // players to settle), then its press for four frames.
    // A jump is the player risen off the floor it stood on: at a long frame
    // step a player standing on it may be off the ground for a frame.
    bool secondStayedDown = true;
    int connected = -1;
    float stood[2] = {0.0f, 0.0f};
    auto risen = [&](int pad) { return PlayerOfPad(pad) && PlayerOfPad(pad)->position.y > stood[pad] + 0.1f; };
    Steps steps({
        {"the menu reads the keys", [] { return TopIs("Begin") && FocusIs(SampleFrontEnd::kStart); },
         Press(SDL_SCANCODE_DOWN), nullptr, 2},
        {"Down moves to Versus", [] { return FocusIs(SampleFrontEnd::kVersus); }, Press(SDL_SCANCODE_RETURN), nullptr,
         2},
        {"both players stand in the arena",
         [] { return TopIs("Arena") && PlayerOfPad(0) && PlayerOfPad(1) && PlayerOfPad(0)->IsOnGround() &&
                     PlayerOfPad(1)->IsOnGround(); },
         [&](bool down) { SDL_JoystickSetVirtualButton(m_sticks[1], SDL_CONTROLLER_BUTTON_A, down); },
         [&] {
             for (int pad : {0, 1})
                 stood[pad] = PlayerOfPad(pad)->position.y;
         },
         30},
        {"the second controller's A jumps the second player alone",
         [&] {
             if (risen(0))
                 secondStayedDown = false;
             return PlayerOfPad(1) && !PlayerOfPad(1)->IsOnGround() && risen(1);
         },
         nullptr, [&] { connected = GetPadState(1).connected; }, 2},
    });

    PlaySteps(steps);
    const std::string stuck = steps.Stuck();
    const bool finished = steps.Finished();
    EXPECT_EQ(stuck, "") << "never came: " << stuck;
    EXPECT_TRUE(finished);
    EXPECT_TRUE(secondStayedDown) << "the first player jumped too";
    EXPECT_EQ(connected, 2) << "pad 1 is the second controller's";
}

} // namespace
