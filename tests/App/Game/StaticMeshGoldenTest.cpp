// The golden picture of a static mesh on the GL device: a mesh file with a
// two-level tree (a root over two leaves of textured ground) and a
// translucent set, read through MeshLoader and drawn by StaticMesh through
// the material manager's flush and the translucent sorter.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "App/Game/GoldenEngine.h"
#include "Engine/Core/Data/Iff.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Platform/Egl/EglBackend.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/OpenGL/GlDevice.h"
#include "Shared/System/AlphaManager.h"
#include "Shared/System/CameraView.h"
#include "Shared/System/Win32DX8/Render/AlphaManager_DX9.h"
#include "Shared/System/Win32DX8/Render/MaterialManager_DX9.h"
#include "Shared/System/Win32DX8/Render/MeshLoader.h"
#include "Shared/System/Win32DX8/Render/StaticMesh.h"
#include "Shared/System/Win32DX8/Render/StaticMeshRsrc.h"
#include "Support/Golden.h"
#include "Support/GoldenDevice.h"
#include "Support/TempDir.h"
#include "tools/DdsWriter.h"
#include "tools/MeshFileWriter.h"
#include "tools/SampleEffects.h"

namespace {

constexpr uint32_t kWidth = 160;
constexpr uint32_t kHeight = 96;

std::vector<uint32_t> Checker(uint32_t a, uint32_t b, int side)
{
    // Texels with an even x + y take the first colour and odd ones the second, so neighbours in a
    // row or column always differ.
    std::vector<uint32_t> texels(size_t(side * side));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            texels[size_t(y * side + x)] = ((x + y) & 1) ? b : a;
    return texels;
}

// A ground square from x0 to x1 (z from -3 to 3), texture repeated twice;
// clockwise seen from above (the other winding is culled).
Tools::MeshFileWriter::Geom Ground(float x0, float x1)
{
    // Both triangles share the diagonal from corner 0 to corner 2. All corners have y 0, so the
    // square is flat.
    const std::vector<Tools::MeshFileWriter::Vertex> corners{
        {{x0, 0, -3}, {0, 0}}, {{x1, 0, -3}, {2, 0}}, {{x1, 0, 3}, {2, 2}}, {{x0, 0, 3}, {0, 2}}};
    return Tools::MeshFileWriter::TriangleList(0, 1, corners, {0, 1, 2, 0, 2, 3});
}

// One translucent triangle record as the sorter reads it; the colour's
// bytes are red, green, blue, alpha.
void AppendTriangle(std::vector<uint32_t>& words, Vec3 a, Vec3 b, Vec3 c, const uint8_t colour[4])
{
    // The record starts zeroed, so bytes that no copy below reaches have a fixed value and the
    // picture stays repeatable.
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
    // The sort point is the centroid: the blue triangle below, with x 0.5, 2 and 3.5 and all z 0,
    // sorts at x 2, z 0.
    const float sort[3] = {(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3};
    std::memcpy(r + AlphaManager::kSortPoint, sort, sizeof sort);
    // The offset is kept as an index because the resize may move the storage. The words are
    // counted as sizeof r / 4, so a record must be a multiple of four bytes, or the copy would run
    // past the end.
    const size_t at = words.size();
    words.resize(at + sizeof r / 4);
    std::memcpy(&words[at], r, sizeof r);
}

} // namespace

TEST(RenderGolden, StaticMesh)
{
    Platform::HeadlessBackend& headless = Platform::UseHeadless();
    TestSupport::TempDir dir;
    // The install path has to name the temporary folder before the engine and the materials are
    // set up, since the effect files are written under its Data/Effects.
    headless.Registry().SetValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orvanne\\Kavan4\\1.0", "Install Path",
                                 dir.Path() + "\\");
    for (const char* name : {"Default.fx", "Diffuse.fx"})
        dir.Write(std::string("Data/Effects/") + name, Tools::SampleEffect(name));
    const std::string grass = dir.Write("grass.dds", Tools::MakeDdsArgb(4, 4, Checker(0xFF30A040u, 0xFF206028u, 4)));
    const std::string white = dir.Write("white.dds", Tools::MakeDdsArgb(4, 4, std::vector<uint32_t>(16, 0xFFFFFFFFu)));

    // Root { leaf: left ground; leaf: right ground and the glass }.
    Tools::MeshFileWriter file;
    Tools::MaterialSectionWriter& section = file.Materials();
    // The order matters: grass is added first and white second, so textures and materials both
    // count ground as 0 and glass as 1, the index the glass set uses further down.
    for (const std::string& texture : {grass, white}) {
        Tools::MaterialSectionWriter::Stage stage;
        stage.texture = section.AddTexture(texture);
        Tools::MaterialSectionWriter::Pass pass;
        pass.stages.push_back(section.AddStage(stage));
        pass.effectKey = 1; // Diffuse.fx
        Tools::MaterialSectionWriter::Material material;
        material.passes.push_back(section.AddPass(pass));
        material.blendMode = texture == white ? 2 : 0;
        section.AddMaterial(material, texture == white ? "glass" : "ground");
    }
    // Both passes carry effect key 1, so the key is added to the section just once.
    section.AddEffect(1);
    const float leftLo[3] = {-4, 0, -3}, leftHi[3] = {0, 0, 3};
    // The right box is 2 high because the glass reaches y 1.8, while the left leaf is flat. A box
    // must enclose all its leaf holds; the glass spans x 0 to 3.5 and z 0 to 1, inside this one.
    const float rightLo[3] = {0, 0, -3}, rightHi[3] = {4, 2, 3};
    file.Root().min[0] = -4;
    file.Root().max[0] = 4;
    file.Root().children.push_back(Tools::MeshFileWriter::Leaf(leftLo, leftHi, {Ground(-4, 0)}));
    Tools::MeshFileWriter::Ageo glass;
    // The count must match the number of AppendTriangle calls that fill the words below.
    glass.count = 2;
    glass.texture = 1;
    glass.group = 2;
    const uint8_t blue[4] = {60, 110, 255, 150}, red[4] = {255, 60, 40, 170};
    // The blue triangle at z 0 is nearer the camera than the red one at z 1 but is stored first,
    // so stored order and far-to-near order differ. Their screen areas overlap, so a wrong order
    // would show in the picture.
    AppendTriangle(glass.words, Vec3{0.5f, 0.2f, 0.0f}, Vec3{2.0f, 1.8f, 0.0f}, Vec3{3.5f, 0.2f, 0.0f}, blue);
    AppendTriangle(glass.words, Vec3{0.0f, 0.2f, 1.0f}, Vec3{1.5f, 1.6f, 1.0f}, Vec3{3.0f, 0.2f, 1.0f}, red);
    file.Root().children.push_back(Tools::MeshFileWriter::Leaf(rightLo, rightHi, {Ground(0, 4)}, {glass}));
    std::vector<uint8_t> bytes = file.Build();

    std::string error;
    Platform::GlDevice* device = TestSupport::CreateGoldenDevice(kWidth, kHeight, &error);
    ASSERT_NE(device, nullptr) << error;

    {
        // The nested scopes fix the order of teardown: the mesh goes first, then its resource, the
        // sorter and materials, the engine, and last the device.
        GoldenEngine golden(device, kWidth, kHeight);
        ASSERT_TRUE(golden.Ready());
        Win32DX8_Engine& engine = golden.Engine();
        {
            MaterialManager_DX9 materials(&engine, false);
            materials.InitDeviceObjects();
            AlphaManager_DX9 alpha(&engine, &materials);
            alpha.InitDeviceObjects();
            std::unique_ptr<MeshRsrc> resource;
            {
                Iff reader;
                // The reader works on the bytes in memory, and the file name is only a label: no
                // meadow.geo is written to the folder. The bytes outlive the reader, which ends
                // with this block.
                reader.openMemory("meadow.geo", bytes.data(), bytes.size());
                ASSERT_TRUE(reader.seekForm("FILE", 0) && reader.seekForm("MESH", 0));
                int32_t size = 0;
                resource.reset(MeshLoader::Load(reader, 0, 0, &size));
            }
            // The restore follows the load, so the effect keys the mesh's materials need are
            // already known to the material manager. The translucency test keeps the same order by
            // hand, with Ensure before the restore.
            materials.RestoreDeviceObjects();
            auto* staticResource = dynamic_cast<StaticMeshRsrc*>(resource.get());
            // A failed load leaves the pointer null, and the cast of null is null too, so this one
            // check covers both a missing resource and one of another type.
            ASSERT_NE(staticResource, nullptr);
            {
                StaticMesh mesh(staticResource);
                CameraView camera;
                camera.SetViewport(0, 0, int32_t(kWidth), int32_t(kHeight));
                camera.SetFieldOfView(1.0f);
                camera.SetAspect(float(kWidth) / float(kHeight));
                camera.SetClipPlanes(0.5f, 100.0f);
                // The camera stands behind and above the origin and looks down at it, 3.5 down
                // over 7 forward, so the ground is seen from its front side and the upright glass
                // from the low z side.
                camera.SetPosition(0, Vec3{0.0f, 4.0f, -7.0f});
                camera.FaceTowards(0, Vec3{0.0f, 0.5f, 0.0f});
                engine.SetCamera(camera);
                engine.SetClearColour(24, 32, 48, 255);
                engine.BeginFrame();
                materials.ResetCurrentState();
                Matrix world;
                world.SetIdentity();
                mesh.Render(world, 0);
                // One item for each leaf's ground, so both leaves passed the tree walk. The glass
                // is not among them; it goes to the sorter.
                EXPECT_EQ(materials.DrawItemsUsed(), 2);
                // The opaque ground must be drawn before the sorter runs, as the glass blends with
                // what is already in the back buffer.
                materials.FlushDrawList();
                Matrix view;
                engine.GetViewMatrix(&view);
                alpha.BeginFrame(view);
                // The two triangles share a material: one run.
                EXPECT_EQ(alpha.DrawsLastFrame(), 1);
                engine.EndFrame(true);

                std::vector<uint32_t> pixels = device->ReadBackBuffer();
                // Both leaves' ground lies below the glass, green over blue.
                for (uint32_t x : {kWidth / 4, kWidth * 3 / 4}) {
                    // The samples are in row 72 at columns 40 and 120, one for each leaf. Both
                    // grass colours have more green than blue, while the clear colour has 32 green
                    // and 48 blue, so a leaf that was not drawn fails here.
                    const uint32_t ground = pixels[size_t(kHeight * 3 / 4) * kWidth + x];
                    EXPECT_GT(ground >> 8 & 0xFF, ground & 0xFF) << std::hex << ground;
                }
                EXPECT_GOLDEN("RenderGolden.StaticMesh", kWidth, kHeight, pixels, device->Renderer());
            }
            // The resource is let go while the materials and their device objects still exist; the
            // mesh that pointed to it ended with the block above.
            resource.reset();
            materials.InvalidateDeviceObjects();
        }
    }
    device->Release();
}
