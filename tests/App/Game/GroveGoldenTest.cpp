// The golden picture of the Grove: the game program on the egl platform (a
// scripted clock), the Grove requested at frame 10 and walked by the
// sample's pad script GroveWalk.txt; drawn at frame 620, about a second
// and a half after the player's entry into the region toppled the pile:
// the crates lie tumbled ahead, left of the player's path, one on another.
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
#include "tools/SampleGrove.h"

using GameGolden::RendererName;

TEST(RenderGolden, Grove)
{
    TestSupport::TempDir dir;
    const std::string shot = dir.Path() + "/grove.png";
    const std::string program = OwnGameFolder(dir);
    const std::string data = program.substr(0, program.rfind('/'));
    const std::string command =
        "ASAN_OPTIONS=detect_leaks=0 KAVAN4_PLATFORM=egl KAVAN4_WINDOWED=1 KAVAN4_FRAMES=620 "
        "KAVAN4_LEVEL_REQUESTS='10:" + std::string(Tools::SampleGrove::kLevel) + "' "
        "KAVAN4_PAD_SCRIPT='" + data + "/" + Tools::SampleGrove::kPadScript + "' "
        "KAVAN4_SCREENSHOT='" + shot + "' XDG_RUNTIME_DIR='" + dir.Path() + "' KAVAN4_REGISTRY='" + dir.Path() +
        "/registry.txt' '" + program + "' >'" + dir.Path() + "/run.log' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "see " << dir.Path() << "/run.log";
    uint32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(TestSupport::ReadPng(shot, &width, &height, &pixels));
    ASSERT_EQ(width, 640u);
    ASSERT_EQ(height, 480u);
    EXPECT_GOLDEN("RenderGolden.Grove", width, height, pixels, RendererName());
}
