/*
 * Tests the engine's life cycle, frame loop, default device states, camera transforms and result
 * reporting on a headless Direct3D. Recording parts and services stand in for drawing, video
 * memory, state cache, input and saving; each writes a line to a shared log, and the tests compare
 * that log to fix the order in which the engine calls them. Device calls are recorded separately
 * by the headless backend and counted by prefix. An engine needs its factory and services set
 * first, then goes through Init, InitDeviceObjects, its work and Shutdown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Engine/Core/Memory/FrameScratch.h"
#include "Engine/Win32DX8/CheckDXResult.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/Headless/HeadlessDirect3D.h"

namespace {

// Shared by the test parts and services, so that calls to different objects appear in one
// sequence. The fixture empties it before each test, and tests empty it again just before the step
// they check.
std::vector<std::string> g_log;

// The comma operator logs first and then gives the return value. A null device makes RefreshDevice
// report failure.
struct TestDrawing : EngineDrawing {
    bool RefreshDevice(IDirect3DDevice9* device) override { return g_log.push_back("draw.refresh"), device != nullptr; }
    HRESULT RestoreDeviceObjects() override { return g_log.push_back("draw.restore"), S_OK; }
    void ReleaseDevice() override { g_log.push_back("draw.release"); }
    void DrawTexturedRectangle(float, float, float, float, float, float, float, float, float, uint32_t) override {}
    ~TestDrawing() override { g_log.push_back("draw.delete"); }
};

// The log keeps two endings apart: "vram.delete" is the loss of the device objects, and
// "vram.free" is the destruction of the part itself.
struct TestVideoMemory : EngineVideoMemory {
    bool RestoreDevice(IDirect3DDevice9*) override { return g_log.push_back("vram.restoreDevice"), true; }
    void RestoreDeviceObjects() override { g_log.push_back("vram.restore"); }
    void InvalidateDeviceObjects() override { g_log.push_back("vram.invalidate"); }
    void DeleteDeviceObjects() override { g_log.push_back("vram.delete"); }
    void CreateScreenTexture(TextureImage*) override { g_log.push_back("vram.screen"); }
    void BindRenderTarget(TextureImage*) override { g_log.push_back("vram.bind"); }
    void BindImage(TextureImage*, DWORD) override { g_log.push_back("vram.bindImage"); }
    void UnbindStage(DWORD) override { g_log.push_back("vram.unbind"); }
    void ClearAll() override { g_log.push_back("vram.clearAll"); }
    ~TestVideoMemory() override { g_log.push_back("vram.free"); }
};

struct TestStates : EngineStateCache {
    bool RefreshDevice(IDirect3DDevice9*) override { return g_log.push_back("states.refresh"), true; }
    int32_t ReleaseDevice() override
    {
        g_log.push_back("states.release");
        return 1;
    }
    ~TestStates() override { g_log.push_back("states.delete"); }
};

// Makes recording parts that the engine then owns. With failDrawing set, CreateDrawing returns
// null, which is how a test makes Init fail halfway through its parts.
struct TestFactory : EnginePartFactory {
    EngineVideoMemory* CreateVideoMemory(Win32DX8_Engine&) override { return new TestVideoMemory; }
    EngineDrawing* CreateDrawing(Win32DX8_Engine&) override { return failDrawing ? nullptr : new TestDrawing; }
    EngineStateCache* CreateStateCache(Win32DX8_Engine&) override { return new TestStates; }
    bool failDrawing = false;
};

struct TestServices : EngineServices {
    void InitInput(HWND) override { g_log.push_back("input.init"); }
    void ShutdownInput() override { g_log.push_back("input.shutdown"); }
    void CreateSaveDevice(const char* name) override { g_log.push_back(std::string("save.create ") + name); }
    void DestroySaveDevice() override { g_log.push_back("save.destroy"); }
    void TickSaveDevice() override { g_log.push_back("save.tick"); }
};

// 640 x 480, near 0.25, far 5000, both fields of view 90 degrees, the world
// moved 10 along the view axis.
CameraView MakeTestCamera()
{
    CameraView camera;
    camera.SetViewport(0, 0, 640, 480);
    camera.SetClipPlanes(0.25f, 5000.0f);
    camera.SetFieldOfView(1.5707964f);
    camera.SetAspect(640.0f / 480.0f);
    // The camera stands at z = -10, so the view matrix moves the world by +10; the projection test
    // relies on that number.
    camera.SetPosition(0, Vec3{0.0f, 0.0f, -10.0f});
    return camera;
}

// Gives each test a fresh headless backend, an empty log and a 640 x 480 windowed device. The
// tests create their own engines, because the start and stop of an engine are part of what is
// checked.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        h = &Platform::UseHeadless();
        g_log.clear();
        // Both are set before a test can call Init, which takes its parts from the factory and
        // starts the services.
        SetEnginePartFactory(&factory);
        SetEngineServices(&services);
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS p{};
        p.Windowed = TRUE;
        p.BackBufferWidth = 640;
        p.BackBufferHeight = 480;
        p.BackBufferFormat = D3DFMT_A8R8G8B8;
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0x54, &p, &device), D3D_OK);
    }
    void TearDown() override
    {
        SetEnginePartFactory(nullptr);
        SetEngineServices(nullptr);
        // A test that stops at a failed ASSERT does not reach engine.Shutdown, so the scratch
        // memory may still be open here. Closing it keeps one failure from spoiling the next test.
        if (FrameScratch::IsInitialised())
            FrameScratch::Shutdown();
        device->Release();
        d3d->Release();
    }
    int Count(const std::string& prefix)
    {
        // rfind with position 0 tries the start of the string and nothing further, so this counts
        // calls that begin with the prefix. A short prefix such as "Device.Clear" matches whatever
        // the arguments are.
        return int(std::count_if(h->Calls().begin(), h->Calls().end(),
                                 [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }

    Platform::HeadlessBackend* h = nullptr;
    TestFactory factory;
    TestServices services;
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
};

TEST_F(EngineTest, InitStartsThePartsAndServicesAndShutdownStopsThem)
{
    {
        Win32DX8_Engine engine;
        // The engine registers itself when constructed, before Init, and the check after the inner
        // block shows that its destructor takes the entry out again.
        EXPECT_EQ(Win32DX8_Engine::Get(), &engine);
        ASSERT_TRUE(engine.Init(nullptr, d3d));
        EXPECT_EQ(g_log, (std::vector<std::string>{"input.init", "save.create Falkwood"}));
        EXPECT_EQ(FrameScratch::BufferSize(), size_t(0x28000));
        g_log.clear();
        EXPECT_TRUE(engine.Shutdown());
        // The services stop in the reverse of their starting order, before the parts go. Video
        // memory drops its contents before it is destroyed, and the state cache goes last.
        EXPECT_EQ(g_log, (std::vector<std::string>{"save.destroy", "input.shutdown", "draw.delete", "vram.clearAll",
                                                   "vram.free", "states.delete"}));
    }
    EXPECT_EQ(Win32DX8_Engine::Get(), nullptr);
    factory.failDrawing = true;
    Win32DX8_Engine failing;
    EXPECT_FALSE(failing.Init(nullptr, d3d)) << "a part that cannot be made fails the start";
    SetEnginePartFactory(nullptr);
    Win32DX8_Engine none;
    EXPECT_FALSE(none.Init(nullptr, d3d));
}

TEST_F(EngineTest, RestoreSetsTheDefaultStatesStagesAndLights)
{
    Win32DX8_Engine engine;
    ASSERT_TRUE(engine.Init(nullptr, d3d));
    g_log.clear();
    ASSERT_TRUE(engine.InitDeviceObjects(device));
    EXPECT_EQ(g_log, (std::vector<std::string>{"states.refresh", "draw.refresh", "vram.restoreDevice"}));
    // The stencil test is off on a new device, so it is switched on first; otherwise the check
    // would pass even if the restore never touched it.
    device->SetRenderState(D3DRS_STENCILENABLE, 1);
    EXPECT_EQ(engine.RestoreDeviceObjects(), S_OK);
    EXPECT_NE(engine.GetRenderTarget(), nullptr) << "the screen texture is the render target";

    DWORD v = 0;
    const std::pair<D3DRENDERSTATETYPE, DWORD> states[] = {
        {D3DRS_STENCILENABLE, 0},      {D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP}, {D3DRS_STENCILFUNC, D3DCMP_ALWAYS},
        {D3DRS_STENCILMASK, ~0u},      {D3DRS_STENCILWRITEMASK, ~0u},          {D3DRS_STENCILREF, 0},
        {D3DRS_AMBIENT, 0x80808080u}};
    for (const auto& s : states) {
        device->GetRenderState(s.first, &v);
        EXPECT_EQ(v, s.second) << "state " << s.first;
    }
    device->GetTextureStageState(0, D3DTSS_COLOROP, &v);
    EXPECT_EQ(v, D3DTOP_MODULATE);
    device->GetTextureStageState(0, D3DTSS_COLORARG2, &v);
    EXPECT_EQ(v, D3DTA_DIFFUSE);
    device->GetTextureStageState(0, D3DTSS_ALPHAOP, &v);
    EXPECT_EQ(v, D3DTOP_DISABLE);
    device->GetSamplerState(0, D3DSAMP_MINFILTER, &v);
    EXPECT_EQ(v, D3DTEXF_ANISOTROPIC);
    // Each of the stages 0 to 3 uses the coordinate set of its own number, so stage 2 reads set 2.
    device->GetTextureStageState(2, D3DTSS_TEXCOORDINDEX, &v);
    EXPECT_EQ(v, 2u);
    device->GetSamplerState(3, D3DSAMP_MIPFILTER, &v);
    EXPECT_EQ(v, D3DTEXF_NONE);
    // Direct3D starts the stages above 0 with D3DTOP_DISABLE, so this value shows that the restore
    // stopped before stage 4.
    device->GetTextureStageState(4, D3DTSS_COLOROP, &v);
    EXPECT_EQ(v, D3DTOP_DISABLE) << "stages past 3 keep the device default";

    D3DMATERIAL9 m{};
    device->GetMaterial(&m);
    // Ambient is 128 / 255, about 0.502, and specular is exactly 0.5; the float comparison is fine
    // enough to tell them apart.
    EXPECT_FLOAT_EQ(m.Ambient.r, 128 / 255.0f);
    EXPECT_FLOAT_EQ(m.Specular.g, 0.5f);
    EXPECT_FLOAT_EQ(m.Power, 50.0f);
    D3DLIGHT9 light{};
    ASSERT_EQ(device->GetLight(1, &light), D3D_OK);
    EXPECT_EQ(light.Type, D3DLIGHT_DIRECTIONAL);
    EXPECT_FLOAT_EQ(light.Direction.z, -1.0f);
    EXPECT_FLOAT_EQ(light.Position.z, -1.0f);
    EXPECT_FLOAT_EQ(light.Range, 1000.0f);
    BOOL enabled = FALSE;
    device->GetLightEnable(0, &enabled);
    EXPECT_TRUE(enabled);

    g_log.clear();
    engine.InvalidateDeviceObjects();
    engine.DeleteDeviceObjects();
    // The parts give up their device objects but stay alive: no "draw.delete" or "vram.free"
    // appears before Shutdown, so a device could be attached again.
    EXPECT_EQ(g_log, (std::vector<std::string>{"vram.invalidate", "states.release", "vram.delete", "draw.release"}));
    engine.Shutdown();
}

TEST_F(EngineTest, OneSceneAndOneClearPerFrameAndPresentOnlyWhenAsked)
{
    Win32DX8_Engine engine;
    ASSERT_TRUE(engine.Init(nullptr, d3d));
    engine.InitDeviceObjects(device);
    engine.SetClearColour(0x10, 0x20, 0x30, 0xFF);
    engine.BeginFrame();
    // The second call finds the scene already begun and must neither begin another nor clear
    // again.
    engine.BeginFrame();
    EXPECT_TRUE(engine.SceneBegun());
    EXPECT_TRUE(engine.FrameOpen());
    EXPECT_EQ(Count("Device.BeginScene"), 1);
    // The colour is given as red, green, blue, alpha and reaches the device as ARGB, ff102030.
    // Flags 7 are target 1, depth 2 and stencil 4.
    EXPECT_EQ(Count("Device.Clear(0, null, 7, ff102030, 1, 0)"), 1);
    // Lowers the frame-open mark by itself; ending the scene is left to EndFrame.
    engine.EndFrameFlag();
    EXPECT_FALSE(engine.FrameOpen());
    g_log.clear();
    engine.EndFrame(false);
    EXPECT_FALSE(engine.SceneBegun());
    EXPECT_EQ(Count("Device.EndScene"), 1);
    EXPECT_EQ(Count("Device.Present"), 0);
    // A frame counts, ticks the save device and adds a duration to the history even when it is not
    // presented.
    EXPECT_EQ(engine.FrameCount(), 1u);
    EXPECT_EQ(g_log, std::vector<std::string>{"save.tick"});
    EXPECT_EQ(engine.FrameHistory().Samples(), 1);
    engine.BeginFrame();
    engine.EndFrame(true);
    EXPECT_EQ(Count("Device.Present"), 1);

    engine.SetClearEnabled(false);
    engine.BeginFrame();
    // The two clears are those of the first two frames; the third begins with clearing switched
    // off and adds none.
    EXPECT_EQ(Count("Device.Clear"), 2);
    engine.EndFrame(false);
    engine.Shutdown();
}

TEST_F(EngineTest, CameraGivesTheViewportAndALeftHandedMirroredProjection)
{
    Win32DX8_Engine engine;
    ASSERT_TRUE(engine.Init(nullptr, d3d));
    engine.InitDeviceObjects(device);
    engine.SetCamera(MakeTestCamera());
    D3DVIEWPORT9 vp{};
    device->GetViewport(&vp);
    EXPECT_EQ(vp.Width, 640u);
    EXPECT_EQ(vp.Height, 480u);
    EXPECT_FLOAT_EQ(vp.MinZ, 0.01f);
    EXPECT_FLOAT_EQ(vp.MaxZ, 1.0f);
    D3DMATRIX proj{};
    device->GetTransform(D3DTS_PROJECTION, &proj);
    EXPECT_NEAR(proj._11, -1.0f, 1e-4) << "the x axis is mirrored";
    EXPECT_NEAR(proj._22, 1.0f, 1e-4);
    // With near 0.25 and far 5000, _33 is far / (far - near) and _43 is -near * far / (far -
    // near), where 0.25 * 5000 = 1250. Depth thus runs from 0 at the near plane to 1 at the far
    // one.
    EXPECT_FLOAT_EQ(proj._33, 5000.0f / 4999.75f);
    EXPECT_FLOAT_EQ(proj._34, 1.0f);
    EXPECT_FLOAT_EQ(proj._43, -1250.0f / 4999.75f);
    EXPECT_FLOAT_EQ(proj._44, 0.0f);
    D3DMATRIX view{};
    device->GetTransform(D3DTS_VIEW, &view);
    EXPECT_FLOAT_EQ(view._43, 10.0f);
    // View first, then projection: the translation row goes through the projection.
    Matrix vpm{};
    engine.GetViewProjectionMatrix(&vpm);
    // Vectors are rows here, so the view's translation row (0, 0, 10, 1) is multiplied by the
    // projection: z is 10 * _33 + _43, about 9.75, and w is 10 * _34 = 10. The opposite order
    // would give other numbers.
    EXPECT_FLOAT_EQ(vpm.m[3][2], 10.0f * 5000.0f / 4999.75f - 1250.0f / 4999.75f);
    EXPECT_FLOAT_EQ(vpm.m[3][3], 10.0f);
    Matrix asked{};
    // What comes back already contains the view, despite the method's name. A caller that
    // multiplied it by the view once more would apply the camera twice.
    engine.GetProjectionMatrix(&asked);
    EXPECT_EQ(std::memcmp(&asked, &vpm, sizeof asked), 0) << "the rendering code's name for the same matrix";
    float nearPlane, farPlane;
    engine.GetCamera().GetClipPlanes(&nearPlane, &farPlane);
    EXPECT_EQ(farPlane, 5000.0f) << "the engine keeps the whole view";

    engine.SetScreenSize(640, 480);
    // One less than the screen in both directions, so the logged rectangles show which of the two
    // a clear used.
    engine.SetScissorRect(0, 0, 639, 479);
    engine.Clear(true, true);
    engine.Clear(true, false);
    // Modes 0 and 2 clear the depth of the whole screen and mode 1 that of the scissor rectangle.
    // Flag 2 leaves colour and stencil alone.
    engine.ClearDepth(0, 1.0f);
    engine.ClearDepth(1, 0.5f);
    engine.ClearDepth(2, 0.25f);
    EXPECT_EQ(Count("Device.Clear(0, null, 7, 00000000, 1, 1)"), 1) << "no alpha, stencil 1";
    EXPECT_EQ(Count("Device.Clear(0, null, 1, 00000000, 1, 1)"), 1);
    EXPECT_EQ(Count("Device.Clear(1, {0,0,640,480}, 2, 00000000, 1, 0)"), 1);
    EXPECT_EQ(Count("Device.Clear(1, {0,0,639,479}, 2, 00000000, 0.5, 0)"), 1);
    EXPECT_EQ(Count("Device.Clear(1, {0,0,640,480}, 2, 00000000, 0.25, 0)"), 1);

    // Not below 1 gives 1, not above 0 gives 0: a NaN is neither, and gives 1.
    const struct {
        float in, out;
    } clamped[] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.25f, 0.25f}, {1.0f, 1.0f}, {0.0f, 0.0f},
                   {std::numeric_limits<float>::quiet_NaN(), 1.0f}};
    for (const auto& c : clamped) {
        // A NaN fails every comparison, so "not below 1" holds for it while "at least 1" would
        // not. Rewriting the test in that seemingly equal form would change the last case.
        engine.SetClampedFactor(c.in);
        EXPECT_EQ(engine.GlobalAlpha(), c.out) << c.in;
    }

    // The camera source sets the viewport again from the current camera's
    // rectangle; other sources leave it.
    engine.GetCamera().SetViewport(10, 20, 110, 220);
    engine.SetViewportMode(0, 1.0f);
    device->GetViewport(&vp);
    // Changing the camera through the reference does not reach the device by itself: the width
    // stays 640 until the mode below applies the new rectangle, 110 - 10 = 100 wide and 220 - 20 =
    // 200 high.
    EXPECT_EQ(vp.Width, 640u);
    engine.SetViewportMode(Win32DX8_Engine::kViewportFromCamera, 1.0f);
    device->GetViewport(&vp);
    EXPECT_EQ(vp.X, 10u);
    EXPECT_EQ(vp.Y, 20u);
    EXPECT_EQ(vp.Width, 100u);
    EXPECT_EQ(vp.Height, 200u);
    EXPECT_FLOAT_EQ(vp.MinZ, 0.01f);
    EXPECT_FLOAT_EQ(vp.MaxZ, 1.0f);
    engine.Shutdown();
}

TEST_F(EngineTest, ViewportModeFromTheCameraPutsTheCamerasViewportBack)
{
    Win32DX8_Engine engine;
    ASSERT_TRUE(engine.Init(nullptr, d3d));
    engine.InitDeviceObjects(device);
    CameraView camera = MakeTestCamera();
    camera.SetViewport(320, 0, 640, 240);
    engine.SetCamera(camera);
    const struct {
        int32_t source;
        DWORD x, width;
    } cases[] = {{0, 0, 100}, {1, 0, 100}, {3, 0, 100}, {Win32DX8_Engine::kViewportFromCamera, 320, 320}};
    for (const auto& c : cases) {
        // Each round first puts a foreign viewport on the device behind the engine's back. A
        // source that leaves the viewport alone then shows 100, and the camera source shows 640 -
        // 320 = 320.
        D3DVIEWPORT9 other{0, 0, 100, 100, 0.0f, 1.0f};
        device->SetViewport(&other);
        engine.SetViewportMode(c.source, 1.0f);
        D3DVIEWPORT9 vp{};
        device->GetViewport(&vp);
        EXPECT_EQ(vp.X, c.x) << c.source;
        EXPECT_EQ(vp.Width, c.width) << c.source;
    }
    D3DVIEWPORT9 vp{};
    device->GetViewport(&vp);
    EXPECT_EQ(vp.Height, 240u);
    EXPECT_FLOAT_EQ(vp.MinZ, 0.01f);
    // The engine's own record must agree with what the device was given.
    EXPECT_EQ(engine.Viewport().Width, 320u);
    engine.Shutdown();
}

// Video memory that binds a render target of the image's size (the back
// buffer for an image without one), as the real one does.
struct BindingVideoMemory : TestVideoMemory {
    // Keeps the pointer without taking a reference, so the device has to outlive this object; the
    // fixture releases it in TearDown, after the test's engine is gone.
    bool RestoreDevice(IDirect3DDevice9* d) override { return device = d, true; }
    void BindRenderTarget(TextureImage* image) override
    {
        IDirect3DSurface9* surface = nullptr;
        if (image && image->width > 0) {
            IDirect3DTexture9* texture = nullptr;
            ASSERT_EQ(device->CreateTexture(UINT(image->width), UINT(image->height), 1, D3DUSAGE_RENDERTARGET,
                                            D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture, nullptr),
                      D3D_OK);
            texture->GetSurfaceLevel(0, &surface);
            texture->Release();
        } else {
            device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface);
        }
        EXPECT_EQ(device->SetRenderTarget(0, surface), D3D_OK);
        // The device holds its own reference to the bound target, so the local one can go at once.
        surface->Release();
    }
    IDirect3DDevice9* device = nullptr;
};

// Replaces the video memory alone; drawing and state cache remain the recording ones of
// TestFactory.
struct BindingFactory : TestFactory {
    EngineVideoMemory* CreateVideoMemory(Win32DX8_Engine&) override { return new BindingVideoMemory; }
};

// While a full-screen effect captures the scene into a target of its own,
// the camera's rectangle is scaled from the screen to that target: the
// whole view lands in the picture, and no viewport is refused.
TEST_F(EngineTest, TheCamerasViewportIsFittedToTheRenderTarget)
{
    BindingFactory binding;
    // Takes the place of the fixture's factory and has to do so before Init, when the parts are
    // made.
    SetEnginePartFactory(&binding);
    Win32DX8_Engine engine;
    ASSERT_TRUE(engine.Init(nullptr, d3d));
    ASSERT_TRUE(engine.InitDeviceObjects(device));
    engine.SetScreenSize(640, 480);
    // The rectangle is scaled by target size over screen size on each axis. For the 512 x 512
    // target and the camera at 320, 0 to 640, 240, the left edge and width are 320 * 512 / 640 =
    // 256 and the height is 240 * 512 / 480 = 256.
    const struct {
        int32_t targetWidth, targetHeight; // 0: the screen
        int32_t left, top, right, bottom;
        D3DVIEWPORT9 expected;
    } cases[] = {
        {0, 0, 0, 0, 640, 480, {0, 0, 640, 480, 0.01f, 1.0f}},
        {512, 512, 0, 0, 640, 480, {0, 0, 512, 512, 0.01f, 1.0f}},
        {512, 512, 320, 0, 640, 240, {256, 0, 256, 256, 0.01f, 1.0f}},
        {1024, 1024, 0, 0, 640, 480, {0, 0, 1024, 1024, 0.01f, 1.0f}},
        {0, 0, 320, 240, 640, 480, {320, 240, 320, 240, 0.01f, 1.0f}},
    };
    for (const auto& c : cases) {
        TextureImage target;
        if (c.targetWidth)
            target.InitRenderTarget(42, c.targetWidth, c.targetHeight);
        engine.SetRenderTarget(c.targetWidth ? &target : &engine.ScreenTexture());
        CameraView camera = MakeTestCamera();
        camera.SetViewport(c.left, c.top, c.right, c.bottom);
        // The camera is set after the target, because the fit depends on the target bound at that
        // moment.
        engine.SetCamera(camera);
        D3DVIEWPORT9 vp{};
        device->GetViewport(&vp);
        const std::string what = std::to_string(c.targetWidth) + " wide, camera from " + std::to_string(c.left);
        EXPECT_EQ(vp.X, c.expected.X) << what;
        EXPECT_EQ(vp.Y, c.expected.Y) << what;
        EXPECT_EQ(vp.Width, c.expected.Width) << what;
        EXPECT_EQ(vp.Height, c.expected.Height) << what;
        EXPECT_FLOAT_EQ(vp.MinZ, 0.01f) << what;
        EXPECT_EQ(engine.Viewport().Width, c.expected.Width) << what;
        int32_t left, top, right, bottom;
        // The scaled rectangle goes to the device and not into the stored camera; otherwise the
        // next fit would scale it a second time.
        engine.GetCamera().GetViewport(&left, &top, &right, &bottom);
        EXPECT_EQ(right, c.right) << "the camera keeps its own rectangle";
    }
    // The headless device writes a debug line when it refuses a call, as it would for a viewport
    // 640 wide on a target of 512.
    EXPECT_EQ(h->DebugLines(), std::vector<std::string>{}) << "no call refused";
    engine.SetRenderTarget(&engine.ScreenTexture());
    engine.Shutdown();
}

TEST(CheckDXResult, ReportsErrorsAndWarningsAndPassesTheResultOn)
{
    Platform::HeadlessBackend& h = Platform::UseHeadless();
    EXPECT_EQ(CheckDXResult(D3D_OK, "Engine.cpp", 1), D3D_OK);
    EXPECT_TRUE(h.DebugLines().empty()) << "nothing for 0";
    EXPECT_EQ(CheckDXResult(D3DERR_DEVICELOST, "Engine/Win32DX8/Win32DX8_Engine.cpp", 42), D3DERR_DEVICELOST);
    ASSERT_EQ(h.DebugLines().size(), 1u);
    EXPECT_EQ(h.DebugLines()[0], "Error: D3DERR_DEVICELOST (88760868)\nThe device is lost and cannot be reset yet.\n"
                                 "Engine/Win32DX8/Win32DX8_Engine.cpp (42)\n");
    // The top bit of an HRESULT marks failure: 0x0876086f has it clear and is a warning, while
    // 0x88760868 has it set and is an error.
    CheckDXResult(D3DOK_NOAUTOGEN, "a.cpp", 7);
    EXPECT_EQ(h.DebugLines()[1].rfind("Warning: D3DOK_NOAUTOGEN (0876086f)\n", 0), 0u);
    CheckDXResult(HRESULT(0x82000003u), "b.cpp", 9);
    // A code without a known name is still reported with its number, and "n/a" takes the place of
    // the description.
    EXPECT_EQ(h.DebugLines()[2], "Error: Unknown (82000003)\nn/a\nb.cpp (9)\n");
    // A long path is cut to the 256-character buffer.
    CheckDXResult(E_FAIL, std::string(400, 'p').c_str(), 1);
    // The buffer's last character is the terminator, which leaves 255; the line number after the
    // path is lost in the cut.
    EXPECT_EQ(h.DebugLines()[3].size(), 255u);
}

// The engine passes __FILE__: the build names the file from the source root,
// not from the build machine's folder.
TEST(CheckDXResult, AFileIsNamedFromTheSourceRoot)
{
    Platform::HeadlessBackend& h = Platform::UseHeadless();
    CheckDXResult(E_FAIL, __FILE__, 12);
    ASSERT_EQ(h.DebugLines().size(), 1u);
    // The search text begins with a newline, so the path must start its line; a folder in front of
    // "tests/" would make this fail.
    EXPECT_NE(h.DebugLines()[0].find("\ntests/Engine/Win32DX8/Win32DX8_EngineTest.cpp (12)\n"), std::string::npos)
        << h.DebugLines()[0];
}

} // namespace
