// Two controllers in a window on the SDL backend: the first plays with the
// keyboard for the first player (pad 0), the second is the second player's
// (pad 1) in a versus match. Run under xvfb-run.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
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
#include "Game/Shell/KavanGame.h"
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

class SdlSecondController : public ::testing::Test {
protected:
    void SetUp() override { WindowTest::SetUpSampleGame(m_dir, m_environment, m_sdl); }

    void TearDown() override
    {
        for (SDL_Joystick* stick : m_sticks)
            SDL_JoystickClose(stick);
        for (int i = int(m_sticks.size()); i-- > 0;)
            SDL_JoystickDetachVirtual(i);
        UninstallSmallBlockAllocator();
        SetEngineAllocator(nullptr);
        Platform::Install(nullptr);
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

    void Key(Uint32 id, SDL_Scancode key, bool down)
    {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = id;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = key;
        SDL_PushEvent(&e);
    }

    TestSupport::TempDir m_dir;
    TestSupport::ScopedEnvironment m_environment;
    Platform::SdlBackend m_sdl;
    std::vector<SDL_Joystick*> m_sticks;
};

TEST_F(SdlSecondController, TheSecondControllerPlaysTheSecondPlayer)
{
    if (!AttachControllers(2))
        GTEST_SKIP() << "SDL has no virtual game controllers here";
    WatchedGame game;
    game.SetStartFullscreen(false);
    ASSERT_TRUE(game.Create("Kavan4_Class", "Kavan Dravimore", 640, 480));
    SDL_Window* window = m_sdl.WindowOf(game.Window());
    ASSERT_NE(window, nullptr);
    const Uint32 id = SDL_GetWindowID(window);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.windowID = id;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&focus);

    // Each step: wait for `ready`, then `act` once; a press lasts 4 frames.
    struct Step {
        const char* what;
        std::function<bool()> ready;
        std::function<void(bool down)> press;
        int settle = 2;
    };
    bool secondStayedDown = true;
    const std::vector<Step> steps = {
        {"the menu reads the keys", [] { return TopIs("Begin") && FocusIs(SampleFrontEnd::kStart); },
         [&](bool down) { Key(id, SDL_SCANCODE_DOWN, down); }},
        {"Down moves to Versus", [] { return FocusIs(SampleFrontEnd::kVersus); },
         [&](bool down) { Key(id, SDL_SCANCODE_RETURN, down); }},
        {"both players stand in the arena",
         [] { return TopIs("Arena") && PlayerOfPad(0) && PlayerOfPad(1) && PlayerOfPad(0)->IsOnGround() &&
                     PlayerOfPad(1)->IsOnGround(); },
         [&](bool down) { SDL_JoystickSetVirtualButton(m_sticks[1], SDL_CONTROLLER_BUTTON_A, down); }, 30},
        {"the second controller's A jumps the second player alone",
         [&] {
             if (PlayerOfPad(0) && !PlayerOfPad(0)->IsOnGround())
                 secondStayedDown = false;
             return PlayerOfPad(1) && !PlayerOfPad(1)->IsOnGround();
         },
         nullptr},
    };
    size_t step = 0;
    int waited = 0, readyFor = -1, heldFor = -1;
    bool finished = false;
    std::string stuck;
    int connected = -1;
    game.afterFrame = [&] {
        if (heldFor >= 0 && ++heldFor == 4) {
            steps[step].press(false);
            heldFor = -1;
            ++step;
            waited = 0;
            readyFor = -1;
        }
        if (heldFor >= 0 || step == steps.size())
            return;
        const Step& s = steps[step];
        if (readyFor < 0 && s.ready())
            readyFor = 0;
        if (readyFor >= 0 && readyFor++ >= s.settle) {
            if (!s.press) {
                finished = true;
                connected = GetPadState(1).connected;
                step = steps.size();
                PostMessageA(game.Window(), WM_CLOSE, 0, 0);
                return;
            }
            s.press(true);
            heldFor = 0;
            return;
        }
        if (++waited > 900) {
            stuck = s.what;
            step = steps.size();
            PostMessageA(game.Window(), WM_CLOSE, 0, 0);
        }
    };
    game.Run();
    game.afterFrame = nullptr;
    if (game.Window())
        SendMessageA(game.Window(), WM_CLOSE, 0, 0);
    EXPECT_EQ(stuck, "") << "never came: " << stuck;
    EXPECT_TRUE(finished);
    EXPECT_TRUE(secondStayedDown) << "the first player jumped too";
    EXPECT_EQ(connected, 2) << "pad 1 is the second controller's";
}

} // namespace
