// The golden picture of the sample level as the game program draws it on
// the egl platform at frame 100 (a scripted clock, so the same frame every
// run), seen from the player's eye at its start: the meshes through the
// material manager, the translucent triangles through the sorter, and the
// skinned figure halfway through its sway.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/Egl/EglBackend.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/OpenGL/GlDevice.h"
#include "Support/Golden.h"
#include "Support/TempDir.h"

namespace {

std::string RendererName()
{
    Platform::UseHeadless();
    D3DPRESENT_PARAMETERS p{};
    p.Windowed = TRUE;
    p.BackBufferWidth = 16;
    p.BackBufferHeight = 16;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    std::string error;
    Platform::GlDevice* device = Platform::CreateSurfacelessDevice(p, &error);
    if (!device)
        return "";
    std::string name = device->Renderer();
    device->Release();
    return name;
}

} // namespace

TEST(RenderGolden, Meshes)
{
    TestSupport::TempDir dir;
    const std::string shot = dir.Path() + "/meshes.png";
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 KAVAN4_PLATFORM=egl KAVAN4_WINDOWED=1 KAVAN4_FRAMES=100 "
                                "KAVAN4_SCREENSHOT='" + shot + "' XDG_RUNTIME_DIR='" + dir.Path() +
                                "' KAVAN4_REGISTRY='" + dir.Path() + "/registry.txt' '" KAVAN4_PROGRAM "' >'" +
                                dir.Path() + "/run.log' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "see " << dir.Path() << "/run.log";
    uint32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(TestSupport::ReadPng(shot, &width, &height, &pixels));
    ASSERT_EQ(width, 640u);
    ASSERT_EQ(height, 480u);
    // The fountain's sparks glow white and green in the middle, 4 units
    // ahead; the figure's lit chest shows through their glow as yellow.
    size_t white = 0;
    size_t chest = 0;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t argb = pixels[y * width + x];
            const uint32_t r = argb >> 16 & 0xFF, g = argb >> 8 & 0xFF, b = argb & 0xFF;
            white += r == 0xFF && g == 0xFF && b == 0xFF;
            chest += x >= 330 && x < 410 && y >= 200 && y < 300 && r > 240 && g > 240 && b > 100 && b < 180;
        }
    }
    EXPECT_GT(white, 5000u);
    EXPECT_GT(chest, 200u);
    EXPECT_GOLDEN("RenderGolden.Meshes", width, height, pixels, RendererName());
}
