// The golden pictures of the sample's front end on the egl platform. The
// menu, as the game program draws it, after the pad moved the focus down to
// "Versus": the root's dark blue ground and its emblem, the title in gold
// with its shadow, the four items on their blended boxes and the marker
// ('>', its glyph's edges blended) left of "Versus". The Meadow's loading
// screen, as the running game presents it last while the Meadow loads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "App/Input/PadScript.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Screen/LoadingScreen.h"
#include "GameFixture.h"
#include "Platform/Egl/EglBackend.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/OpenGL/GlDevice.h"
#include "Shared/World/Core/Game/Level.h"
#include "Support/Golden.h"
#include "Support/SurfacelessRenderer.h"
#include "OwnGameFolder.h"
#include "Support/TempDir.h"

namespace {

using GameGolden::RendererName;

uint32_t Rgb(uint32_t argb)
{
    return argb & 0xFFFFFFu;
}

} // namespace

TEST(RenderGolden, FrontEnd)
{
    TestSupport::TempDir dir;
    const std::string program = OwnGameFolder(dir);
    const std::string shot = dir.Path() + "/menu.png";
    std::ofstream(dir.Path() + "/down.txt") << "# the focus down to \"Versus\"\n10 kPadKeyDown\n";
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 KAVAN4_PLATFORM=egl KAVAN4_WINDOWED=1 KAVAN4_FRAMES=20 "
                                "KAVAN4_PAD_SCRIPT='" + dir.Path() + "/down.txt' "
                                "KAVAN4_SCREENSHOT='" + shot + "' XDG_RUNTIME_DIR='" + dir.Path() +
                                "' KAVAN4_REGISTRY='" + dir.Path() + "/registry.txt' '" + program + "' >'" +
                                dir.Path() + "/run.log' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "see " << dir.Path() << "/run.log";
    uint32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(TestSupport::ReadPng(shot, &width, &height, &pixels));
    ASSERT_EQ(width, 640u);
    ASSERT_EQ(height, 480u);
    auto at = [&](uint32_t x, uint32_t y) { return Rgb(pixels[size_t(y) * width + x]); };
    EXPECT_EQ(at(4, 4), 0x14283Cu) << "the root's colour";
    // The emblem (128 x 48) at its size in the middle: its left diamond 18
    // texels in from its left edge, its ground between the initials.
    EXPECT_EQ(at(256 + 18, 240), 0xF0C040u) << "the emblem's left diamond";
    EXPECT_EQ(at(256 + 40, 240), 0x203850u) << "the emblem's ground";
    // The items' boxes: 256 x 34 from x 192, centred at 60%, 68.5%, 77% and 85.5% of the height.
    const uint32_t startY = uint32_t(0.6f * 480), versusY = uint32_t(0.685f * 480), loadY = uint32_t(0.77f * 480),
                   quitY = uint32_t(0.855f * 480);
    EXPECT_NE(at(200, startY), 0x14283Cu) << "Start's box";
    EXPECT_NE(at(200, loadY), 0x14283Cu) << "Load's box";
    EXPECT_NE(at(200, versusY), 0x14283Cu) << "Versus' box";
    EXPECT_NE(at(200, quitY), 0x14283Cu) << "Quit's box";
    // The marker stands 10 pixels left of the focused box only, beside its text.
    auto markerRow = [&](uint32_t y) {
        size_t lit = 0;
        for (uint32_t x = 192 - 10; x < 192; ++x)
            for (uint32_t dy = 0; dy < 16; ++dy)
                lit += (at(x, y - 8 + dy) & 0xC0C0C0u) == 0xC0C0C0u;
        return lit;
    };
    EXPECT_GT(markerRow(versusY), 0u);
    EXPECT_EQ(markerRow(startY), 0u);
    EXPECT_EQ(markerRow(loadY), 0u);
    EXPECT_EQ(markerRow(quitY), 0u);
    EXPECT_GOLDEN("RenderGolden.FrontEnd", width, height, pixels, RendererName());
}

namespace {

// The running game on the egl platform: its device draws with OpenGL.
class FrontEndGolden : public GameFixture {
protected:
    Platform::HeadlessBackend& Backend() override
    {
        Platform::Install(&m_egl);
        AppFramework_DX9::ResetProcessState();
        GameSettings::ResetCaches();
        return m_egl;
    }
    void Customise() override { passMenu = false; }
    void TearDown() override
    {
        if (GetPadScript() == &m_script)
            InstallPadScript(nullptr);
        GameFixture::TearDown();
        Platform::UseHeadless();
    }

    Platform::EglBackend m_egl;
    PadScript m_script;
};

} // namespace

// The menu in a window of 1024 x 768 (the configurator's resolution, which
// a window is made at), the focus moved down to "Versus": the
// title, the emblem, the items' texts and the marker are 1.6 times their
// size at 640 x 480, as the items' boxes are, and the marker stands beside
// the middle of "Versus".
TEST_F(FrontEndGolden, TheMenuScalesWithItsWindow)
{
    windowWidth = 1024;
    windowHeight = 768;
    h->Registry().SetValue(HKEY_CURRENT_USER, Platform::kKavanRegistryKey, "Resolution", "1024 x 768");
    GameSettings::ResetCaches();
    ASSERT_TRUE(m_script.Parse("10 kPadKeyDown\n", nullptr));
    InstallPadScript(&m_script);
    Start();
    Frame(20);
    auto* device = static_cast<Platform::GlDevice*>(app->Device());
    std::vector<uint32_t> pixels = device->ReadBackBuffer();
    ASSERT_EQ(pixels.size(), size_t(1024) * 768);
    for (uint32_t& pixel : pixels)
        pixel |= 0xFF000000u;
    auto at = [&](uint32_t x, uint32_t y) { return Rgb(pixels[size_t(y) * 1024 + x]); };
    // The emblem (128 x 48 at 640 x 480) 204.8 x 76.8 in the middle: its
    // left diamond 18 x 1.6 texels in from its left edge, its ground
    // between the initials 40 x 1.6 in.
    const uint32_t emblemLeft = 512 - 102;
    EXPECT_EQ(at(emblemLeft + 29, 384), 0xF0C040u) << "the emblem's left diamond";
    EXPECT_EQ(at(emblemLeft + 64, 384), 0x203850u) << "the emblem's ground";
    EXPECT_NE(at(emblemLeft - 4, 384), 0xF0C040u) << "the emblem no wider";
    // The title's glyphs: as tall as 2.5 x 1.6 times the font's line, gold,
    // between 12% and 24% of the height (18% its middle).
    int titleRows = 0;
    for (uint32_t y = uint32_t(0.12f * 768); y < uint32_t(0.24f * 768); ++y) {
        bool gold = false;
        for (uint32_t x = 300; x < 724 && !gold; ++x)
            gold = (at(x, y) >> 16) > 0x90u && (at(x, y) & 0xFFu) < 0x80u;
        titleRows += gold;
    }
    EXPECT_GT(titleRows, 30) << "the title's letters at 1.6 times their height";
    // The marker: 16 pixels left of the "Versus" box (from x 307), beside
    // the middle of its text.
    const uint32_t boxLeft = 307, versusY = uint32_t(0.685f * 768);
    size_t marker = 0, above = 0;
    for (uint32_t x = boxLeft - 16; x < boxLeft; ++x)
        for (uint32_t dy = 0; dy < 12; ++dy) {
            marker += (at(x, versusY - 6 + dy) & 0xC0C0C0u) == 0xC0C0C0u;
            above += (at(x, versusY - 27 + dy) & 0xC0C0C0u) == 0xC0C0C0u;
        }
    EXPECT_GT(marker, 5u) << "the marker beside the middle of \"Versus\"";
    EXPECT_EQ(above, 0u) << "nothing at the box's top corner";
    EXPECT_GOLDEN("RenderGolden.FrontEndLarge", 1024, 768, pixels, device->Renderer());
}

TEST_F(FrontEndGolden, LoadingScreen)
{
    ASSERT_TRUE(m_script.Parse("1 kPadKeyConfirm\n", nullptr));
    InstallPadScript(&m_script);
    Start();
    Frame(2);
    ASSERT_NE(g_game->GetTopLevel(), nullptr);
    ASSERT_TRUE(PadScript::NamesLevel("Begin", g_game->GetTopLevel()->GetName())) << "the Meadow is asked for";
    // The next frame's update alone: the Meadow loads behind its loading
    // screen, which stays in the back buffer, as last presented.
    h->AdvanceClock(16666667);
    g_game->Tick();
    ASSERT_TRUE(PadScript::NamesLevel("Meadow", g_game->GetTopLevel()->GetName()));
    KavanGame* game = KavanGame::Get();
    ASSERT_GE(game->LoadingRedraws(), 1);
    auto* device = static_cast<Platform::GlDevice*>(app->Device());
    std::vector<uint32_t> pixels = device->ReadBackBuffer();
    for (uint32_t& pixel : pixels)
        pixel |= 0xFF000000u;
    ASSERT_EQ(pixels.size(), size_t(640) * 480);
    // The picture, scaled to the screen: the meadow's green low in the middle.
    EXPECT_EQ(Rgb(pixels[size_t(440) * 640 + 320]), 0x305020u);
    // The renderer is the device's own: a surfaceless probe would leave the
    // headless platform current, where the tear-down's close would not find
    // the game's window (and the game would never be deleted).
    EXPECT_GOLDEN("RenderGolden.LoadingScreen", 640, 480, pixels, device->Renderer());
}
