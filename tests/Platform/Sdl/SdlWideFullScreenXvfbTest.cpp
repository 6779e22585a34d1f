// The game in full screen on a wide display (1280 x 800) without a window
// manager, as a user may start it: the display keeps its one mode, the game
// draws its 640 x 480 picture (the registry's resolution, which that display
// does not list) and the picture is shown as large as fits with its shape
// kept, between black bars at the sides. Run under xvfb-run with a
// 1280 x 800 screen.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <cstdint>
#include <vector>

#include "Platform/Sdl/SdlDirect3D.h"
#include "ShownPicture.h"
#include "tools/SampleFrontEnd.h"
#include "WatchedGame.h"

namespace {

using Tools::SampleFrontEnd;
using WindowTest::FocusIs;
using WindowTest::TopIs;
using WindowTest::WatchedGame;

bool Near(uint32_t actual, uint32_t expected)
{
    for (int shift : {0, 8, 16}) {
        const int a = int((actual >> shift) & 0xFF), e = int((expected >> shift) & 0xFF);
        if (a - e > 3 || e - a > 3)
            return false;
    }
    return true;
}

class SdlWideFullScreen : public WindowTest::SampleGameTest<> {};

TEST_F(SdlWideFullScreen, TheMenuKeepsItsShapeBetweenBlackBars)
{
    SDL_DisplayMode desktop{};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
    ASSERT_EQ(desktop.w, 1280) << "run on a 1280 x 800 screen";
    ASSERT_EQ(desktop.h, 800);

    WatchedGame game;
    ASSERT_TRUE(game.Create("Kavan4_Class", "Kavan Dravimore", 640, 480));
    SDL_Window* window = m_sdl.WindowOf(game.Window());
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(game.IsWindowed());

    // The picture's place on the display: 1066 x 800 from x 107.
    constexpr int kLeft = 107, kRight = 107 + 1066;
    constexpr uint32_t kBlack = 0x000000u, kMenuGround = 0x14283Cu;
    const struct {
        const char* what;
        int x, y;
        uint32_t colour;
    } probes[] = {
        {"the left bar", 20, 400, kBlack},
        {"the left bar at the picture's edge", kLeft - 3, 20, kBlack},
        {"the right bar", 1260, 400, kBlack},
        {"the right bar at the picture's edge", kRight + 3, 780, kBlack},
        {"the menu's top left", kLeft + 6, 6, kMenuGround},
        {"the menu's bottom right", kRight - 6, 794, kMenuGround},
        {"the menu's left edge, halfway down", kLeft + 6, 400, kMenuGround},
    };
    std::vector<uint32_t> seen;
    RECT client{};
    int menuFrames = 0, width = 0, height = 0;
    bool matched = false;
    const Uint32 started = SDL_GetTicks();
    game.afterFrame = [&] {
        const bool timedOut = SDL_GetTicks() - started > 120000u;
        if (!timedOut && !(TopIs("Begin") && FocusIs(SampleFrontEnd::kStart)))
            return;
        // The X server shows a new full screen some frames after the present.
        if (!timedOut && ++menuFrames % 10 != 0)
            return;
        GetClientRect(game.Window(), &client);
        SDL_GetWindowSize(window, &width, &height);
        if (width == 1280 && height == 800)
            seen = WindowTest::ShownPicture(window, width, height);
        matched = !seen.empty();
        for (const auto& p : probes)
            matched = matched && Near(seen[size_t(p.y) * 1280 + size_t(p.x)], p.colour);
        if (matched || timedOut)
            game.Close();
    };
    game.Play();

    EXPECT_EQ(client.right - client.left, 640) << "the game draws the registry's 640 x 480";
    EXPECT_EQ(client.bottom - client.top, 480);
    EXPECT_EQ(width, 1280) << "the window covers the display";
    EXPECT_EQ(height, 800);
    ASSERT_EQ(seen.size(), size_t(1280) * 800) << "the display was never read";
    for (const auto& p : probes)
        EXPECT_TRUE(Near(seen[size_t(p.y) * 1280 + size_t(p.x)], p.colour))
            << p.what << " at " << p.x << "," << p.y << ": " << std::hex << seen[size_t(p.y) * 1280 + size_t(p.x)];
}

// The picture sizes a full screen can show, beside the display's own modes.
TEST(SdlPictureSizes, TheFourByThreeSizesThatFitTheDesktopAreModes)
{
    const D3DDISPLAYMODE desktop{1280, 800, 60, D3DFMT_X8R8G8B8};
    const struct {
        const char* what;
        D3DDISPLAYMODE desktop;
        std::vector<D3DDISPLAYMODE> listed;
        std::vector<std::pair<UINT, UINT>> added;
    } cases[] = {
        {"a wide display of one mode", desktop, {desktop}, {{640, 480}, {800, 600}, {1024, 768}}},
        {"sizes it lists at any rate stay as listed", desktop,
         {desktop, {800, 600, 75, D3DFMT_X8R8G8B8}}, {{640, 480}, {1024, 768}}},
        {"a large desktop", {1920, 1200, 60, D3DFMT_X8R8G8B8}, {},
         {{640, 480}, {800, 600}, {1024, 768}, {1152, 864}, {1280, 960}, {1400, 1050}, {1600, 1200}}},
        {"a desktop below 640 x 480", {600, 400, 60, D3DFMT_X8R8G8B8}, {}, {}},
        {"a desktop of no format", {1280, 800, 60, D3DFMT_UNKNOWN}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Platform::AdapterDescription adapter;
        adapter.desktop = c.desktop;
        adapter.modes = c.listed;
        Platform::AddPictureSizes(adapter);
        ASSERT_EQ(adapter.modes.size(), c.listed.size() + c.added.size());
        for (size_t i = 0; i < c.added.size(); ++i) {
            const D3DDISPLAYMODE& mode = adapter.modes[c.listed.size() + i];
            EXPECT_EQ(mode.Width, c.added[i].first);
            EXPECT_EQ(mode.Height, c.added[i].second);
            EXPECT_EQ(mode.RefreshRate, c.desktop.RefreshRate);
            EXPECT_EQ(mode.Format, c.desktop.Format);
        }
    }
}

} // namespace
