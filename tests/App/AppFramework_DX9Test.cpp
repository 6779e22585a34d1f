/*
 * Drives the Direct3D 9 application framework through a test application on a headless backend
 * that stands in for the window system, the adapters and the device. A test usually calls
 * FreshRun, adjusts settings, adapters or scripted results, and then either calls Start or creates
 * the window and lets Run process the messages. Results are read back from the hooks the
 * application recorded, the backend's log of calls, its message boxes and the framework's own
 * getters. The pause count and the fatal-message flag are read without an application object, so
 * they are shared by the process and a test depends on how its run began.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/Headless/HeadlessDirect3D.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/WindowSystem.h"
#include "TestApplication.h"

namespace {

// Fatal messages are expected to end with this text, and warnings are compared without it, so it
// also tells the two kinds apart.
const std::string kExit = "\n\nThis application will now exit.";

using Hooks = std::vector<std::string>;

// Creates the window and runs start-up (WM_USER+1).
void Start(TestApplication& app)
{
    // An ASSERT in a helper returns from the helper only, and the calling test goes on. That is
    // why several tests assert that the device exists before they use it.
    ASSERT_TRUE(app.Create("Kavan4_Class", "Kavan Dravimore", 640, 480));
    PumpMessages();
}

// Compares whole log lines, so arguments and results must match to the letter. Where they may
// vary, the tests search for a prefix instead, with rfind(prefix, 0) == 0.
int CountCalls(const Platform::HeadlessBackend& h, const std::string& line)
{
    return int(std::count(h.Calls().begin(), h.Calls().end(), line));
}

// Checks the whole result of a default windowed start-up: hooks, device flags, present parameters,
// window position, gamma ramp and cursor clip.
TEST(AppFramework, StartupCreatesAWindowedDeviceAndCallsCreatedThenReset)
{
    Platform::HeadlessBackend& h = FreshRun();
    // The setting must be stored before Start, because the ramp is built from it during start-up
    // and is examined below without any further trigger.
    SetUserValue(h, "Gamma", "1.5");
    TestApplication app;
    Start(app);
    ASSERT_NE(app.Device(), nullptr);
    EXPECT_EQ(app.hooks, (Hooks{"created", "reset"}));
    EXPECT_TRUE(app.IsWindowed());
    EXPECT_TRUE(app.ObjectsInitialised());
    EXPECT_TRUE(app.ObjectsRestored());
    EXPECT_EQ(app.BehaviourFlags(), D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE |
                                        D3DCREATE_MULTITHREADED);
    const D3DPRESENT_PARAMETERS& p = app.PresentParameters();
    EXPECT_TRUE(p.Windowed);
    EXPECT_EQ(p.BackBufferWidth, 640u);
    EXPECT_EQ(p.BackBufferHeight, 480u);
    EXPECT_EQ(p.BackBufferFormat, D3DFMT_A8R8G8B8);
    EXPECT_EQ(p.BackBufferCount, 1u);
    EXPECT_EQ(p.SwapEffect, D3DSWAPEFFECT_DISCARD);
    EXPECT_TRUE(p.EnableAutoDepthStencil);
    EXPECT_EQ(p.AutoDepthStencilFormat, D3DFMT_D24S8);
    EXPECT_EQ(p.Flags, D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL);
    EXPECT_EQ(p.PresentationInterval, D3DPRESENT_INTERVAL_IMMEDIATE) << "windowed presents immediately";
    EXPECT_EQ(app.BackBufferDesc().Width, 640u);
    EXPECT_STREQ(app.DeviceStats(), "HAL (pure hw vp): Kavan Virtual Display Adapter");

    // The window is centred on the 1024 x 768 desktop, its outer size the requested one.
    RECT r{};
    // Centring gives (1024 - 640) / 2 = 192 and (768 - 480) / 2 = 144.
    GetWindowRect(app.Window(), &r);
    EXPECT_EQ(r.left, 192);
    EXPECT_EQ(r.top, 144);
    EXPECT_EQ(r.right - r.left, 640);

    // Gamma 1.5 saturates at index 170; calibrated because the caps allow it.
    const D3DGAMMARAMP& ramp = h.Device()->Gamma();
    // Each entry is index * 255 * gamma, cut to a whole number and capped at 255 * 255 = 65025.
    // With 1.5 the step is 382.5: index 1 gives 382, index 169 gives 64642 and index 170 reaches
    // exactly 65025, where the ramp stays up to index 255.
    EXPECT_EQ(ramp.red[1], WORD(382));
    EXPECT_EQ(ramp.red[169], WORD(64642));
    EXPECT_EQ(ramp.red[170], WORD(65025));
    EXPECT_EQ(ramp.blue[255], WORD(65025));
    EXPECT_EQ(h.Device()->GammaFlags(), D3DSGR_CALIBRATE);
    EXPECT_EQ(CountCalls(h, "ClipCursor(null)"), 1) << "windowed: no clipping";
}

// Covers the two other outcomes of the gamma caps: a ramp set without calibration when only the
// full-screen gamma bit is present, and no ramp at all when neither bit is.
TEST(AppFramework, GammaOfOneIsTheIdentityRampAndNoGammaCapsSetsNone)
{
    Platform::HeadlessBackend& h = FreshRun();
    SetUserValue(h, "Gamma", "1.0");
    h.Adapters()[0].deviceTypes[0].caps.Caps2 = D3DCAPS2_FULLSCREENGAMMA;
    TestApplication app;
    Start(app);
    // With gamma 1.0 the step is 255, so the last entry is 255 * 255 = 65025 and the cap changes
    // nothing.
    for (int i : {0, 1, 2, 255})
        EXPECT_EQ(h.Device()->Gamma().green[i], WORD(i * 255));
    EXPECT_EQ(h.Device()->GammaFlags(), D3DSGR_NO_CALIBRATION);

    Platform::HeadlessBackend& h2 = FreshRun();
    h2.Adapters()[0].deviceTypes[0].caps.Caps2 = 0;
    TestApplication other;
    Start(other);
    ASSERT_NE(h2.Device(), nullptr);
    // Counts by prefix, so a ramp call with any arguments would be found. The device was asserted
    // to exist first, since a failed start-up would also leave no such call in the log.
    EXPECT_EQ(std::count_if(h2.Calls().begin(), h2.Calls().end(),
                            [](const std::string& c) { return c.rfind("Device.SetGammaRamp", 0) == 0; }),
              0);
}

// Follows a full-screen start from the stored resolution to the messages the window answers
// differently in that mode, and then through a minimise.
TEST(AppFramework, StartFullscreenUsesThePopupStyleTheModeAndClipsTheCursor)
{
    Platform::HeadlessBackend& h = FreshRun();
    // In full screen the mode comes from this setting and not from the size given to Create: Start
    // asks for 640 x 480, yet the back buffer is expected to be 800 wide.
    SetUserValue(h, "Resolution", "800 x 600");
    TestApplication app;
    app.SetStartFullscreen(true);
    Start(app);
    ASSERT_NE(app.Device(), nullptr);
    EXPECT_FALSE(app.IsWindowed());
    EXPECT_EQ(DWORD(GetWindowLongA(app.Window(), GWL_STYLE)), WS_POPUP | WS_VISIBLE | WS_SYSMENU);
    const D3DPRESENT_PARAMETERS& p = app.PresentParameters();
    EXPECT_FALSE(p.Windowed);
    EXPECT_EQ(p.BackBufferWidth, 800u);
    EXPECT_EQ(p.FullScreen_RefreshRateInHz, 60u);
    EXPECT_EQ(p.PresentationInterval, D3DPRESENT_INTERVAL_DEFAULT);
    RECT clip{};
    EXPECT_TRUE(h.Windows().CursorClipped(&clip));
    // 192 is the left edge of the 640-wide window that Start creates, centred on the 1024-wide
    // desktop.
    EXPECT_EQ(clip.left, 192);
    EXPECT_EQ(h.Device()->CursorImage(), nullptr) << "no device cursor without the show-cursor flag";
    EXPECT_EQ(SendMessageA(app.Window(), WM_NCHITTEST, 0, 0), HTCLIENT);
    EXPECT_EQ(SendMessageA(app.Window(), WM_SYSCOMMAND, SC_KEYMENU, 0), 1) << "swallowed in full screen";
    EXPECT_EQ(SendMessageA(app.Window(), WM_SETCURSOR, 0, 0), 1);

    // Minimising a full-screen window releases the cursor clip and pauses.
    int paused = AppFramework_DX9::PauseCount();
    // The backend only reports the event here; the window reacts once PumpMessages has delivered
    // the messages. The pause count is compared with its value just before, because activation
    // during Start changes it too.
    h.Windows().OnMinimised(app.Window());
    PumpMessages();
    EXPECT_FALSE(h.Windows().CursorClipped(nullptr));
    EXPECT_EQ(AppFramework_DX9::PauseCount(), paused + 1);
}

// Separates the messages that full screen answers itself, with 1, from those it passes on to the
// default procedure, with 0.
TEST(AppFramework, FullScreenSwallowsOnlyTheListedSystemCommands)
{
    FreshRun();
    TestApplication app;
    app.SetStartFullscreen(true);
    Start(app);
    HWND w = app.Window();
    ASSERT_FALSE(app.IsWindowed());
    for (WPARAM command : {SC_SIZE, SC_MOVE, SC_MAXIMIZE, SC_KEYMENU, SC_MONITORPOWER})
        EXPECT_EQ(SendMessageA(w, WM_SYSCOMMAND, command, 0), 1) << std::hex << command;
    // Windows uses the low four bits of a system command internally, and dragging a caption sends
    // SC_MOVE + 2. The framework compares the full value without masking those bits, so this
    // variant goes to the default procedure.
    EXPECT_EQ(SendMessageA(w, WM_SYSCOMMAND, SC_MOVE + 2, 0), 0) << "only the exact command is swallowed";
    EXPECT_EQ(SendMessageA(w, WM_COMMAND, 40002, 0), 0);
    EXPECT_EQ(SendMessageA(w, WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, 0), 1);
    EXPECT_EQ(SendMessageA(w, WM_POWERBROADCAST, 4, 0), 0) << "other power events: the default procedure";
    // None of the messages so far may have destroyed the window; otherwise the check after
    // SC_CLOSE would prove nothing.
    EXPECT_TRUE(IsWindow(w));
    // Any other command reaches the default procedure: a close closes.
    SendMessageA(w, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(app.hooks.back(), "shutdown");
}

// Checks when the statistics text is renewed and how the rate is worked out from the frames
// counted since the last renewal.
TEST(AppFramework, StatisticsTextNamesRateSizeAndFormats)
{
    Platform::HeadlessBackend& h = FreshRun();
    TestApplication app;
    Start(app);
    app.UpdateStatsText(); // at time 0: one frame counted, no text yet
    EXPECT_STREQ(app.FrameStats(), "");
    // Brings the clock to exactly one second. The comparison is strict, so this call still only
    // counts its frame and leaves the text empty.
    h.AdvanceClock(1000000000);
    app.UpdateStatsText();
    EXPECT_STREQ(app.FrameStats(), "") << "more than a second must pass";
    // At 1.025 seconds the third call renews the text: 3 frames / 1.025 s = 2.926, shown as 2.93.
    // The frames of the two earlier calls are included.
    h.AdvanceClock(25000000);
    app.UpdateStatsText();
    EXPECT_STREQ(app.FrameStats(), "2.93 fps (640x480), backbuf A8R8G8B8, adapter X8R8G8B8 (D24S8)");
}

// Needs both flags: full screen alone leaves the device without a cursor image, as the full-screen
// start-up test shows.
TEST(AppFramework, ShowCursorInFullscreenMakesTheWatermarkedDeviceCursor)
{
    Platform::HeadlessBackend& h = FreshRun();
    TestApplication app;
    app.SetStartFullscreen(true);
    app.SetShowCursorWhenFullscreen(true);
    Start(app);
    const Platform::MemorySurface* image = h.Device()->CursorImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width(), 32u);
    EXPECT_TRUE(h.Device()->CursorVisible());
    EXPECT_EQ(image->Pixel(0, 0), 0xFF808080u) << "the black tip under the watermark";
    EXPECT_EQ(image->Pixel(1, 0), 0xFF808080u) << "transparent, but the watermark's bit is set";
    EXPECT_EQ(image->Pixel(2, 0), 0u) << "transparent";
    EXPECT_EQ(image->Pixel(1, 6), 0xFFFFFFFFu) << "white inside the arrow, below the watermark";
    EXPECT_EQ(h.Windows().LiveBitmaps(), 0u) << "the cursor's bitmaps are released";
}

// When creating the hardware device fails and the adapter also offers a reference device, start-up
// warns, switches to that device and carries on, in a window even though full screen was asked
// for.
TEST(AppFramework, CreateDeviceFailureFallsBackToAWindowedReferenceDevice)
{
    Platform::HeadlessBackend& h = FreshRun();
    Platform::DeviceTypeDescription ref{D3DDEVTYPE_REF, Platform::CapableHardwareCaps(0)};
    h.Adapters()[0].deviceTypes.push_back(ref);
    // Scripts a single failure, so the second creation, for the reference device, succeeds.
    h.Script("CreateDevice", {E_OUTOFMEMORY});
    TestApplication app;
    app.SetStartFullscreen(true);
    Start(app);
    ASSERT_NE(app.Device(), nullptr);
    EXPECT_TRUE(app.IsWindowed());
    EXPECT_EQ(h.Device()->DeviceType(), D3DDEVTYPE_REF);
    EXPECT_STREQ(app.DeviceStats(), "REF (simulated pure hw vp)");
    // One box of the warning kind, without the exit text: the failure's own message comes first
    // and the notice about the switch is appended to it.
    ASSERT_EQ(h.MessageBoxes().size(), 1u);
    EXPECT_EQ(h.MessageBoxes()[0].type, MB_ICONWARNING);
    EXPECT_EQ(h.MessageBoxes()[0].caption, "Kavan Dravimore");
    EXPECT_EQ(h.MessageBoxes()[0].text, "Not enough memory.\n\nSwitching to the reference rasterizer,\na software "
                                        "device that implements the entire\nDirect3D feature set, but runs very "
                                        "slowly.");
    // The failure came before any callback ran, so created and reset appear once each and there is
    // nothing to undo.
    EXPECT_EQ(app.hooks, (Hooks{"created", "reset"}));
}

// Checks which hooks undo a start-up whose callback fails. A failing created is answered by
// destroyed, and a failing reset by lost; closing the window then adds shutdown in both cases.
TEST(AppFramework, CallbackFailuresUndoInOrderThenFailFatally)
{
    // One row holds what the two callbacks return, the hooks expected before shutdown, and the
    // message without its exit text.
    struct Case {
        HRESULT created, reset;
        Hooks hooks;
        std::string text;
    } cases[] = {
        {E_FAIL, S_OK, {"created", "destroyed"},
         "Generic application error. Enable\ndebug output for detailed information."},
        {S_OK, D3DAPPERR_MEDIANOTFOUND, {"created", "reset", "lost"}, "Could not load required media."},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh run. After one fatal message no further box is shown, so a flag
        // left over from the first case would hide the text of the second.
        Platform::HeadlessBackend& h = FreshRun();
        TestApplication app;
        app.failCreated = c.created;
        app.failReset = c.reset;
        Start(app);
        Hooks expected = c.hooks;
        expected.push_back("shutdown");
        EXPECT_EQ(app.hooks, expected) << "no reference device: the failure is fatal and closes";
        ASSERT_EQ(h.MessageBoxes().size(), 1u);
        EXPECT_EQ(h.MessageBoxes()[0].text, c.text + kExit);
        EXPECT_EQ(h.MessageBoxes()[0].type, MB_ICONERROR);
        EXPECT_EQ(app.Window(), nullptr);
        EXPECT_EQ(app.Device(), nullptr);
        MSG msg;
        // Start has already pumped the messages, and still WM_QUIT must be waiting in the queue,
        // so the quit is not lost when start-up fails before Run is called.
        ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.message, UINT(WM_QUIT));
    }
}

// Missing media is no fault of the device: even with a reference device
// present the failure stays fatal and nothing switches.
TEST(AppFramework, MissingMediaStaysFatalWithAReferenceDevicePresent)
{
    // Two different codes stand for missing media, and both must be kept out of the fallback to
    // the reference device.
    for (HRESULT missing : {D3DAPPERR_MEDIANOTFOUND, HRESULT_FILE_NOT_FOUND}) {
        Platform::HeadlessBackend& h = FreshRun();
        Platform::DeviceTypeDescription ref{D3DDEVTYPE_REF, Platform::CapableHardwareCaps(0)};
        h.Adapters()[0].deviceTypes.push_back(ref);
        TestApplication app;
        app.failReset = missing;
        Start(app);
        // A switch of device would show up here as a second created; the list goes straight from
        // lost to shutdown instead.
        EXPECT_EQ(app.hooks, (Hooks{"created", "reset", "lost", "shutdown"}));
        ASSERT_EQ(h.MessageBoxes().size(), 1u);
        EXPECT_EQ(h.MessageBoxes()[0].type, MB_ICONERROR);
        EXPECT_EQ(app.Device(), nullptr);
    }
}

// Two kinds of start-up failure: without Direct3D or a qualifying adapter Create itself returns
// false, while the other two cases get their window first and fail during the start-up that Start
// pumps.
TEST(AppFramework, StartupFailuresShowTheirTexts)
{
    {
        Platform::HeadlessBackend& h = FreshRun();
        h.SetDirect3DAvailable(false);
        TestApplication app;
        EXPECT_FALSE(app.Create("Kavan4_Class", "Kavan Dravimore", 640, 480));
        ASSERT_EQ(h.MessageBoxes().size(), 1u);
        EXPECT_EQ(h.MessageBoxes()[0].text.rfind("Could not initialize Direct3D. You may\n", 0), 0u);
    }
    {
        Platform::HeadlessBackend& h = FreshRun();
        // D16 becomes the only depth format on offer. The normal start-up settles on D24S8, which
        // has a stencil part, and D16 has none.
        h.Adapters()[0].depthStencilFormats = {D3DFMT_D16};
        TestApplication app;
        EXPECT_FALSE(app.Create("Kavan4_Class", "Kavan Dravimore", 640, 480)) << "no adapter qualifies";
        ASSERT_EQ(h.MessageBoxes().size(), 1u);
        EXPECT_EQ(h.MessageBoxes()[0].text, "This application requires functionality that is\nnot available on your "
                                            "Direct3D hardware\naccelerator." + kExit);
    }
    {
        Platform::HeadlessBackend& h = FreshRun();
        TestApplication app;
        // Start asserts that Create succeeded, so this refusal comes later, from the pumped
        // start-up, and has to close a window that already exists.
        app.usableDisplay = false;
        Start(app);
        ASSERT_EQ(h.MessageBoxes().size(), 1u);
        EXPECT_EQ(h.MessageBoxes()[0].text, "This application requires the display be set to 32 bit color." + kExit);
        EXPECT_EQ(app.Window(), nullptr);
    }
    {
        Platform::HeadlessBackend& h = FreshRun();
        TestApplication app;
        app.initApp = E_FAIL;
        Start(app);
        ASSERT_EQ(h.MessageBoxes().size(), 1u);
        EXPECT_EQ(h.MessageBoxes()[0].text,
                  "Generic application error. Enable\ndebug output for detailed information." + kExit);
    }
}

// Checks the text and kind of box for each error code, and that a fatal message silences the ones
// after it.
TEST(AppFramework, ErrorTextsKindsAndOnlyTheFirstFatalMessage)
{
    Platform::HeadlessBackend& h = FreshRun();
    TestApplication app;
    // Messages are not pumped here, so start-up has not run and ShowErrorMessage is tested on a
    // bare window.
    ASSERT_TRUE(app.Create("Kavan4_Class", "Kavan Dravimore", 640, 480));
    const std::pair<HRESULT, const char*> texts[] = {
        {D3DAPPERR_NOCOMPATIBLEDEVICES, "Could not find any compatible Direct3D\ndevices."},
        {D3DAPPERR_RESETFAILED, "Could not reset the Direct3D device."},
        {HRESULT_FILE_NOT_FOUND, "Could not load required media."},
        {E_OUTOFMEMORY, "Not enough memory."},
        {D3DERR_OUTOFVIDEOMEMORY, "Not enough video memory."},
        {D3DAPPERR_NOHARDWAREDEVICE, "No hardware-accelerated Direct3D devices\nwere found."},
        {HRESULT(0x80001234u), "Generic application error. Enable\ndebug output for detailed information."},
    };
    for (const auto& t : texts) {
        // The code passed in is handed back unchanged, so a caller can show the message and return
        // the error in one statement.
        EXPECT_EQ(app.ShowErrorMessage(t.first, MSG_NONE), t.first);
        EXPECT_EQ(h.MessageBoxes().back().text, t.second);
        EXPECT_EQ(h.MessageBoxes().back().type, MB_ICONWARNING);
    }
    EXPECT_TRUE(IsWindow(app.Window()));
    size_t shown = h.MessageBoxes().size();
    // MSG_NONE asks for a plain warning, as in the table above, but this code is treated as fatal
    // whatever kind is requested.
    app.ShowErrorMessage(D3DERR_DRIVERINTERNALERROR, MSG_NONE);
    EXPECT_EQ(h.MessageBoxes().back().text, "A serious problem occured inside the display driver." + kExit)
        << "always fatal";
    EXPECT_EQ(h.MessageBoxes().back().type, MB_ICONERROR);
    EXPECT_EQ(app.Window(), nullptr) << "a fatal message closes the window";
    app.ShowErrorMessage(D3DAPPERR_RESETFAILED, MSGERR_APPMUSTEXIT);
    app.ShowErrorMessage(E_OUTOFMEMORY, MSG_NONE);
    // Seven boxes came from the table and one from the driver error, eight in all. The two later
    // calls add none, whether they ask for a fatal message or a warning.
    EXPECT_EQ(h.MessageBoxes().size(), shown + 1) << "only the first fatal message, and nothing after it";
    EXPECT_TRUE(AppFramework_DX9::FatalMessageShown());
}

// Traces the pause count through 1, 2, 1, 0, -1, 0 and 1. Rendering stops when a pause brings the
// count to 1 and starts again when a resume brings it to 0.
TEST(AppFramework, PauseCounterNestsAndMayGoNegative)
{
    FreshRun();
    PauseRendering(true);
    PauseRendering(true);
    EXPECT_FALSE(AppFramework_DX9::RenderingActive());
    PauseRendering(false);
    EXPECT_FALSE(AppFramework_DX9::RenderingActive());
    PauseRendering(false);
    EXPECT_TRUE(AppFramework_DX9::RenderingActive());
    PauseRendering(false); // a resume without a pause
    EXPECT_EQ(AppFramework_DX9::PauseCount(), -1);
    // This pause only takes the count from -1 back to 0, so rendering stays active. The next one
    // reaches 1 and stops it: a surplus resume uses up one later pause.
    PauseRendering(true);
    EXPECT_TRUE(AppFramework_DX9::RenderingActive()) << "the flag only changes through 0 and 1";
    PauseRendering(true);
    EXPECT_FALSE(AppFramework_DX9::RenderingActive());
}

// Checks that each event that pauses rendering has a partner that resumes it, so the count returns
// to 0 after activation changes, menus and minimising.
TEST(AppFramework, ActivationMenusAndMinimisingPauseRendering)
{
    Platform::HeadlessBackend& h = FreshRun();
    // Sets the count to 1 so that the activation inside Start brings it to 0. Without this the
    // activation would be a surplus resume, and the exact count checked below would be off by one.
    PauseRendering(true); // the game starts paused until its first activation
    TestApplication app;
    Start(app); // showing the window activated it
    EXPECT_TRUE(AppFramework_DX9::RenderingActive());
    HWND w = app.Window();
    // Going round twice would show a pause or resume without its partner, since the count would
    // drift away from 0.
    for (int i = 0; i < 2; ++i) {
        SendMessageA(w, WM_ACTIVATE, WA_INACTIVE, 0);
        EXPECT_FALSE(AppFramework_DX9::RenderingActive());
        SendMessageA(w, WM_ACTIVATE, WA_ACTIVE, 0);
    }
    EXPECT_TRUE(AppFramework_DX9::RenderingActive());
    EXPECT_EQ(AppFramework_DX9::PauseCount(), 0);
    SendMessageA(w, WM_ENTERMENULOOP, 0, 0);
    EXPECT_FALSE(AppFramework_DX9::RenderingActive());
    SendMessageA(w, WM_EXITMENULOOP, 0, 0);
    EXPECT_TRUE(AppFramework_DX9::RenderingActive());

    h.Windows().OnMinimised(w);
    PumpMessages();
    EXPECT_FALSE(AppFramework_DX9::RenderingActive());
    h.Windows().OnRestored(w, 640, 480);
    PumpMessages();
    EXPECT_TRUE(AppFramework_DX9::RenderingActive());
    EXPECT_EQ(app.hooks, (Hooks{"created", "reset"})) << "restored at the same size: no reset";

    MINMAXINFO info{};
    // The handler answers by writing into the structure that lParam points to, so the result is
    // read from info and not from the return value.
    SendMessageA(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 100);
    EXPECT_EQ(SendMessageA(w, WM_POWERBROADCAST, PBT_APMQUERYSUSPEND, 0), 1);
    EXPECT_EQ(SendMessageA(w, WM_SYSCOMMAND, SC_KEYMENU, 0), 0) << "windowed: the default procedure";
}

// Minimising and restoring must not reset the device by itself. Only a client size different from
// the one before leads to lost and reset, in a window and in full screen alike.
TEST(AppFramework, ARestoreAfterMinimisingResetsOnlyWhenTheClientSizeChanged)
{
    const struct {
        bool fullscreen;
        int width, height;
        Hooks hooks;
    } cases[] = {{false, 640, 480, {}}, {false, 800, 600, {"lost", "reset"}}, {true, 640, 480, {}},
                 {true, 800, 600, {"lost", "reset"}}};
    for (const auto& c : cases) {
        Platform::HeadlessBackend& h = FreshRun();
        PauseRendering(true); // the game starts paused until its first activation
        TestApplication app;
        app.SetStartFullscreen(c.fullscreen);
        Start(app);
        RECT client{};
        GetClientRect(app.Window(), &client);
        // Both modes must begin with a 640 x 480 client area; otherwise the rows that restore to
        // that size would not be testing an unchanged size.
        ASSERT_EQ(client.right - client.left, 640);
        ASSERT_EQ(client.bottom - client.top, 480);
        // Drops the created and reset of start-up, so that the list holds only what the minimise
        // and restore cause.
        app.hooks.clear();
        h.Windows().OnMinimised(app.Window());
        PumpMessages();
        EXPECT_FALSE(AppFramework_DX9::RenderingActive()) << c.fullscreen;
        EXPECT_FALSE(h.Windows().CursorClipped(nullptr)) << c.fullscreen;
        h.Windows().OnRestored(app.Window(), c.width, c.height);
        PumpMessages();
        EXPECT_TRUE(AppFramework_DX9::RenderingActive()) << c.fullscreen;
        EXPECT_EQ(app.hooks, c.hooks) << c.fullscreen << " " << c.width;
        // The back buffer follows the restored client size in both modes: 640 where nothing was
        // reset, 800 where the device was.
        EXPECT_EQ(app.PresentParameters().BackBufferWidth, UINT(c.width)) << c.fullscreen;
    }
}

// A resize by the user releases and restores resources around one reset. When that reset fails,
// the message is fatal and the window closes.
TEST(AppFramework, ResizeResetsTheDeviceWithLostThenReset)
{
    Platform::HeadlessBackend& h = FreshRun();
    TestApplication app;
    Start(app);
    app.hooks.clear();
    // Read after Start and compared relatively, because activation has already changed the count
    // by then.
    int paused = AppFramework_DX9::PauseCount();
    h.Windows().OnUserResize(app.Window(), 800, 600);
    PumpMessages();
    EXPECT_EQ(app.hooks, (Hooks{"lost", "reset"}));
    EXPECT_EQ(app.PresentParameters().BackBufferWidth, 800u);
    EXPECT_EQ(app.BackBufferDesc().Height, 600u);
    EXPECT_EQ(AppFramework_DX9::PauseCount(), paused) << "every pause of the resize is resumed";

    // A general failure is reported as a failed reset, while running out of video memory keeps its
    // own, more exact text.
    struct Case {
        HRESULT reset;
        const char* text;
    } failures[] = {{E_FAIL, "Could not reset the Direct3D device."},
                    {D3DERR_OUTOFVIDEOMEMORY, "Not enough video memory."}};
    for (const Case& c : failures) {
        Platform::HeadlessBackend& hf = FreshRun();
        TestApplication failing;
        Start(failing);
        hf.Script("Reset", {c.reset});
        hf.Windows().OnUserResize(failing.Window(), 700, 500);
        PumpMessages();
        ASSERT_EQ(hf.MessageBoxes().size(), 1u);
        EXPECT_EQ(hf.MessageBoxes()[0].text, c.text + kExit);
        EXPECT_EQ(failing.Window(), nullptr);
    }
}

TEST(AppFramework, LostDeviceSleepsPollsAndResetsBeforeTheNextFrame)
{
    // In a window, or in full screen when another program took the screen.
    for (bool fullscreen : {false, true}) {
        Platform::HeadlessBackend& h = FreshRun();
        TestApplication app;
        app.SetStartFullscreen(fullscreen);
        ASSERT_TRUE(app.Create("Kavan4_Class", "Kavan Dravimore", 640, 480));
        // The first frame is presented and the second loses the device. The polls then answer lost
        // and not reset, and after these scripted answers the calls succeed again.
        h.Script("Present", {S_OK, D3DERR_DEVICELOST});
        h.Script("TestCooperativeLevel", {D3DERR_DEVICELOST, D3DERR_DEVICENOTRESET});
        HWND w = app.Window();
        // Eight idle passes are enough for two frames, three polls and at least one frame after
        // the reset. The close is queued behind them and ends Run.
        h.ScriptIdle(8);
        h.ScriptEvent([w] { PostMessageA(w, WM_CLOSE, 0, 0); });
        EXPECT_EQ(app.Run(), 0);
        EXPECT_EQ(app.hooks, (Hooks{"created", "reset", "lost", "reset", "shutdown"})) << fullscreen;
        // The three sleeps pair with the three polls counted below: lost, ready for reset, and
        // finally OK. The reset alone does not end the waiting; a poll that succeeds does.
        EXPECT_EQ(CountCalls(h, "Sleep(100)"), 3) << "one sleep per idle pass while lost";
        EXPECT_EQ(CountCalls(h, "Device.TestCooperativeLevel() = 88760868"), 1);
        EXPECT_EQ(CountCalls(h, "Device.TestCooperativeLevel() = 88760869"), 1);
        EXPECT_EQ(CountCalls(h, "Device.TestCooperativeLevel() = 00000000"), 1);
        // Nothing is presented between the loss and the reset, and a frame follows the reset.
        const std::vector<std::string>& calls = h.Calls();
        auto lost = std::find(calls.begin(), calls.end(), "Device.Present() = 88760868");
        // The log line goes on with arguments, so it is found by its prefix.
        auto reset = std::find_if(calls.begin(), calls.end(),
                                  [](const std::string& c) { return c.rfind("Device.Reset(", 0) == 0; });
        ASSERT_NE(lost, calls.end());
        ASSERT_NE(reset, calls.end());
        EXPECT_TRUE(
            std::none_of(lost + 1, reset, [](const std::string& c) { return c.rfind("Device.Present", 0) == 0; }));
        // The search starts at the reset, so the good frame presented before the loss cannot
        // satisfy it.
        EXPECT_NE(std::find(reset, calls.end(), "Device.Present() = 00000000"), calls.end());
        EXPECT_FALSE(IsWindow(w));
    }
}

// Both cases end Run after one frame although more idle passes are scripted, and Run still returns
// 0, the same as after an ordinary close.
TEST(AppFramework, RunClosesOnARenderFailureOrAnUnexpectedCooperativeLevel)
{
    {
        Platform::HeadlessBackend& h = FreshRun();
        TestApplication app;
        app.renderResult = E_FAIL;
        ASSERT_TRUE(app.Create("Kavan4_Class", "Kavan Dravimore", 640, 480));
        h.ScriptIdle(3);
        EXPECT_EQ(app.Run(), 0);
        EXPECT_EQ(app.frames, 1);
    }
    {
        Platform::HeadlessBackend& h = FreshRun();
        TestApplication app;
        ASSERT_TRUE(app.Create("Kavan4_Class", "Kavan Dravimore", 640, 480));
        h.Script("Present", {D3DERR_DEVICELOST});
        // Neither of the two answers that mean waiting or resetting. Passed to ShowErrorMessage
        // this code gives a fatal box, but here the window closes without one.
        h.Script("TestCooperativeLevel", {D3DERR_DRIVERINTERNALERROR});
        h.ScriptIdle(4);
        EXPECT_EQ(app.Run(), 0);
        EXPECT_EQ(app.frames, 1);
        EXPECT_TRUE(h.MessageBoxes().empty()) << "the close is silent";
    }
}

// While the application is not running, the loop waits for messages and does not use idle time for
// frames, so the test scripts events and no idle passes.
TEST(AppFramework, PausedRunRendersNothingAndWaitsInGetMessage)
{
    Platform::HeadlessBackend& h = FreshRun();
    TestApplication app;
    app.SetRunning(false);
    ASSERT_TRUE(app.Create("Kavan4_Class", "Kavan Dravimore", 640, 480));
    HWND w = app.Window();
    // A message of no special meaning wakes the wait first, to show that handling a message does
    // not lead to a frame either. The close then ends the loop.
    h.ScriptEvent([w] { PostMessageA(w, WM_USER + 20, 0, 0); });
    h.ScriptEvent([w] { PostMessageA(w, WM_CLOSE, 0, 0); });
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.frames, 0);
    EXPECT_EQ(CountCalls(h, "Device.Present() = 00000000"), 0);
}

// Checks the names used when none are given, the details of the registered class, and the passing
// on of mouse moves to the device cursor.
TEST(AppFramework, WindowClassNamesAndMouseForwarding)
{
    Platform::HeadlessBackend& h = FreshRun();
    TestApplication app;
    ASSERT_TRUE(app.Create("", "", 640, 480));
    // Only the beginning of the generated name is fixed, so only that is compared.
    EXPECT_EQ(std::string(app.ClassName()).rfind("Unknown_Class_", 0), 0u);
    EXPECT_STREQ(app.Title(), "Untitled App");
    WNDCLASSEXA wc{};
    ASSERT_TRUE(GetClassInfoExA(nullptr, app.ClassName(), &wc));
    EXPECT_EQ(wc.style, UINT(CS_OWNDC | CS_HREDRAW | CS_VREDRAW));
    EXPECT_EQ(wc.cbWndExtra, 0);
    // A window class may hold a system colour index plus one in place of a real brush handle, so
    // the field is compared as a number.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(wc.hbrBackground), 16u);
    std::string name = app.ClassName();
    EXPECT_FALSE(app.RegisterWindowClass(name.c_str(), false)) << "a class is registered once";
    PumpMessages();
    h.Windows().OnMouseMove(app.Window(), 5, 6);
    PumpMessages();
    // The mouse position is relative to the client area, while the device cursor takes the screen
    // position: the window's left edge at 192 plus 5.
    EXPECT_EQ(h.Device()->CursorPosition().x, 192 + 5) << "windowed: the screen position";
}

// Checks the format names with and without their prefix, and follows the timer through its
// commands on a clock that moves only when told to.
TEST(AppFramework, FormatNamesAndTimer)
{
    EXPECT_STREQ(FormatToString(D3DFMT_A8R8G8B8, true), "D3DFMT_A8R8G8B8");
    EXPECT_STREQ(FormatToString(D3DFMT_DXT1, false), "DXT1");
    EXPECT_STREQ(FormatToString(D3DFMT_UYVY, true), "D3DFMT_UYVY");
    // The fallback text is the same fixed string even when the prefix is asked for.
    EXPECT_STREQ(FormatToString(D3DFORMAT(999), true), "Unknown format");

    Platform::HeadlessBackend& h = FreshRun();
    FrameTimer(TIMER_RESET);
    h.AdvanceClock(500000000);
    EXPECT_NEAR(FrameTimer(TIMER_GETAPPTIME), 0.5, 1e-9);
    FrameTimer(TIMER_STOP);
    h.AdvanceClock(2000000000);
    EXPECT_NEAR(FrameTimer(TIMER_GETAPPTIME), 0.5, 1e-9) << "stopped time does not count";
    // Adds a tenth of a second to the application time while the timer stays stopped, taking it
    // from 0.5 to 0.6.
    FrameTimer(TIMER_ADVANCE);
    EXPECT_NEAR(FrameTimer(TIMER_GETAPPTIME), 0.6, 1e-9);
    FrameTimer(TIMER_START);
    // Counting resumes from 0.6, so these 0.1 seconds give 0.7. The two seconds that passed while
    // stopped must not reappear after the start.
    h.AdvanceClock(100000000);
    EXPECT_NEAR(FrameTimer(TIMER_GETAPPTIME), 0.7, 1e-9);
    // An unknown command is answered with -1.
    EXPECT_EQ(FrameTimer(42), -1.0);
}

// A handler whose exception escapes, of any type, answers E_FAIL.
class ThrowingApplication : public TestApplication {
public:
    LRESULT OnCommand(HWND, UINT, WPARAM wParam, LPARAM) override
    {
        // One exception derives from std::exception and the other is a plain int, so a handler
        // that caught only the standard type would let the second one through.
        if (wParam == 1)
            throw std::runtime_error("command");
        if (wParam == 2)
            throw 7;
        return 0;
    }
};

TEST(AppFramework, AnExceptionOutOfAHandlerAnswersEFail)
{
    FreshRun();
    ThrowingApplication app;
    Start(app);
    for (WPARAM kind : {WPARAM(1), WPARAM(2)})
        EXPECT_EQ(SendMessageA(app.Window(), WM_COMMAND, kind, 0), LRESULT(E_FAIL)) << "kind " << kind;
    // After two failed commands the same window still handles an ordinary one and returns the
    // handler's own result.
    EXPECT_EQ(SendMessageA(app.Window(), WM_COMMAND, 0, 0), 0);
}

// Hands the enumeration's test straight to the application's, recording what it was given.
class CapsRecordingApplication : public TestApplication {
public:
    HRESULT CheckDeviceCaps(D3DCAPS9*, DWORD behaviour, D3DFORMAT, D3DFORMAT) override
    {
        // Keeps the flags for the test and ignores the caps and formats, so the outcome of Ask
        // depends on answer alone.
        seen = behaviour;
        return answer;
    }
    // The callback receives no application object, so one has to exist before Ask is called; the
    // test sees through seen that the call arrived there.
    static bool Ask(VertexProcessingType type)
    {
        D3DCAPS9 caps{};
        return CheckDeviceCapsCallback(&caps, type, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8);
    }
    // Starts with a value that no row expects, not even the rows expecting 0, so an override that
    // was never called would be noticed.
    DWORD seen = 0xFFFFFFFFu;
    HRESULT answer = S_OK;
};

TEST(AppFramework, TheEnumerationsCapsTestPassesBehaviourFlagsAndAcceptsNonNegativeAnswers)
{
    FreshRun();
    CapsRecordingApplication app;
    // The four known types map to the software (0x20), mixed (0x80) and hardware (0x40) flags, and
    // to hardware with pure device, 0x40 | 0x10 = 0x50. The values 4 and -1 lie outside the
    // enumeration and must give no flags, though the question is still asked.
    const std::pair<int, DWORD> types[] = {{0, 0x20}, {1, 0x80}, {2, 0x40}, {3, 0x50}, {4, 0}, {-1, 0}};
    for (const auto& t : types) {
        EXPECT_TRUE(CapsRecordingApplication::Ask(VertexProcessingType(t.first))) << t.first;
        EXPECT_EQ(app.seen, t.second) << "type " << t.first;
    }
    // The sign of the answer decides, as with SUCCEEDED: 1 is accepted although it is not S_OK,
    // and -1 is refused although it is not E_FAIL.
    const std::pair<HRESULT, bool> answers[] = {{S_OK, true}, {HRESULT(1), true}, {E_FAIL, false}, {HRESULT(-1), false}};
    for (const auto& a : answers) {
        app.answer = a.first;
        EXPECT_EQ(CapsRecordingApplication::Ask(HARDWARE_VP), a.second) << a.first;
    }
}

} // namespace
