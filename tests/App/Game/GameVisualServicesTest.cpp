// Kavan4's visual services: the blob shadow drawn through the immediate-mode
// drawing on the capturing device.
#include <gtest/gtest.h>

#include "App/Game/GameVisualServices.h"
#include "Engine/Core/Memory/ResourcePurgeCache.h"
#include "Engine/Win32DX8/Win32DX8_Draw.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Engine/Win32DX8/Win32DX8_VRAM.h"
#include "Engine/Win32DX9_States.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/System/Win32DX8/Render/MaterialManager_DX9.h"
#include "Support/CapturingDevice.h"

namespace {

// Gives the engine its real video memory, drawing and state cache, each made for the engine that
// asks, so that the shadow takes the full path down to the capturing device.
struct DrawParts : EnginePartFactory {
    EngineVideoMemory* CreateVideoMemory(Win32DX8_Engine& engine) override { return new Win32DX8_VRAM(&engine); }
    EngineDrawing* CreateDrawing(Win32DX8_Engine& engine) override { return new Win32DX8_Draw(&engine); }
    EngineStateCache* CreateStateCache(Win32DX8_Engine& engine) override { return new Win32DX9_States(&engine); }
};

TEST(GameVisualServices, TheBlobShadowIsTwoTrianglesOfItsCorners)
{
    Platform::UseHeadless();
    CreateMemoryManagerAndPurgeCache(0, 0);
    DrawParts parts;
    // Has to be in place before the engine is initialised, and stays until the engine's scope has
    // ended.
    SetEnginePartFactory(&parts);
    auto* device = new TestSupport::CapturingDevice();
    {
        Win32DX8_Engine engine;
        ASSERT_TRUE(engine.Init(nullptr, nullptr));
        ASSERT_TRUE(engine.InitDeviceObjects(device));
        MaterialManager_DX9 materials(&engine, false);
        GameVisualServices services(engine);

        // The corners run around the rectangle at y = 0, so corners 0 and 2 are opposite each
        // other.
        const Vec3 quad[4] = {{-1, 0, -2}, {1, 0, -2}, {1, 0, 2}, {-1, 0, 2}};
        services.DrawShadowQuad(nullptr, quad);
        ASSERT_EQ(device->draws.size(), 1u);
        const TestSupport::CapturedDraw& draw = device->draws[0];
        EXPECT_EQ(draw.type, D3DPT_TRIANGLELIST);
        EXPECT_EQ(draw.primitives, 2u);
        // The quad is split along the diagonal from 0 to 2, which gives the triangles 0-1-2 and
        // 0-2-3.
        const int order[6] = {0, 1, 2, 0, 2, 3};
        for (int i = 0; i < 6; ++i) {
            // The second argument is a byte offset into the vertex: x is at 0 and z, two floats
            // further, at 8.
            EXPECT_EQ(draw.At<float>(size_t(i), 0), quad[order[i]].x) << i;
            EXPECT_EQ(draw.At<float>(size_t(i), 8), quad[order[i]].z) << i;
        }
        // A shadow material that does not exist draws nothing.
        services.DrawShadowTriangles(4000, quad);
        // The count is still 1 from the quad above: the unknown material added no draw.
        EXPECT_EQ(device->draws.size(), 1u);
        int32_t material = materials.AllocateMaterial();
        // The same two triangles written out corner by corner, as this call takes a list and does
        // no splitting itself.
        const Vec3 triangles[6] = {quad[0], quad[1], quad[2], quad[0], quad[2], quad[3]};
        services.DrawShadowTriangles(material, triangles);
        EXPECT_EQ(device->draws.size(), 2u);
        engine.DeleteDeviceObjects();
        engine.Shutdown();
    }
    SetEnginePartFactory(nullptr);
    // The capturing device is released last, after the engine has dropped its device objects.
    device->Release();
    DestroyMemoryManagerAndPurgeCache();
}

} // namespace
