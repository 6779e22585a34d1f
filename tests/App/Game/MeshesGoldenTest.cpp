// The golden picture of the sample level as the game program draws it on
// the egl platform at frame 100 (a scripted clock, so the same frame every
// run), seen from the player's eye at its start: the meshes through the
// material manager, the fountain and the glass pane behind it through the
// sorter, and the skinned figure halfway through its sway.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/Egl/EglBackend.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/OpenGL/GlDevice.h"
#include "Support/Golden.h"
#include "Support/SurfacelessRenderer.h"
#include "OwnGameFolder.h"
#include "Support/TempDir.h"

using GameGolden::RendererName;

TEST(RenderGolden, Meshes)
{
    TestSupport::TempDir dir;
    const std::string shot = dir.Path() + "/meshes.png";
    // The menu is passed by one select as soon as it reads the pad; the
    // Meadow then starts a frame later than it did without a menu, which
    // moves only its figure's sway a little at frame 100.
    const std::string program = OwnGameFolder(dir);
    const std::string passMenu = program.substr(0, program.rfind('/')) + "/Data/PadScripts/PassMenu.txt";
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 KAVAN4_PLATFORM=egl KAVAN4_WINDOWED=1 KAVAN4_FRAMES=100 "
                                "KAVAN4_PAD_SCRIPT='" + passMenu + "' "
                                "KAVAN4_SCREENSHOT='" + shot + "' XDG_RUNTIME_DIR='" + dir.Path() +
                                "' KAVAN4_REGISTRY='" + dir.Path() + "/registry.txt' '" + program + "' >'" +
                                dir.Path() + "/run.log' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "see " << dir.Path() << "/run.log";
    uint32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(TestSupport::ReadPng(shot, &width, &height, &pixels));
    ASSERT_EQ(width, 640u);
    ASSERT_EQ(height, 480u);
    // The figure's chest (the flame texture, lit) stands right of the middle,
    // between the two lanterns.
    size_t orange = 0;
    for (uint32_t y = 220; y < 290; ++y)
        for (uint32_t x = 245; x < 300; ++x) {
            const uint32_t argb = pixels[y * 640 + x];
            orange += (argb >> 16 & 0xFF) > 200 && (argb >> 8 & 0xFF) > 90 && (argb >> 8 & 0xFF) < 160 && (argb & 0xFF) < 40;
        }
    EXPECT_GT(orange, 300u);
    EXPECT_GOLDEN("RenderGolden.Meshes", width, height, pixels, RendererName());
}
