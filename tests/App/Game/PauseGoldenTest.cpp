// The golden picture of the sample's pause screen on the egl platform, as
// the game program draws it: the Meadow, stopped, under the screen's dark
// veil, the title "Paused" in gold with its shadow, "Resume" and "Quit to
// menu" on their blended boxes and the marker left of "Resume".
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Support/Golden.h"
#include "Support/SurfacelessRenderer.h"
#include "OwnGameFolder.h"
#include "Support/TempDir.h"
#include "tools/SamplePause.h"

namespace {

uint32_t Rgb(uint32_t argb)
{
    return argb & 0xFFFFFFu;
}

uint32_t Brightness(uint32_t rgb)
{
    return (rgb >> 16 & 0xFF) + (rgb >> 8 & 0xFF) + (rgb & 0xFF);
}

// The program's frames: the menu passed on frame 1, the Meadow from frame 2,
// paused on its frame kPauseFrame, the screen from the frame after; the
// picture is the last of `frames`.
std::string Shot(const TestSupport::TempDir& dir, const std::string& name, bool pause, int frames)
{
    const std::string program = OwnGameFolder(dir);
    const std::string script = dir.Path() + "/" + name + ".txt";
    std::ofstream(script) << "1 kPadKeyConfirm\nafter Meadow\n"
                          << (pause ? std::to_string(Tools::SamplePause::kPauseFrame - 1) + " kPadPause\n" : "");
    const std::string shot = dir.Path() + "/" + name + ".png";
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 KAVAN4_PLATFORM=egl KAVAN4_WINDOWED=1 KAVAN4_FRAMES=" +
                                std::to_string(frames) + " KAVAN4_PAD_SCRIPT='" + script + "' KAVAN4_SCREENSHOT='" +
                                shot + "' XDG_RUNTIME_DIR='" + dir.Path() + "' KAVAN4_REGISTRY='" + dir.Path() +
                                "/registry.txt' '" + program + "' >'" + dir.Path() + "/" + name + ".log' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << "see " << dir.Path() << "/" << name << ".log";
    return shot;
}

} // namespace

TEST(RenderGolden, PauseScreen)
{
    TestSupport::TempDir dir;
    // The Meadow as the pause stopped it (the frame before the screen's
    // first), and ten frames of the screen later.
    const int firstOfScreen = 2 + int(Tools::SamplePause::kPauseFrame) + 1;
    std::vector<uint32_t> meadow, paused;
    uint32_t width = 0, height = 0;
    ASSERT_TRUE(TestSupport::ReadPng(Shot(dir, "meadow", false, firstOfScreen), &width, &height, &meadow));
    ASSERT_TRUE(TestSupport::ReadPng(Shot(dir, "paused", true, firstOfScreen + 10), &width, &height, &paused));
    ASSERT_EQ(width, 640u);
    ASSERT_EQ(height, 480u);
    ASSERT_EQ(meadow.size(), paused.size());
    auto at = [&](const std::vector<uint32_t>& p, uint32_t x, uint32_t y) { return Rgb(p[size_t(y) * width + x]); };
    // The veil: the stopped Meadow shows through it, darker, wherever no
    // widget stands (the ground's corners, the paving, the wall; the sky
    // above is black, which the veil tints).
    for (const auto& [x, y] : {std::pair{4u, 475u}, {635u, 475u}, {60u, 320u}, {600u, 400u}, {100u, 200u}}) {
        EXPECT_LT(Brightness(at(paused, x, y)), Brightness(at(meadow, x, y))) << x << ", " << y;
        EXPECT_GT(Brightness(at(paused, x, y)), Brightness(0x200C04u) / 2) << x << ", " << y;
    }
    // The items' boxes: 256 wide from x 192, centred at 52% and 62% of the
    // height; the marker 10 pixels left of "Resume" only, beside its text.
    const uint32_t resumeY = uint32_t(0.52f * 480), quitY = uint32_t(0.62f * 480);
    auto markerRow = [&](uint32_t y) {
        size_t lit = 0;
        for (uint32_t x = 192 - 10; x < 192; ++x)
            for (uint32_t dy = 0; dy < 16; ++dy)
                lit += (at(paused, x, y - 8 + dy) & 0xC0C0C0u) == 0xC0C0C0u;
        return lit;
    };
    EXPECT_GT(markerRow(resumeY), 0u);
    EXPECT_EQ(markerRow(quitY), 0u);
    EXPECT_GOLDEN("RenderGolden.PauseScreen", width, height, paused, GameGolden::RendererName());
}
