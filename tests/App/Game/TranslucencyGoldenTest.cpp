// The golden picture of the translucent sorter on the GL device: blended
// triangles of three mesh matrices, queued nearest first, drawn far to near
// through the sample diffuse effect.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "App/Game/GoldenEngine.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Platform/Egl/EglBackend.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/OpenGL/GlDevice.h"
#include "Shared/System/CameraView.h"
#include "Shared/System/Material.h"
#include "Shared/System/RenderPass.h"
#include "Shared/System/Win32DX8/Render/AlphaManager_DX9.h"
#include "Shared/System/Win32DX8/Render/MaterialEffects.h"
#include "Shared/System/Win32DX8/Render/MaterialManager_DX9.h"
#include "Support/Golden.h"
#include "Support/GoldenDevice.h"
#include "Support/TempDir.h"
#include "tools/DdsWriter.h"
#include "tools/SampleEffects.h"

namespace {

constexpr uint32_t kWidth = 160;
constexpr uint32_t kHeight = 96;

// A triangle record in the mesh's own space, sorted by its centroid; the
// colour's bytes are red, green, blue, alpha.
void AppendTriangle(std::vector<uint8_t>& out, Vec3 a, Vec3 b, Vec3 c, const uint8_t colour[4])
{
    uint8_t r[AlphaManager::kRecordBytes] = {};
    const float positions[9] = {a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z};
    std::memcpy(r + AlphaManager::kPositions, positions, sizeof positions);
    for (int v = 0; v < 3; ++v)
        std::memcpy(r + AlphaManager::kColours + 4 * v, colour, 4);
    const float uv[6] = {0, 0, 1, 0, 0, 1};
    std::memcpy(r + AlphaManager::kUv0, uv, sizeof uv);
    std::memcpy(r + AlphaManager::kUv1, uv, sizeof uv);
    const float normals[9] = {0, 0, -1, 0, 0, -1, 0, 0, -1};
    std::memcpy(r + AlphaManager::kNormals, normals, sizeof normals);
    const float sort[3] = {(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3};
    std::memcpy(r + AlphaManager::kSortPoint, sort, sizeof sort);
    out.insert(out.end(), r, r + sizeof r);
}

Matrix Placed(float x, float y, float z)
{
    Matrix m;
    m.SetIdentity();
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

} // namespace

TEST(RenderGolden, Translucency)
{
    Platform::HeadlessBackend& headless = Platform::UseHeadless();
    TestSupport::TempDir dir;
    headless.Registry().SetValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orvanne\\Kavan4\\1.0", "Install Path",
                                 dir.Path() + "\\");
    for (const char* name : {"Default.fx", "Diffuse.fx"})
        dir.Write(std::string("Data/Effects/") + name, Tools::SampleEffect(name));
    const std::string white = dir.Write("white.dds", Tools::MakeDdsArgb(4, 4, std::vector<uint32_t>(16, 0xFFFFFFFFu)));

    std::string error;
    Platform::GlDevice* device = TestSupport::CreateGoldenDevice(kWidth, kHeight, &error);
    ASSERT_NE(device, nullptr) << error;

    {
        GoldenEngine golden(device, kWidth, kHeight);
        ASSERT_TRUE(golden.Ready());
        Win32DX8_Engine& engine = golden.Engine();
        {
            MaterialManager_DX9 materials(&engine, false);
            materials.InitDeviceObjects();
            // As the mesh reader does for its materials' keys: the sorter
            // only finds effects.
            materials.Effects()->Ensure(1, 0, false);
            materials.RestoreDeviceObjects();
            AlphaManager_DX9 alpha(&engine, &materials);
            alpha.InitDeviceObjects();

            const int32_t material = materials.LoadTexture(white.c_str());
            ASSERT_GE(material, 0);
            materials.GetMaterial(material)->passes[0]->effectKey[0] = 1; // Diffuse.fx

            CameraView camera;
            camera.SetViewport(0, 0, int32_t(kWidth), int32_t(kHeight));
            camera.SetFieldOfView(1.0f);
            camera.SetAspect(float(kWidth) / float(kHeight));
            camera.SetClipPlanes(0.5f, 100.0f);
            camera.SetPosition(0, Vec3{0.0f, 0.0f, -10.0f});
            camera.FaceTowards(0, Vec3{0.0f, 0.0f, 0.0f});
            engine.SetCamera(camera);
            engine.SetClearColour(24, 32, 48, 255);
            engine.BeginFrame();

            // Three overlapping triangles a matrix each, and a small one of
            // the far mesh in front of them all; queued nearest first, so
            // only the sort puts red at the back and yellow on top.
            const uint8_t red[4] = {255, 40, 40, 170}, green[4] = {40, 220, 60, 150}, blue[4] = {50, 80, 255, 140},
                          yellow[4] = {255, 230, 0, 210};
            // Clockwise as the camera sees them: the other winding is culled.
            const Vec3 a{-3.0f, -2.0f, 0.0f}, b{0.0f, 2.5f, 0.0f}, c{3.0f, -2.0f, 0.0f};
            std::vector<uint8_t> blueRecords, greenRecords, farRecords;
            AppendTriangle(blueRecords, a, b, c, blue);
            AppendTriangle(greenRecords, a, b, c, green);
            AppendTriangle(farRecords, Vec3{-1.8f, -1.0f, -5.0f}, Vec3{-1.1f, 0.6f, -5.0f}, Vec3{-0.4f, -1.0f, -5.0f},
                           yellow);
            AppendTriangle(farRecords, a, b, c, red);
            alpha.AddTriangles(blueRecords.data(), alpha.AddMatrix(Placed(-0.6f, -0.3f, -1.0f)), 1, material, 0.9f);
            alpha.AddTriangles(greenRecords.data(), alpha.AddMatrix(Placed(0.0f, 0.0f, 1.0f)), 1, material, 0.9f);
            alpha.AddTriangles(farRecords.data(), alpha.AddMatrix(Placed(0.9f, 0.5f, 3.0f)), 2, material, 0.9f);
            Matrix view;
            engine.GetViewMatrix(&view);
            alpha.BeginFrame(view);
            EXPECT_EQ(alpha.DrawsLastFrame(), 4);
            engine.EndFrame(true);

            std::vector<uint32_t> pixels = device->ReadBackBuffer();
            // The small triangle, queued first but nearest, is drawn last:
            // yellow lies over the three big ones at the centre.
            const uint32_t centre = pixels[size_t(kHeight / 2) * kWidth + kWidth / 2];
            EXPECT_GT(centre >> 16 & 0xFF, 0xC0u) << std::hex << centre;
            EXPECT_GT(centre >> 8 & 0xFF, 0xC0u) << std::hex << centre;
            EXPECT_LT(centre & 0xFF, 0x40u) << std::hex << centre;
            EXPECT_GOLDEN("RenderGolden.Translucency", kWidth, kHeight, pixels, device->Renderer());

            materials.ReleaseMaterial(material);
            materials.InvalidateDeviceObjects();
        }
    }
    device->Release();
}
