// The SDL backend's input on a real (virtual) display: SDL's keyboard, mouse
// and controller events reach the game's ActionState. Run under xvfb-run.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <cstdlib>
#include <string>

#include "App/Input/ActionMapper.h"
#include "Platform/Sdl/SdlBackend.h"
#include "Platform/Sdl/SdlInput.h"
#include "Platform/Win32/Win32.h"
#include "Support/TempDir.h"

namespace {

LRESULT WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

// Takes and dispatches window messages (SDL's events come in with them) for `ms`.
void Pump(int ms)
{
    for (int waited = 0; waited <= ms; waited += 10) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        if (ms)
            SDL_Delay(10);
    }
}

void Push(SDL_Event e)
{
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

SDL_Event KeyEvent(Uint32 window, SDL_Scancode key, bool down, bool repeat = false)
{
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = window;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = key;
    return e;
}

SDL_Event WindowEvent(Uint32 window, Uint8 event)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = window;
    e.window.event = event;
    return e;
}

TEST(SdlInput, SyntheticKeyMouseAndControllerEventsReachTheActionState)
{
    TestSupport::TempDir dir;
    setenv("KAVAN4_REGISTRY", (dir / "registry.txt").c_str(), 1);
    dir.Write("input.txt", "[Kavan]\nKeyboard F = 15\n");
    Platform::SdlBackend sdl;
    Platform::Install(&sdl);
    ASSERT_TRUE(sdl.VideoAvailable()) << "no display: run under xvfb-run";
    auto* input = static_cast<Platform::SdlInput*>(sdl.Input());
    ASSERT_NE(input, nullptr);
    // A controller of our own: SDL's virtual joystick, mapped as a game controller.
    int virtualIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    SDL_Joystick* stick = virtualIndex >= 0 ? SDL_JoystickOpen(virtualIndex) : nullptr;

    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = WindowProcedure;
    wc.lpszClassName = "KavanInputTest";
    RegisterClassExA(&wc);
    HWND window = CreateWindowExA(0, "KavanInputTest", "Kavan input test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                  320, 240, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    SDL_Window* w = sdl.WindowOf(window);
    ASSERT_NE(w, nullptr);
    const Uint32 id = SDL_GetWindowID(w);
    // Without a window manager the window may never be given the focus: say it has it.
    SDL_RaiseWindow(w);
    SDL_SetWindowInputFocus(w);
    Pump(300);
    if (!(SDL_GetWindowFlags(w) & SDL_WINDOW_INPUT_FOCUS))
        Push(WindowEvent(id, SDL_WINDOWEVENT_FOCUS_GAINED));
    ASSERT_TRUE(input->IsForeground(window));

    ASSERT_TRUE(InitInput(window));
    ASSERT_NE(ActionMapper::Get()->DeviceManager(), nullptr);
    GetActionState(); // the devices are acquired in the first frame

    Push(KeyEvent(id, SDL_SCANCODE_W, true));
    Push(KeyEvent(id, SDL_SCANCODE_F, true));
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = id;
    motion.motion.xrel = 2;
    motion.motion.yrel = -1;
    Push(motion);
    motion.motion.xrel = 1;
    motion.motion.yrel = 0;
    Push(motion);
    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.windowID = id;
    button.button.button = SDL_BUTTON_LEFT;
    button.button.state = SDL_PRESSED;
    Push(button);
    Pump(0);
    const ActionState& s = GetActionState();
    EXPECT_EQ(s.words[kActionMoveForward], 1u);
    EXPECT_EQ(s.words[kActionJump], 1u) << "F, from the bindings file";
    EXPECT_EQ(s.words[kActionPrimaryFire], 1u);
    EXPECT_FLOAT_EQ(s.LookHorizontal(), 0.85f) << "motion summed up to the poll: 3 counts";
    EXPECT_FLOAT_EQ(s.LookVertical(), -0.55f);

    Push(KeyEvent(id, SDL_SCANCODE_W, true, true)); // a repeat is no change
    Push(KeyEvent(id, SDL_SCANCODE_F, false));
    EXPECT_EQ(GetActionState().words[kActionMoveForward], 1u);
    EXPECT_EQ(GetActionState().words[kActionJump], 0u);

    if (stick && SDL_IsGameController(virtualIndex)) {
        SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, -16384);
        SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_RIGHTY, 32767);
        Pump(50);
        const ActionState& c = GetActionState();
        EXPECT_EQ(c.words[kActionMoveLeft], 1u) << "the left stick half way left";
        EXPECT_FLOAT_EQ(c.LookVertical(), -1.0f) << "the right stick down looks down";
    } else {
        std::printf("note: SDL has no virtual game controller here; the controller part is skipped\n");
    }

    // With no cursor shown the mouse is read in relative mode (when the X server has it).
    SDL_ShowCursor(SDL_DISABLE);
    GetActionState();
    EXPECT_EQ(input->RelativeMouse(), SDL_GetRelativeMouseMode() == SDL_TRUE);
    SDL_ShowCursor(SDL_ENABLE);
    GetActionState();
    EXPECT_FALSE(input->RelativeMouse());
    EXPECT_EQ(SDL_GetRelativeMouseMode(), SDL_FALSE);

    // Focus gone: the devices lose their input, and W stays held.
    Push(WindowEvent(id, SDL_WINDOWEVENT_FOCUS_LOST));
    Push(KeyEvent(id, SDL_SCANCODE_W, false));
    EXPECT_EQ(GetActionState().words[kActionMoveForward], 1u);

    ShutdownInput();
    if (stick)
        SDL_JoystickClose(stick);
    if (virtualIndex >= 0)
        SDL_JoystickDetachVirtual(virtualIndex);
    DestroyWindow(window);
    Pump(0);
    Platform::Install(nullptr);
    unsetenv("KAVAN4_REGISTRY");
}

} // namespace
