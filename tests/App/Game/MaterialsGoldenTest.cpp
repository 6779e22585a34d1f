// The golden picture of the frame's draw list on the GL device: quads drawn
// by the material manager's flush through the sample effects, in blend
// modes 0, 1 and 2, at alpha 0.5, and with a missing texture that takes the
// default one, over an opaque striped backdrop.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "App/Game/GameEngineParts.h"
#include "App/Game/GameTextureImages.h"
#include "Engine/Core/Files/GamePathResolver.h"
#include "Engine/Core/Memory/ResourcePurgeCache.h"
#include "Engine/Core/Resources/TextureImageServices.h"
#include "Engine/Core/Resources/TexturePool.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Platform/Egl/EglBackend.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/OpenGL/GlDevice.h"
#include "Shared/System/CameraView.h"
#include "Shared/System/DrawGeometry.h"
#include "Shared/System/DrawItem.h"
#include "Shared/System/Material.h"
#include "Shared/System/RenderPass.h"
#include "Shared/System/Win32DX8/Render/MaterialManager_DX9.h"
#include "Support/Golden.h"
#include "Support/TempDir.h"
#include "tools/DdsWriter.h"
#include "tools/SampleEffects.h"

namespace {

constexpr uint32_t kWidth = 160;
constexpr uint32_t kHeight = 96;

// Position, normal, colour, texture coordinates: vertex format 0.
struct QuadVertex {
    float x, y, z, nx, ny, nz;
    uint32_t colour;
    float u, v;
};

std::vector<uint32_t> Checker(uint32_t a, uint32_t b, int side)
{
    std::vector<uint32_t> texels(size_t(side * side));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            texels[size_t(y * side + x)] = ((x + y) & 1) ? b : a;
    return texels;
}

MaterialManager_DX9* g_manager = nullptr;
std::string g_dataPath;
std::string g_resolved;

// "$/" names the scratch install folder.
const char* Resolve(const char* name)
{
    if (name[0] == '$' && name[1] == '/') {
        g_resolved = g_dataPath + "/" + (name + 2);
        return g_resolved.c_str();
    }
    return name;
}

// The item's callback sets its material's blend states and binds its
// textures (the flush rebinds only when an item's rebind flag flips).
void SetupBlend(uintptr_t material, uintptr_t alphaTimes100)
{
    g_manager->SetupMaterialForDrawing(int32_t(material), float(alphaTimes100) / 100.0f);
    g_manager->BindPassTextures(int32_t(material), 0, 0.0f, nullptr);
}

} // namespace

TEST(RenderGolden, Materials)
{
    Platform::HeadlessBackend& headless = Platform::UseHeadless();
    TestSupport::TempDir dir;
    headless.Registry().SetValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orvanne\\Kavan4\\1.0", "Install Path",
                                 dir.Path() + "\\");
    for (const char* name : {"Default.fx", "Diffuse.fx", "LitDiffuse.fx"})
        dir.Write(std::string("Data/Effects/") + name, Tools::SampleEffect(name));
    const std::string defaults = dir.Write("Data/Textures/DefaultMaterialManagerTexture.dds",
                                           Tools::MakeDdsArgb(8, 8, Checker(0xFFFF00FFu, 0xFF000000u, 8)));
    const std::string stripes = dir.Write("stripes.dds", Tools::MakeDdsArgb(8, 8, [] {
                                              std::vector<uint32_t> t(64);
                                              for (int i = 0; i < 64; ++i)
                                                  t[size_t(i)] = (i / 8) & 1 ? 0xFFE0E0E0u : 0xFF404858u;
                                              return t;
                                          }()));
    // Opaque blue and quarter-alpha orange texels.
    const std::string checker =
        dir.Write("checker.dds", Tools::MakeDdsArgb(4, 4, Checker(0xFF3070F0u, 0x40FF9020u, 4)));

    D3DPRESENT_PARAMETERS p{};
    p.Windowed = TRUE;
    p.BackBufferWidth = kWidth;
    p.BackBufferHeight = kHeight;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = D3DFMT_D24S8;
    std::string error;
    Platform::GlDevice* device = Platform::CreateSurfacelessDevice(p, &error);
    ASSERT_NE(device, nullptr) << error;

    GameEngineParts parts;
    SetEnginePartFactory(&parts);
    {
        Win32DX8_Engine engine;
        ASSERT_TRUE(engine.Init(nullptr, nullptr));
        engine.SetScreenSize(int(kWidth), int(kHeight));
        ASSERT_TRUE(engine.InitDeviceObjects(device));
        engine.RestoreDeviceObjects();
        GameTextureImages textureImages{engine};
        TextureImageServices::Install(&textureImages);
        CreateMemoryManagerAndPurgeCache(0, 0);
        CreateTexturePool();
        g_dataPath = dir.Path();
        SetGamePathResolver(Resolve);
        {
            MaterialManager_DX9 manager(&engine, false);
            g_manager = &manager;
            manager.InitDeviceObjects();
            manager.RestoreDeviceObjects();
            manager.LoadDefaultTexture();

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

            // One unit quad facing the camera, placed by each item's matrix.
            IDirect3DVertexBuffer9* vertices = nullptr;
            IDirect3DIndexBuffer9* indices = nullptr;
            ASSERT_EQ(device->CreateVertexBuffer(4 * sizeof(QuadVertex), 0, 0, D3DPOOL_MANAGED, &vertices, nullptr),
                      D3D_OK);
            ASSERT_EQ(device->CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr), D3D_OK);
            const QuadVertex quad[4] = {{-0.5f, 0.5f, 0, 0, 0, -1, 0xFFFFFFFFu, 0, 0},
                                        {0.5f, 0.5f, 0, 0, 0, -1, 0xFFFFFFFFu, 1, 0},
                                        {-0.5f, -0.5f, 0, 0, 0, -1, 0xFFFFFFFFu, 0, 1},
                                        {0.5f, -0.5f, 0, 0, 0, -1, 0xFFFFFFFFu, 1, 1}};
            void* bytes = nullptr;
            vertices->Lock(0, 0, &bytes, 0);
            std::memcpy(bytes, quad, sizeof quad);
            vertices->Unlock();
            const uint16_t order[6] = {0, 2, 1, 1, 2, 3};
            indices->Lock(0, 0, &bytes, 0);
            std::memcpy(bytes, order, sizeof order);
            indices->Unlock();
            DrawGeometry geometry;
            geometry.kind = 1;
            geometry.declaration = 0;
            geometry.primitiveType = D3DPT_TRIANGLELIST;
            geometry.primitiveCount = 2;
            geometry.stride = sizeof(QuadVertex);
            geometry.vertexCount = 4;
            geometry.vertexBuffer = vertices;
            geometry.indexBuffer = indices;

            const std::string missing = dir.Path() + "/missing.dds";
            struct Quad {
                const char* texture;
                int16_t blendMode;
                float alpha;
                float x, y, scale;
            } quads[] = {
                {stripes.c_str(), 0, 1.0f, 0.0f, 0.0f, 9.0f}, // the backdrop, behind the rest
                {checker.c_str(), 0, 1.0f, -4.2f, 1.2f, 2.0f},
                {checker.c_str(), 1, 1.0f, -1.4f, 1.2f, 2.0f},
                {checker.c_str(), 2, 1.0f, 1.4f, 1.2f, 2.0f},
                {checker.c_str(), 0, 0.5f, -2.8f, -1.4f, 2.0f},
                {missing.c_str(), 0, 1.0f, 1.4f, -1.4f, 2.0f},
            };
            manager.ResetCurrentState();
            std::vector<int32_t> materials;
            for (const Quad& q : quads) {
                const int32_t material = manager.LoadTexture(q.texture);
                ASSERT_GE(material, 0) << q.texture;
                Material* m = manager.GetMaterial(material);
                m->flags |= Material::Ready;
                if (material != manager.GetDefaultMaterial()) {
                    m->blendMode = q.blendMode;
                    m->passes[0]->effectKey[0] = 1; // Diffuse.fx
                    m->passes[0]->effectKey[1] = 0;
                }
                materials.push_back(material);
                const int32_t matrix = manager.AllocMatrices(1);
                Matrix* world = manager.GetMatrix(matrix);
                world->SetIdentity();
                world->m[0][0] = world->m[1][1] = q.scale;
                world->m[3][0] = q.x;
                world->m[3][1] = q.y;
                world->m[3][2] = q.scale > 4.0f ? 2.0f : 0.0f;
                manager.BeginDrawItem(&geometry, material);
                DrawItem* item = manager.CurrentItem();
                item->matrix = int16_t(matrix);
                item->alpha = q.alpha;
                item->flags = DrawItem::DepthTest;
                item->callback = SetupBlend;
                item->user = uintptr_t(material);
                item->argument = uintptr_t(q.alpha * 100.0f);
                manager.SubmitDrawItem();
            }
            manager.FlushDrawList();
            engine.EndFrame(true);
            std::vector<uint32_t> pixels = device->ReadBackBuffer();
            EXPECT_NE(pixels[size_t(kHeight / 2) * kWidth + kWidth / 2], 0xFF182030u) << "the backdrop is drawn";
            // The camera looks along +z, so world +x is the screen's left:
            // the missing texture's quad sits left of the centre, below it.
            const uint32_t missingAt = pixels[size_t(60) * kWidth + 59];
            EXPECT_LT(missingAt >> 8 & 0xFF, 0x20u) << std::hex << missingAt << ": magenta and black only";
            EXPECT_GT(missingAt >> 16 & 0xFF, 0x40u) << std::hex << missingAt;
            EXPECT_GOLDEN("RenderGolden.Materials", kWidth, kHeight, pixels, device->Renderer());

            device->SetStreamSource(0, nullptr, 0, 0);
            device->SetIndices(nullptr);
            vertices->Release();
            indices->Release();
            for (int32_t material : materials)
                manager.ReleaseMaterial(material);
            manager.InvalidateDeviceObjects();
            g_manager = nullptr;
        }
        SetGamePathResolver(nullptr);
        DestroyTexturePool();
        DestroyMemoryManagerAndPurgeCache();
        TextureImageServices::Install(nullptr);
        engine.InvalidateDeviceObjects();
        engine.DeleteDeviceObjects();
        engine.Shutdown();
    }
    SetEnginePartFactory(nullptr);
    device->Release();
}
