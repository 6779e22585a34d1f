// The sample level keeps moving: the game program drawn on the egl platform
// (a scripted clock, so every run draws the same frames) at 5 and at 6
// seconds differs where the figure nods and where the fountain throws its
// sparks. A scene whose animations or particles stop leaves those places
// the same.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Support/Golden.h"
#include "OwnGameFolder.h"
#include "Support/TempDir.h"

namespace {

struct Shot {
    uint32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

// Runs the program until `frames` frames were drawn and reads the last one.
void TakeShot(const TestSupport::TempDir& dir, int frames, Shot* shot)
{
    const std::string name = dir.Path() + "/frame" + std::to_string(frames);
    // The menu is passed by one select as soon as it reads the pad.
    const std::string program = OwnGameFolder(dir);
    const std::string passMenu = program.substr(0, program.rfind('/')) + "/Data/PadScripts/PassMenu.txt";
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 KAVAN4_PLATFORM=egl KAVAN4_WINDOWED=1 KAVAN4_FRAMES=" +
                                std::to_string(frames) + " KAVAN4_PAD_SCRIPT='" + passMenu + "'" +
                                " KAVAN4_SCREENSHOT='" + name + ".png' XDG_RUNTIME_DIR='" +
                                dir.Path() + "' KAVAN4_REGISTRY='" + dir.Path() + "/registry.txt' '" + program +
                                "' >'" + name + ".log' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "see " << name << ".log";
    ASSERT_TRUE(TestSupport::ReadPng(name + ".png", &shot->width, &shot->height, &shot->pixels));
    ASSERT_EQ(shot->width, 640u);
    ASSERT_EQ(shot->height, 480u);
}

struct Box {
    const char* what;
    uint32_t left, top, right, bottom;
    int least;  // differing pixels at least
};

int Differing(const Shot& a, const Shot& b, const Box& box)
{
    int count = 0;
    for (uint32_t y = box.top; y < box.bottom; ++y)
        for (uint32_t x = box.left; x < box.right; ++x)
            count += (a.pixels[y * a.width + x] & 0xFFFFFF) != (b.pixels[y * b.width + x] & 0xFFFFFF);
    return count;
}

} // namespace

TEST(SampleWorldEgl, TheFigureAndTheFountainMoveASecondApart)
{
    TestSupport::TempDir dir;
    Shot early, late;
    ASSERT_NO_FATAL_FAILURE(TakeShot(dir, 300, &early));
    ASSERT_NO_FATAL_FAILURE(TakeShot(dir, 360, &late));
    // Seen from the player's start, south-west of it, the fountain rises
    // left of the middle; the figure stands right of the middle, between
    // the lanterns, clear of the sparks.
    const Box boxes[] = {
        {"fountain", 100, 100, 230, 320, 200},
        {"figure", 245, 215, 300, 290, 20},
    };
    for (const Box& box : boxes)
        EXPECT_GE(Differing(early, late, box), box.least) << box.what;
}
