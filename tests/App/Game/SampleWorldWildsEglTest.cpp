// The Wilds drawn: the game program on the egl platform (a scripted clock
// and a seed, so every run draws the same frames), the Wilds requested from
// the Meadow and walked by its pad script. From the player's start, facing
// south down the lane, the pool's water stands ahead: the shallows' open
// end and the surface beyond, blue through and through where the meadow's
// grass and the far wall would show without it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Support/Golden.h"
#include "OwnGameFolder.h"
#include "Support/TempDir.h"

TEST(SampleWorldEgl, TheWildsPoolIsSeenDownTheLane)
{
    TestSupport::TempDir dir;
    const std::string program = OwnGameFolder(dir);
    const std::string game = program.substr(0, program.rfind('/'));
    const std::string shot = dir.Path() + "/wilds.png";
    // The Wilds from frame 10; at frame 100 the player still stands at its start.
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 KAVAN4_PLATFORM=egl KAVAN4_WINDOWED=1 KAVAN4_FRAMES=100"
                                " KAVAN4_SEED=7 KAVAN4_LEVEL_REQUESTS='10:$/Data/Levels/Wilds/Wilds.atr'"
                                " KAVAN4_PAD_SCRIPT='" + game + "/Data/PadScripts/WildsWalk.txt'"
                                " KAVAN4_SCREENSHOT='" + shot + "' XDG_RUNTIME_DIR='" + dir.Path() +
                                "' KAVAN4_REGISTRY='" + dir.Path() + "/registry.txt' '" + program + "' >'" +
                                dir.Path() + "/wilds.log' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "see " << dir.Path() << "/wilds.log";
    uint32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(TestSupport::ReadPng(shot, &width, &height, &pixels));
    ASSERT_EQ(width, 640u);
    ASSERT_EQ(height, 480u);
    // The water fills the lane's end, a little above the middle of the view.
    int blue = 0, all = 0;
    for (uint32_t y = 215; y < 270; ++y)
        for (uint32_t x = 240; x < 340; ++x, ++all) {
            const int r = int(pixels[y * width + x] >> 16 & 0xFF), g = int(pixels[y * width + x] >> 8 & 0xFF),
                      b = int(pixels[y * width + x] & 0xFF);
            blue += b > r + 30 && b > g;
        }
    EXPECT_GT(blue, all * 4 / 5) << blue << " of " << all;
}
