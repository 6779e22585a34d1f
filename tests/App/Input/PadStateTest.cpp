// The pad state in device mode and in window-key mode, the setters, the
// input mode's device cursor and the rumble log.
#include <string>

#include "App/Game/AppResources.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "InputFixture.h"
#include "Platform/Headless/HeadlessDirect3D.h"

namespace {

// Device tests call Devices() first; the others keep the window-key mode that the fixture's reset
// leaves in force.
class PadStateTest : public InputFixture {
protected:
    void Devices()
    {
        // Start() goes first so that the devices are already acquired when a test sends its first
        // event.
        Start();
        SetPadInputMode(kPadDevices);
    }
    static const PadState& Pad() { return GetPadState(0); }
};

TEST_F(PadStateTest, DeviceModeGivesEachActionItsBit)
{
    Devices();
    struct {
        const char* device;
        int control;
        uint32_t bit;
    } const cases[] = {
        {"Keyboard", DIK_LCONTROL, 0x2}, {"Keyboard", DIK_SPACE, 0x4},    {"Keyboard", DIK_Q, 0x8},
        {"Keyboard", DIK_E, 0x10},       {"Keyboard", DIK_R, 0x20},       {"Mouse", 0, 0x40},
        {"Mouse", 1, 0x80},              {"Mouse", 2, 0x100},             {"Keyboard", DIK_1, 0x200},
        {"Keyboard", DIK_2, 0x400},      {"Keyboard", DIK_3, 0x800},      {"Keyboard", DIK_4, 0x1000},
        {"Keyboard", DIK_5, 0x2000},     {"Keyboard", DIK_6, 0x4000},     {"Keyboard", DIK_RETURN, 0x80000},
        {"Keyboard", DIK_W, 0x100000},   {"Keyboard", DIK_S, 0x200000},   {"Keyboard", DIK_A, 0x400000},
        {"Keyboard", DIK_D, 0x800000},   {"Keyboard", DIK_SCROLL, 0x2000000},
    };
    // Comparing held for equality proves that a control sets its own bit and no other. That works
    // only because each control is let go and the pad updated again before the next case.
    for (const auto& c : cases) {
        In().Send(c.device, InputEvent::Button(c.control, true));
        UpdatePadState();
        EXPECT_EQ(Pad().held, c.bit) << c.device << " " << c.control;
        In().Send(c.device, InputEvent::Button(c.control, false));
        UpdatePadState();
    }
}

TEST_F(PadStateTest, AButtonHeldAcrossFramesIsPressedOnceAndReleasedAfter)
{
    Devices();
    // Acquiring the devices does not connect the pad; the first UpdatePadState() does.
    EXPECT_EQ(Pad().connected, 0);
    struct {
        bool down;
        uint32_t held, pressed, released;
    } const frames[] = {
        {true, 0x4, 0x4, 0}, {true, 0x4, 0, 0}, {true, 0x4, 0, 0}, {false, 0, 0, 0x4}, {false, 0, 0, 0},
    };
    bool down = false;
    for (const auto& f : frames) {
        // An event is sent only when the key changes, and the argument records the new state in
        // passing. The second and third frames therefore get no event at all and must still read
        // the key as held.
        if (f.down != down)
            Key(DIK_SPACE, down = f.down);
        UpdatePadState();
        EXPECT_EQ(Pad().connected, 1);
        EXPECT_EQ(Pad().held, f.held);
        // The mask covers the low 26 bits, so held 0x4 gives notHeld 0x3FFFFFB.
        EXPECT_EQ(Pad().notHeld, f.held ^ 0x3FFFFFFu);
        EXPECT_EQ(Pad().pressed, f.pressed);
        EXPECT_EQ(Pad().released, f.released);
    }
}

TEST_F(PadStateTest, WindowKeysFeedThePadAndTheLookValuesStay)
{
    Devices();
    // Leaves a horizontal look of 0.85, which the later updates in window-key mode must keep,
    // since that mode writes only the buttons.
    Mouse(InputEvent::Move(0, 3));
    UpdatePadState();
    EXPECT_FLOAT_EQ(Pad().lookHorizontal, 0.85f);
    SetPadInputMode(kPadWindowKeys);
    Key(DIK_W, true); // read, but not in this mode
    // MapWindowKey() returns 0 for a message it takes and E_FAIL for one it leaves to others.
    // Escape counts on its key-down, and its key-up is refused.
    EXPECT_EQ(MapWindowKey(kInputWindow, WM_KEYDOWN, VK_ESCAPE, 0), 0);
    EXPECT_EQ(MapWindowKey(kInputWindow, WM_KEYUP, VK_ESCAPE, 0), E_FAIL);
    EXPECT_EQ(MapWindowKey(kInputWindow, WM_KEYDOWN, 'W', 0), E_FAIL);
    UpdatePadState();
    EXPECT_EQ(Pad().held, 0x30u) << "pressed and let go in one frame";
    EXPECT_EQ(Pad().pressed, 0x30u);
    EXPECT_FLOAT_EQ(Pad().lookHorizontal, 0.85f);
    // Window keys are collected between updates and used up by the next one. The bits go away
    // without a key-up, and this second update reports them as released.
    UpdatePadState();
    EXPECT_EQ(Pad().held, 0u);
    EXPECT_EQ(Pad().released, 0x30u);
    const struct {
        WPARAM key;
        uint32_t bits;
    } keys[] = {{VK_LEFT, 0x1}, {VK_RIGHT, 0x2}, {VK_UP, 0x4}, {VK_DOWN, 0x8}, {VK_SCROLL, 0x2000000}};
    // Needs no key-up between the keys, because each update drops the bits of the one before. A
    // key repeated by the system would set its bit again.
    for (const auto& k : keys) {
        EXPECT_EQ(MapWindowKey(kInputWindow, WM_KEYDOWN, k.key, 0), 0);
        UpdatePadState();
        EXPECT_EQ(Pad().held, k.bits) << k.key;
    }
    // Enter and Space count when let go, and only with a game.
    EXPECT_EQ(MapWindowKey(kInputWindow, WM_KEYUP, VK_RETURN, 0), E_FAIL);
    // Shows that the host is asked at the moment of the key-up: with gameExists false Space is
    // refused, with true it is taken. Only the accepted one moves the focus, hence a count of 1.
    CountingHost host;
    host.gameExists = false;
    SetInputHost(&host);
    EXPECT_EQ(MapWindowKey(kInputWindow, WM_KEYUP, VK_SPACE, 0), E_FAIL);
    host.gameExists = true;
    EXPECT_EQ(MapWindowKey(kInputWindow, WM_KEYUP, VK_SPACE, 0), 0);
    EXPECT_EQ(MapWindowKey(kInputWindow, WM_KEYDOWN, VK_SPACE, 0), E_FAIL);
    EXPECT_EQ(host.focusMoves, 1);
    UpdatePadState();
    EXPECT_EQ(Pad().held, 0x800040u);
}

// An application whose messages reach MapWindowKey first, with the game's accelerators.
class KeyApplication : public TestApplication {
public:
    bool LoadResources() override
    {
        bool ok = AppFramework_DX9::LoadResources();
        // With the accelerator table loaded, the message loop turns matching key-downs into
        // commands, so they do not arrive here as key messages.
        m_accelerators = LoadAcceleratorsA(m_instance, MAKEINTRESOURCEA(IDR_ACCELERATORS));
        return ok;
    }
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        HRESULT taken = MapWindowKey(window, message, wParam, lParam);
        // Any result but E_FAIL is the final answer to the message, and the framework does not see
        // it. Only refused messages go on.
        if (taken != E_FAIL)
            return taken;
        return AppFramework_DX9::HandleMessage(window, message, wParam, lParam);
    }
};

// The bits at the end come from two events: Space let go gives 0x800040 and Escape pressed gives
// 0x30, together 0x800070. Enter is pressed but never let go, so it adds nothing.
TEST_F(PadStateTest, TheAcceleratorKeysCountByTheirKeyUps)
{
    CountingHost host;
    SetInputHost(&host);
    KeyApplication app;
    ASSERT_TRUE(app.Create("Kavan4_Class", "Kavan Dravimore", 640, 480));
    HWND w = app.Window();
    Platform::WindowSystem& ws = h->Windows();
    // These steps are only queued here and play while app.Run() handles messages. The idle steps
    // between them let the posted keys be handled before the next step looks at the pad.
    h->ScriptEvent([&] {
        ws.OnKey(w, VK_SPACE, true);
        ws.OnKey(w, VK_RETURN, true);
    });
    h->ScriptIdle();
    h->ScriptEvent([&] {
        UpdatePadState();
        EXPECT_EQ(Pad().held, 0u) << "the key-downs became commands";
        ws.OnKey(w, VK_SPACE, false);
        ws.OnKey(w, VK_ESCAPE, true);
    });
    h->ScriptIdle();
    // Closes the window so that Run() returns; without it the loop would have no reason to end.
    h->ScriptEvent([w] { PostMessageA(w, WM_CLOSE, 0, 0); });
    EXPECT_EQ(app.Run(), 0);
    UpdatePadState();
    EXPECT_EQ(Pad().held, 0x800070u);
    EXPECT_EQ(host.focusMoves, 1);
}

TEST_F(PadStateTest, TheInputModeShowsOrHidesTheDeviceCursor)
{
    TestApplication app;
    ASSERT_TRUE(app.Create("Kavan4_Class", "Kavan Dravimore", 640, 480));
    PumpMessages();
    // Stops the test here when there is no device, because the checks below go through this
    // pointer.
    ASSERT_NE(h->Device(), nullptr);
    Win32DX8_Engine engine;
    engine.InitDeviceObjects(app.Device());
    SetPadInputMode(kPadWindowKeys);
    EXPECT_TRUE(h->Device()->CursorVisible());
    SetPadInputMode(kPadDevices);
    EXPECT_FALSE(h->Device()->CursorVisible());
    EXPECT_EQ(GetPadInputMode(), kPadDevices);
    ResetPadState();
    EXPECT_EQ(GetPadInputMode(), kPadWindowKeys);
}

TEST_F(PadStateTest, SettersReachPadZeroOnly)
{
    // The four setters write their own field and derive nothing from it: held 0x30 stands beside
    // notHeld 0x1, which UpdatePadState() would never produce.
    SetPadHeldBits(0, 0x30);
    SetPadNotHeldBits(0, 0x1);
    SetPadPressedBits(0, 0x10);
    SetPadReleasedBits(0, 0x20);
    SetPadHeldBits(1, 0xFF);
    EXPECT_EQ(Pad().held, 0x30u);
    EXPECT_EQ(Pad().notHeld, 0x1u);
    EXPECT_EQ(Pad().pressed, 0x10u);
    EXPECT_EQ(Pad().released, 0x20u);
    EXPECT_EQ(GetPadState(1).held, 0u);
    // Indexes outside the pads can be read, negative ones included, and give a pad that is not
    // connected.
    EXPECT_EQ(GetPadState(-1).connected, 0);
    ResetPadState();
    EXPECT_EQ(Pad().held, 0u);
}

TEST_F(PadStateTest, RumbleRequestsAreLogged)
{
    h->ClearStdout();
    // Earlier debugger lines may already be there, so only those added after this point are
    // compared.
    const size_t before = h->DebugLines().size();
    // Only the first request is valid. The others each break one rule: pad 1 is not there, 2 is
    // out of range for the second argument, and 1.5 and -0.1 lie outside the strengths from 0 to
    // 1.
    StartRumble(0, 1, 0.5f, 2.0f);
    StartRumble(1, 0, 0.5f, 2.0f);
    StartRumble(0, 2, 0.5f, 2.0f);
    StartRumble(0, 0, 1.5f, 2.0f);
    StartRumble(0, 0, -0.1f, 2.0f);
    StopRumble(1);
    StopRumble(0);
    EXPECT_EQ(h->Stdout(), "0 rumble: 0.500000 for 2.000000 seconds\n");
    // The stop goes to the debugger: a dead player stops every frame.
    EXPECT_EQ(std::vector<std::string>(h->DebugLines().begin() + ptrdiff_t(before), h->DebugLines().end()),
              std::vector<std::string>{"0 rumble stop\n"});
}

} // namespace
