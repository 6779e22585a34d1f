// The golden picture of the death camera: the game program on the egl
// platform (a scripted clock) driven by the sample's pad script
// MeadowHazard.txt, which walks the player into the Meadow's hazard; drawn
// at frame 175, a second after the death, the follow camera circling the
// corpse from above.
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

TEST(RenderGolden, DeathCamera)
{
    TestSupport::TempDir dir;
    const std::string shot = dir.Path() + "/death.png";
    const std::string program = OwnGameFolder(dir);
    const std::string data = program.substr(0, program.rfind('/'));
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 KAVAN4_PLATFORM=egl KAVAN4_WINDOWED=1 KAVAN4_FRAMES=175 "
                                "KAVAN4_PAD_SCRIPT='" + data + "/Data/PadScripts/MeadowHazard.txt' "
                                "KAVAN4_SCREENSHOT='" + shot + "' XDG_RUNTIME_DIR='" + dir.Path() +
                                "' KAVAN4_REGISTRY='" + dir.Path() + "/registry.txt' '" + program + "' >'" +
                                dir.Path() + "/run.log' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "see " << dir.Path() << "/run.log";
    uint32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(TestSupport::ReadPng(shot, &width, &height, &pixels));
    ASSERT_EQ(width, 640u);
    ASSERT_EQ(height, 480u);
    EXPECT_GOLDEN("RenderGolden.DeathCamera", width, height, pixels, RendererName());
}
