// The SDL backend on a real (virtual) display: run under xvfb-run.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "App/AppFramework_DX9.h"
#include "App/Video/VideoPlayer_DX9.h"
#include "App/Video/VideoTestParts.h"
#include "Engine/Core/Memory/EngineAllocator.h"
#include "Engine/Core/Memory/SmallBlockAllocator.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Support/TempDir.h"
#include "tools/Video/AviWriter.h"
#include "Platform/Sdl/SdlBackend.h"
#include "Platform/Win32/RegistryStore.h"
#include "Platform/Sdl/SdlDevice.h"
#include "Platform/Win32/Win32.h"
#include "Support/Golden.h"
#include "Support/ScopedEnvironment.h"
#include "Support/TempDir.h"

namespace {

// The window tests need a display: without one the program stops before the
// first test, after the backend's one-line reason.
class DisplayCheck : public testing::Environment {
public:
    void SetUp() override
    {
        Platform::SdlBackend sdl;
        if (!sdl.VideoAvailable()) {
            std::fflush(stdout);
            std::exit(1);
        }
    }
};

testing::Environment* const g_displayCheck = testing::AddGlobalTestEnvironment(new DisplayCheck);

// The SDL backend installed, reading a registry file of its own.
class SdlWindow : public testing::Test {
protected:
    void SetUp() override
    {
        m_environment.Set("KAVAN4_REGISTRY", (m_dir / "registry.txt").c_str());
        Platform::Install(&m_sdl);
        ASSERT_TRUE(m_sdl.VideoAvailable());
        AppFramework_DX9::ResetProcessState();
    }
    void TearDown() override { Platform::Install(nullptr); }

    TestSupport::TempDir m_dir;
    TestSupport::ScopedEnvironment m_environment;
    Platform::SdlBackend m_sdl;
};

class ClearApplication : public AppFramework_DX9 {
public:
    ClearApplication()
        : AppFramework_DX9(nullptr)
    {
        m_enumeration->m_minColorChannelBits = 8;
        m_enumeration->m_minAlphaChannelBits = 8;
        m_enumeration->m_minDepthBits = 16;
        m_enumeration->m_minStencilBits = 4;
        m_enumeration->m_usesDepthBuffer = true;
        m_running = true;
    }
    HRESULT OnDeviceCreated() override { return hooks.push_back("created"), S_OK; }
    HRESULT OnDeviceReset() override { return hooks.push_back("reset"), S_OK; }
    HRESULT OnDeviceLost() override { return hooks.push_back("lost"), S_OK; }
    HRESULT OnDeviceDestroyed() override { return hooks.push_back("destroyed"), S_OK; }
    float GetGamma() override { return 1.0f; }
    void GetPreferredResolution(int* width, int* height) override
    {
        *width = 1024;
        *height = 768;
    }
    void SetStartFullscreen(bool on) { m_startFullscreen = on; }

    // One frame as the game draws it: a scene with a clear, then the present.
    HRESULT Frame(D3DCOLOR colour)
    {
        IDirect3DDevice9* d = Device();
        d->BeginScene();
        d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, colour, 1.0f, 0);
        d->EndScene();
        return d->Present(nullptr, nullptr, nullptr, nullptr);
    }

    std::vector<std::string> hooks;
};

// Takes and dispatches window messages for up to `ms` or until `done`.
template <class Done>
void PumpUntil(int ms, Done done)
{
    for (int waited = 0; waited < ms && !done(); waited += 10) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message != WM_QUIT) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        SDL_Delay(10);
    }
}

// What the display shows at a point of the window (a one-pixel screenshot).
DWORD ScreenPixel(SDL_Window* window, int x, int y)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return 0;
    // Read what the X server holds for the window, wherever it has placed it
    // (right after a mode switch its position on the root can lag behind).
    Display* display = info.info.x11.display;
    XSync(display, False);
    XImage* image = XGetImage(display, info.info.x11.window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return 0;
    DWORD pixel = DWORD(XGetPixel(image, 0, 0)) & 0xFFFFFFu;
    XDestroyImage(image);
    return pixel;
}

bool IsNear(DWORD actual, DWORD expected)
{
    for (int shift : {0, 8, 16}) {
        int a = int((actual >> shift) & 0xFF), e = int((expected >> shift) & 0xFF);
        if (a - e > 2 || e - a > 2)
            return false;
    }
    return true;
}

void ExpectColour(DWORD actual, DWORD expected)
{
    for (int shift : {0, 8, 16}) {
        int a = int((actual >> shift) & 0xFF), e = int((expected >> shift) & 0xFF);
        EXPECT_NEAR(a, e, 2) << std::hex << "pixel " << actual << " expected " << expected;
    }
}

// The X server shows presented frames (and mode switches) some time after the
// present, later still on a loaded machine: keep drawing until the screen shows
// the colour at that point or three seconds pass, then give what it shows.
DWORD ShownPixel(ClearApplication& app, SDL_Window* window, int x, int y, D3DCOLOR colour)
{
    DWORD pixel = 0;
    for (int waited = 0; waited < 3000; waited += 10) {
        app.Frame(colour);
        pixel = ScreenPixel(window, x, y);
        if (IsNear(pixel, colour))
            break;
        PumpUntil(10, [] { return false; });
    }
    return pixel;
}

TEST_F(SdlWindow, ClearsPresentsAndResizesThroughTheLostResetCycle)
{
    // The last frame presented is kept as a screenshot when the device goes.
    TestSupport::TempDir shots;
    TestSupport::ScopedEnvironment environment;
    environment.Set("KAVAN4_SCREENSHOT", (shots / "sdl.png").c_str());
    {
        ClearApplication app;
        ASSERT_TRUE(app.Create("KavanSdlTest", "Kavan SDL test", 640, 480));
        PumpUntil(3000, [&] { return app.Device() != nullptr; });
        ASSERT_NE(app.Device(), nullptr);
        EXPECT_EQ(app.hooks, (std::vector<std::string>{"created", "reset"}));
        auto* device = dynamic_cast<Platform::SdlDevice*>(app.Device());
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(app.BackBufferDesc().Width, 640u);
        EXPECT_EQ(app.BackBufferDesc().Height, 480u);
        int w = 0, h = 0;
        SDL_GetWindowSize(device->Window(), &w, &h);
        EXPECT_EQ(w, 640);
        EXPECT_EQ(h, 480);

        const D3DCOLOR blue = D3DCOLOR_XRGB(0x33, 0x66, 0xCC);
        ASSERT_EQ(app.Frame(blue), D3D_OK);
        ExpectColour(ShownPixel(app, device->Window(), 320, 240, blue), blue);
        ExpectColour(ShownPixel(app, device->Window(), 639, 479, blue), blue);
        DWORD pixel = 0;

        // A clear limited to a rectangle (top-left origin) leaves the rest.
        IDirect3DDevice9* d = app.Device();
        d->BeginScene();
        d->Clear(0, nullptr, D3DCLEAR_TARGET, blue, 1.0f, 0);
        D3DRECT corner{0, 0, 10, 10};
        d->Clear(1, &corner, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0xFF, 0, 0), 1.0f, 0);
        d->EndScene();
        ASSERT_TRUE(device->ReadPixel(5, 5, false, &pixel));
        ExpectColour(pixel, D3DCOLOR_XRGB(0xFF, 0, 0));
        ASSERT_TRUE(device->ReadPixel(5, 470, false, &pixel));
        ExpectColour(pixel, blue);
        d->Present(nullptr, nullptr, nullptr, nullptr);

        // The user drags the window larger: the device is reset to the new size.
        SDL_SetWindowSize(device->Window(), 800, 600);
        PumpUntil(3000, [&] { return app.hooks.size() >= 4; });
        EXPECT_EQ(app.hooks, (std::vector<std::string>{"created", "reset", "lost", "reset"}));
        EXPECT_EQ(app.BackBufferDesc().Width, 800u);
        EXPECT_EQ(app.BackBufferDesc().Height, 600u);
        const D3DCOLOR green = D3DCOLOR_XRGB(0x20, 0xC0, 0x40);
        ASSERT_EQ(app.Frame(green), D3D_OK);
        ASSERT_EQ(app.Frame(green), D3D_OK);
        ExpectColour(ShownPixel(app, device->Window(), 790, 590, green), green);
        ExpectColour(ShownPixel(app, device->Window(), 0, 0, green), green);

        SendMessageA(app.Window(), WM_CLOSE, 0, 0);
        EXPECT_EQ(app.Window(), nullptr);
    }
    uint32_t w = 0, h = 0;
    std::vector<uint32_t> shot;
    ASSERT_TRUE(TestSupport::ReadPng(shots / "sdl.png", &w, &h, &shot));
    EXPECT_EQ(w, 800u);
    EXPECT_EQ(h, 600u);
    ExpectColour(shot[size_t(300) * 800 + 400], D3DCOLOR_XRGB(0x20, 0xC0, 0x40));
}

TEST_F(SdlWindow, FullscreenCoversTheDisplayScalesASmallerPictureAndGoesBackToAWindow)
{
    {
        ClearApplication app;
        app.SetStartFullscreen(true);
        ASSERT_TRUE(app.Create("KavanSdlFullscreen", "Kavan SDL full screen", 640, 480));
        PumpUntil(3000, [&] { return app.Device() != nullptr; });
        ASSERT_NE(app.Device(), nullptr);
        EXPECT_FALSE(app.IsWindowed());
        auto* device = dynamic_cast<Platform::SdlDevice*>(app.Device());
        ASSERT_NE(device, nullptr);
        EXPECT_TRUE(SDL_GetWindowFlags(device->Window()) & SDL_WINDOW_FULLSCREEN);
        int w = 0, h = 0;
        PumpUntil(3000, [&] {
            SDL_GetWindowSize(device->Window(), &w, &h);
            return w == 1024 && h == 768;
        });
        SDL_GetWindowSize(device->Window(), &w, &h);
        EXPECT_EQ(w, 1024);
        EXPECT_EQ(h, 768);
        const D3DCOLOR red = D3DCOLOR_XRGB(0xC0, 0x30, 0x30);
        // The drawable follows a mode switch one frame late, as a flip chain would.
        ASSERT_EQ(app.Frame(red), D3D_OK);
        ASSERT_EQ(app.Frame(red), D3D_OK);
        // Drawn at the full-screen size. The GL drawable takes the new size
        // only once the X server has configured the window, which a loaded
        // machine delays by a few frames: draw until it does (five seconds).
        IDirect3DDevice9* d = app.Device();
        DWORD pixel = 0;
        for (int waited = 0; waited < 5000 && !IsNear(pixel, red); waited += 10) {
            d->BeginScene();
            d->Clear(0, nullptr, D3DCLEAR_TARGET, red, 1.0f, 0);
            d->EndScene();
            device->ReadPixel(1000, 700, false, &pixel);
            d->Present(nullptr, nullptr, nullptr, nullptr);
            PumpUntil(10, [] { return false; });
        }
        ExpectColour(pixel, red);

        // A smaller picture in full screen: the display keeps its mode and the
        // picture is scaled to it (4:3 on the 4:3 display: all of it), where a
        // mode the display cannot take once left it in a corner. The client
        // keeps the picture's size, which the game's view is made for.
        D3DPRESENT_PARAMETERS small = app.PresentParameters();
        small.BackBufferWidth = 640;
        small.BackBufferHeight = 480;
        ASSERT_EQ(device->Reset(&small), D3D_OK);
        EXPECT_TRUE(SDL_GetWindowFlags(device->Window()) & SDL_WINDOW_FULLSCREEN);
        RECT client{};
        GetClientRect(app.Window(), &client);
        EXPECT_EQ(client.right - client.left, 640);
        EXPECT_EQ(client.bottom - client.top, 480);
        const D3DCOLOR blue = D3DCOLOR_XRGB(0x30, 0x50, 0xC0);
        ExpectColour(ShownPixel(app, device->Window(), 1000, 700, blue), blue);
        ExpectColour(ShownPixel(app, device->Window(), 20, 20, blue), blue);

        // Back to a window: a reset with windowed parameters leaves full screen.
        D3DPRESENT_PARAMETERS p = app.PresentParameters();
        p.Windowed = TRUE;
        p.BackBufferWidth = 640;
        p.BackBufferHeight = 480;
        p.FullScreen_RefreshRateInHz = 0;
        ASSERT_EQ(device->Reset(&p), D3D_OK);
        EXPECT_FALSE(SDL_GetWindowFlags(device->Window()) & SDL_WINDOW_FULLSCREEN);
        SendMessageA(app.Window(), WM_CLOSE, 0, 0);
    }
}

// Without a display SDL would settle for a driver that shows nothing.
TEST(SdlBackend, DriversThatShowNothingServeOnlyWhenAskedFor)
{
    TestSupport::ScopedEnvironment environment;
    environment.Set("DISPLAY", nullptr);
    environment.Set("WAYLAND_DISPLAY", nullptr);
    environment.Set("SDL_VIDEODRIVER", nullptr);
    {
        Platform::SdlBackend sdl;
        // A console driver may still find a screen; the fallbacks may not.
        if (sdl.VideoAvailable()) {
            EXPECT_STRCASENE(SDL_GetCurrentVideoDriver(), "offscreen");
            EXPECT_STRCASENE(SDL_GetCurrentVideoDriver(), "dummy");
        }
    }
    for (const char* asked : {"dummy", "x11,Offscreen"}) {
        environment.Set("SDL_VIDEODRIVER", asked);
        Platform::SdlBackend sdl;
        EXPECT_TRUE(sdl.VideoAvailable()) << asked;
    }
}

TEST(SdlBackend, ScanCodesMapToTheProgramsVirtualKeys)
{
    EXPECT_EQ(Platform::VirtualKeyFromScancode(SDL_SCANCODE_SPACE), VK_SPACE);
    EXPECT_EQ(Platform::VirtualKeyFromScancode(SDL_SCANCODE_ESCAPE), VK_ESCAPE);
    EXPECT_EQ(Platform::VirtualKeyFromScancode(SDL_SCANCODE_RETURN), VK_RETURN);
    EXPECT_EQ(Platform::VirtualKeyFromScancode(SDL_SCANCODE_TAB), VK_TAB);
    EXPECT_EQ(Platform::VirtualKeyFromScancode(SDL_SCANCODE_BACKSPACE), VK_BACK);
    EXPECT_EQ(Platform::VirtualKeyFromScancode(SDL_SCANCODE_DELETE), VK_DELETE);
    EXPECT_EQ(Platform::VirtualKeyFromScancode(SDL_SCANCODE_LEFT), VK_LEFT);
    EXPECT_EQ(Platform::VirtualKeyFromScancode(SDL_SCANCODE_DOWN), VK_DOWN);
    EXPECT_EQ(Platform::VirtualKeyFromScancode(SDL_SCANCODE_SCROLLLOCK), VK_SCROLL);
    EXPECT_EQ(Platform::VirtualKeyFromScancode(SDL_SCANCODE_X), WORD('X'));
    EXPECT_EQ(Platform::VirtualKeyFromScancode(SDL_SCANCODE_F2), VK_F2);
    EXPECT_EQ(Platform::VirtualKeyFromScancode(SDL_SCANCODE_RALT), VK_MENU);
}

class VideoApplication : public ClearApplication {
public:
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        LRESULT result = 0;
        if (player && player->RouteMessage(message, wParam, lParam, &result))
            return result;
        return ClearApplication::HandleMessage(window, message, wParam, lParam);
    }
    VideoPlayer_DX9* player = nullptr;
};

TEST(SdlBackend, AVideoIsDrawnInTheWindowFromItsStreamingThread)
{
    TestSupport::TempDir folder;
    Tools::AviSpec spec;
    spec.frames = 25;
    std::filesystem::create_directories(folder / "Data/Video");
    ASSERT_TRUE(Tools::WriteAvi(folder / "Data/Video/Intro.avi", spec));
    Platform::SdlBackend sdl;
    Platform::Install(&sdl);
    ASSERT_TRUE(sdl.VideoAvailable()) << "no display: run under xvfb-run";
    sdl.Registry().SetValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orvanne\\Kavan4\\1.0", "Installed From",
                            (folder.Path() + "/").c_str());
    AppFramework_DX9::ResetProcessState();
    {
        VideoApplication app;
        ASSERT_TRUE(app.Create("KavanSdlVideo", "Kavan SDL video", 640, 480));
        PumpUntil(3000, [&] { return app.Device() != nullptr; });
        ASSERT_NE(app.Device(), nullptr);
        auto* device = dynamic_cast<Platform::SdlDevice*>(app.Device());
        ASSERT_NE(device, nullptr);
        const D3DCOLOR black = D3DCOLOR_XRGB(0, 0, 0);
        ExpectColour(ShownPixel(app, device->Window(), 160, 120, black), black);

        VideoTestParts parts;
        SetEnginePartFactory(&parts);
        Win32DX8_Engine engine;
        ASSERT_TRUE(engine.Init(app.Window(), AppFramework_DX9::Direct3D()));
        // The engine's start puts the small-block allocator under the strings;
        // this test process keeps the one it had.
        SetEngineAllocator(GetSmallBlockAllocator());
        UninstallSmallBlockAllocator();
        engine.InitDeviceObjects(app.Device());
        engine.SetScreenSize(640, 480);
        auto* player = new VideoPlayer_DX9(&app);
        app.player = player;
        player->InitDeviceObjects();

        int paused = AppFramework_DX9::PauseCount();
        player->Play("Movies\\Intro.bik", 1.0f);
        ASSERT_TRUE(player->EventsEnabled()) << player->SecondaryPath();
        EXPECT_EQ(AppFramework_DX9::PauseCount(), paused + 1);
        // The picture's top-left quadrant fills the window's top-left quarter:
        // while the video plays the screen shows one of its frames there.
        bool shown = false;
        for (int waited = 0; waited < 5000 && player->EventsEnabled() && !shown; waited += 10) {
            DWORD pixel = ScreenPixel(device->Window(), 160, 120);
            for (int f = 0; f < spec.frames && !shown; ++f) {
                DWORD want = Tools::AviPatternColour(f, 16, 12, spec.width, spec.height);
                bool near = true;
                for (int shift : {0, 8, 16})
                    near = near && std::abs(int((pixel >> shift) & 0xFF) - int((want >> shift) & 0xFF)) <= 24;
                shown = near;
            }
            PumpUntil(10, [] { return false; });
        }
        EXPECT_TRUE(shown) << "no frame of the video reached the window";
        PumpUntil(5000, [&] { return !player->EventsEnabled(); });
        EXPECT_FALSE(player->EventsEnabled()) << "the video ends by itself";
        EXPECT_EQ(AppFramework_DX9::PauseCount(), paused) << "and the game renders again";
        EXPECT_GE(parts.drawing->Drawn().size(), size_t(spec.frames / 2));

        // The game draws again from its own thread.
        const D3DCOLOR green = D3DCOLOR_XRGB(0x20, 0xC0, 0x40);
        ExpectColour(ShownPixel(app, device->Window(), 160, 120, green), green);
        app.player = nullptr;
        delete player;
        engine.Shutdown();
        SetEnginePartFactory(nullptr);
        SendMessageA(app.Window(), WM_CLOSE, 0, 0);
    }
    Platform::Install(nullptr);
}

} // namespace
