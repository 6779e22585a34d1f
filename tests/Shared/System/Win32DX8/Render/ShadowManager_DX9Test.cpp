// The Direct3D 9 shadow manager on the headless device: its texture follows
// the device objects, the pixel bias, the redraw pacing and the pass.
#include <gtest/gtest.h>

#include "Engine/Win32DX8/Win32DX8_Draw.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Engine/Win32DX8/Win32DX8_VRAM.h"
#include "Engine/Win32DX9_States.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/Headless/HeadlessDirect3D.h"
#include "Shared/System/Win32DX8/Render/ShadowManager_DX9.h"

namespace {

// Hands the engine real Win32 part classes, so the tests run the same video memory, drawing and
// state code over the headless device.
struct Parts : EnginePartFactory {
    EngineVideoMemory* CreateVideoMemory(Win32DX8_Engine& engine) override { return new Win32DX8_VRAM(&engine); }
    EngineDrawing* CreateDrawing(Win32DX8_Engine& engine) override { return new Win32DX8_Draw(&engine); }
    EngineStateCache* CreateStateCache(Win32DX8_Engine& engine) override { return new Win32DX9_States(&engine); }
};

// Nothing in the game enables the manager; the tests do.
class EnabledShadows : public ShadowManager_DX9 {
public:
    using ShadowManager_DX9::ShadowManager_DX9;
    // Lowers the flag that otherwise makes Begin and End do nothing.
    void Enable() { m_disabled = 0; }
};

class ShadowManagerDX9 : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::UseHeadless();
        // Goes in before the engine is initialised, so that the parts it creates come from this
        // factory.
        SetEnginePartFactory(&parts);
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS p{};
        p.Windowed = TRUE;
        p.BackBufferWidth = 640;
        p.BackBufferHeight = 480;
        p.BackBufferFormat = D3DFMT_X8R8G8B8;
        p.EnableAutoDepthStencil = TRUE;
        p.AutoDepthStencilFormat = D3DFMT_D24S8;
        // A fatal failure here skips the test body, but TearDown still runs. That is why the
        // pointers start as null and are checked there.
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0x54, &p, &device), D3D_OK);
        ASSERT_TRUE(engine.Init(nullptr, d3d));
        ASSERT_TRUE(engine.InitDeviceObjects(device));
        engine.RestoreDeviceObjects();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the engine lets go of its device objects while the device still
        // exists, and only then are the device and d3d released.
        engine.InvalidateDeviceObjects();
        engine.DeleteDeviceObjects();
        engine.Shutdown();
        // The factory pointer leads into this fixture, which is about to be destroyed.
        SetEnginePartFactory(nullptr);
        if (device)
            device->Release();
        if (d3d)
            d3d->Release();
    }
    // The cast holds because Parts::CreateVideoMemory returns a Win32DX8_VRAM.
    Win32DX8_VRAM& Memory() { return *static_cast<Win32DX8_VRAM*>(engine.VideoMemory()); }

    // Declared before the engine so that it is destroyed after it.
    Parts parts;
    Win32DX8_Engine engine;
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
};

TEST_F(ShadowManagerDX9, TheTextureIsMadeOnRestoreAndReleasedOnLoss)
{
    ShadowManager_DX9 shadows(&engine);
    EXPECT_EQ(shadows.InitDeviceObjects(), 1);
    // Counted after InitDeviceObjects, so the one extra node below belongs to the restore alone.
    size_t before = Memory().NodeCount();
    EXPECT_EQ(shadows.RestoreDeviceObjects(), 1);
    ASSERT_NE(shadows.ShadowImage(), nullptr);
    EXPECT_EQ(shadows.ShadowImage()->format, ShadowManager::kShadowFormat);
    EXPECT_EQ(shadows.ShadowImage()->width, 512);
    EXPECT_EQ(shadows.ShadowImage()->height, 512);
    EXPECT_EQ(Memory().NodeCount(), before + 1);
    EXPECT_EQ(shadows.InvalidateDeviceObjects(), 1);
    EXPECT_EQ(shadows.ShadowImage(), nullptr);
    EXPECT_EQ(Memory().NodeCount(), before);
    EXPECT_EQ(shadows.InvalidateDeviceObjects(), 1);  // nothing left to release
    EXPECT_EQ(shadows.DrawsShadowPass(0), 0);
}

TEST_F(ShadowManagerDX9, DisabledBeginAndEndDoNothing)
{
    ShadowManager_DX9 shadows(&engine);
    shadows.InitDeviceObjects();
    // The far plane is the witness: an enabled pass leaves 11 there, while a disabled one must
    // keep 300.
    shadows.LightView().SetClipPlanes(10.0f, 300.0f);
    shadows.Begin();
    EXPECT_EQ(shadows.IsActive(), 0);
    shadows.End();
    float nearPlane = 0.0f, farPlane = 0.0f;
    shadows.LightView().GetClipPlanes(&nearPlane, &farPlane);
    EXPECT_EQ(farPlane, 300.0f);
}

TEST_F(ShadowManagerDX9, ThePassMapsTheDevicesViewToMapPixels)
{
    EnabledShadows shadows(&engine);
    shadows.InitDeviceObjects();
    shadows.Enable();
    D3DMATRIX identity{};
    identity._11 = identity._22 = identity._33 = identity._44 = 1.0f;
    // With identity view and projection a probe point is already a clip point, so the matrix holds
    // only the mapping to pixels.
    device->SetTransform(D3DTS_VIEW, &identity);
    device->SetTransform(D3DTS_PROJECTION, &identity);
    shadows.LightView().SetClipPlanes(10.0f, 300.0f);
    shadows.Begin();
    EXPECT_EQ(shadows.IsActive(), 1);
    // Stored transposed: row 0 gives the pixel x of a clip point.
    const Matrix& m = shadows.ShadowMatrix();
    struct Probe {
        float x, y, pixelX, pixelY;
    };
    // The mapping is x' = 256x + 256.5 and y' = 256.5 - 256y: half of the 512 pixels plus half a
    // pixel, with y turned over. The point (1, 1) gives 512.5 and 0.5.
    const Probe probes[] = {{0, 0, 256.5f, 256.5f}, {1, 1, 512.5f, 0.5f}, {-1, -1, 0.5f, 512.5f}};
    for (const Probe& p : probes) {
        // The probes lie at z = 0, so the third column is left out of the sums.
        EXPECT_FLOAT_EQ(m.m[0][0] * p.x + m.m[0][1] * p.y + m.m[0][3], p.pixelX) << p.x;
        EXPECT_FLOAT_EQ(m.m[1][0] * p.x + m.m[1][1] * p.y + m.m[1][3], p.pixelY) << p.y;
    }
    EXPECT_FLOAT_EQ(m.m[2][2], 65535.0f);
    shadows.End();
    EXPECT_EQ(shadows.IsActive(), 0);
    float nearPlane = 0.0f, farPlane = 0.0f;
    shadows.LightView().GetClipPlanes(&nearPlane, &farPlane);
    // After the pass the far plane stands one unit beyond the near plane of 10; the 300 set above
    // is gone.
    EXPECT_EQ(farPlane, 11.0f);
}

TEST_F(ShadowManagerDX9, TheMapIsRedrawnOnEveryFourthFrameOfItsSource)
{
    ShadowManager_DX9 shadows(&engine);
    shadows.InitDeviceObjects();
    shadows.RestoreDeviceObjects();
    // No frame source: every frame redraws, nothing goes stale.
    shadows.BeginShadowTarget();
    EXPECT_EQ(engine.GetRenderTarget(), shadows.ShadowImage());
    shadows.EndShadowTarget();
    EXPECT_TRUE(shadows.MapValid());
    EXPECT_FALSE(shadows.MapStale());
    EXPECT_NE(engine.GetRenderTarget(), shadows.ShadowImage());

    // The manager keeps the address, not the number: the later write of 8 is seen without another
    // SetFrameSource. Frame 5 is no multiple of four and leaves the old map stale; 8 is one and
    // starts a redraw.
    uint32_t frame = 5;
    shadows.SetFrameSource(&frame);
    shadows.BeginShadowTarget();
    EXPECT_TRUE(shadows.MapStale());
    shadows.EndShadowTarget();
    frame = 8;
    shadows.BeginShadowTarget();
    EXPECT_FALSE(shadows.MapStale());
    // While a redraw is under way the map is neither stale nor valid; EndShadowTarget makes it
    // valid again.
    EXPECT_FALSE(shadows.MapValid());
    shadows.EndShadowTarget();
    EXPECT_TRUE(shadows.MapValid());
    shadows.InvalidateDeviceObjects();
}

} // namespace
