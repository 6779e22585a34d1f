/*
 * Drives the render-side services on a bare engine object and reads the results back from the
 * engine or from the process-wide current object the call should reach: the fog state, the alpha
 * manager, the material manager or the text queue. Most tests make a call while there is no
 * current object, then bring one to life, call again and check what its end leaves behind. Because
 * those objects are global, a test has to leave them cleared or it would change the tests that run
 * after it. The texture test alone creates a device, on the headless platform, since it looks at
 * the nodes of video memory.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "App/Game/AlphaManagerHolder.h"
#include "App/Game/FogStateManager.h"
#include "App/Game/GameEngineParts.h"
#include "App/Game/GameTextureImages.h"
#include "App/Game/GameRenderManagerFactory.h"
#include "App/Game/GameRenderServices.h"
#include "App/Game/MaterialManagerHolder.h"
#include "Shared/System/AmbientVolume.h"
#include "Shared/System/Win32DX8/Render/MaterialManager_DX9.h"
#include "Game/Shell/Screen/TextQueue.h"
#include "Engine/Core/Managers/FullscreenEffect.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Engine/Win32DX8/Win32DX8_VRAM.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/System/TextureImage.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/Game/FrameCounters.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/WorldServices.h"

namespace {

// Notes the names of the frame calls in the order they arrive. The table setters are there to
// satisfy the interface and leave no trace, so comparing the list says nothing about them.
struct RecordingFog : FogState {
    void Enable() override { calls.push_back("Enable"); }
    void Disable() override { calls.push_back("Disable"); }
    void SetSecondTableEntry(int32_t, const uint32_t*) override {}
    void SetSecondTableEntry(int32_t, uint32_t, uint32_t, uint32_t, uint32_t) override {}
    void SetFirstTableEntry(int32_t, const uint32_t*) override {}
    void SetFirstTableEntry(int32_t, uint32_t, uint32_t, uint32_t, uint32_t) override {}
    void EndScene() override { calls.push_back("EndScene"); }
    std::vector<std::string> calls;
};

} // namespace

// Frame start must arrive as Enable, frame end as Disable and scene end as EndScene, in that
// order.
TEST(GameRenderServices, FogHooksReachTheCurrentFogStateAndSkipAMissingOne)
{
    Win32DX8_Engine engine;
    GameRenderServices services(engine);
    services.FogFrameStart(); // no fog state: nothing happens
    RecordingFog fog;
    FogState::SetCurrent(&fog);
    services.FogFrameStart();
    services.FogFrameEnd();
    services.FogSceneEnd();
    // The current fog state is a global pointer and the recorder is a local, so the pointer is
    // cleared before the local goes.
    FogState::SetCurrent(nullptr);
    EXPECT_EQ(fog.calls, (std::vector<std::string>{"Enable", "Disable", "EndScene"}));
}

TEST(GameRenderServices, TheRenderManagerSetsFogStateIsCurrentWhileItLives)
{
    {
        // The inner scope ends the manager's life, so that the check after it sees what the
        // destructor left.
        FogStateManager manager(nullptr);
        EXPECT_EQ(FogState::Current(), &manager.Fog());
    }
    EXPECT_EQ(FogState::Current(), nullptr);
}

TEST(GameRenderServices, ACamerasViewBecomesTheEnginesAndFollowsTheScreen)
{
    Win32DX8_Engine engine;
    GameRenderServices services(engine);
    Camera camera("eye", "Camera", "");
    // The size goes to the camera first; the engine learns of it when the view is set from that
    // camera, and that is where it is read back.
    services.ResizeCameraView(&camera, 800, 600);
    camera.SetPosition(Vec3{0.0f, 0.0f, -5.0f});
    services.SetViewFromCamera(&camera);
    int32_t left, top, right, bottom;
    engine.GetCamera().GetViewport(&left, &top, &right, &bottom);
    EXPECT_EQ(right, 800);
    EXPECT_EQ(bottom, 600);
    float nearPlane, farPlane;
    engine.GetCamera().GetClipPlanes(&nearPlane, &farPlane);
    // The test sets no far plane itself, so this pins the value a camera carries when nobody chose
    // one.
    EXPECT_EQ(farPlane, 2000.0f);
    Matrix view;
    engine.GetViewMatrix(&view);
    // A camera at z = -5 with no rotation sees the world moved by +5, and the view matrix keeps
    // that in its translation row, m[3].
    EXPECT_FLOAT_EQ(view.m[3][2], 5.0f);
    // The device viewport kept by the engine is a second copy beside the camera's and has to
    // follow the same resize.
    EXPECT_EQ(engine.Viewport().Width, 800u);
}

TEST(GameRenderServices, TheTranslucentFrameIsSeenFromTheCameraAndTheSorterDrawsThroughTheMaterials)
{
    Win32DX8_Engine engine;
    GameRenderServices services(engine);
    services.DrawTranslucent(nullptr); // no sorter: nothing happens
    GameRenderManagerFactory factory(nullptr);
    MaterialManagerHolder materials(&engine, true);
    {
        std::unique_ptr<RenderManager> none(factory.CreateAlphaManager(&engine, nullptr));
        EXPECT_EQ(none, nullptr) << "the sorter draws through the material manager";
        std::unique_ptr<RenderManager> made(factory.CreateAlphaManager(&engine, &materials));
        // The factory returns the base type, so the cast also proves which class it made.
        auto* holder = dynamic_cast<AlphaManagerHolder*>(made.get());
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(AlphaManager::Get(), &holder->Manager());
    }
    // The holder died with the scope above and must have taken its manager out of the global
    // place.
    EXPECT_EQ(AlphaManager::Get(), nullptr);

    // Stands in for the real drawing and notes the z translation of each view it is given. It is
    // never installed by hand: being constructed as an AlphaManager is enough for the services to
    // reach it.
    struct ViewNoting : AlphaManager {
        void Draw(const Matrix& view) override { depths.push_back(view.m[3][2]); }
        std::vector<float> depths;
    } sorter;
    Camera camera("eye", "Camera", "");
    camera.SetPosition(Vec3{0.0f, 0.0f, -5.0f});
    Camera other("other", "Camera", "");
    other.SetPosition(Vec3{0.0f, 0.0f, -2.0f});
    // Gives the engine a current view that differs from the camera drawn with below: 2 for this
    // one against 5 for the other, so the two sources can be told apart.
    services.SetViewFromCamera(&other);
    Matrix identity;
    identity.SetIdentity();
    // One triangle's worth of zero bytes is enough, because the overridden Draw never looks at the
    // records.
    const std::vector<uint8_t> record(AlphaManager::kRecordBytes, 0);
    sorter.AddTriangles(record.data(), sorter.AddMatrix(identity), 1, -1, 1.0f);
    services.DrawTranslucent(&camera);
    services.DrawTranslucent(nullptr); // the engine's current view
    // The first draw used the passed camera (5) without replacing the engine's view, or the
    // second, which falls back to that view, would not give 2.
    EXPECT_EQ(sorter.depths, (std::vector<float>{5.0f, 2.0f}));
    EXPECT_EQ(sorter.Count(), 0);
    services.PushTranslucentFrame();
    EXPECT_EQ(sorter.FrameDepth(), 1);
    services.PopTranslucentFrame();
    EXPECT_EQ(sorter.FrameDepth(), 0);
}

TEST(GameRenderServices, FrameCountersSaveTheSortersCountsForTwoLevels)
{
    Win32DX8_Engine engine;
    GameRenderServices services(engine);
    // FrameCounters takes no argument and finds the sorter through the world services, so the
    // render services must be installed before the first Push.
    GetWorldServices().render = &services;
    struct Counting : AlphaManager {
        // Keeps the number of triangles sorted for this draw; -1 would show that no draw took
        // place.
        void Draw(const Matrix&) override { drawn = SortedCount(); }
        int32_t drawn = -1;
    } sorter;
    Matrix identity;
    identity.SetIdentity();
    // Room for two records, the largest number passed to a single AddTriangles call here.
    const std::vector<uint8_t> records(2 * AlphaManager::kRecordBytes, 0);
    const int32_t outer = sorter.AddMatrix(identity);
    sorter.AddTriangles(records.data(), outer, 1, -1, 1.0f);
    FrameCounters::Push(); // level 1 saves 1 triangle, 1 matrix
    EXPECT_EQ(sorter.FrameLevel(), 1);
    sorter.AddTriangles(records.data(), sorter.AddMatrix(identity), 1, -1, 1.0f);
    FrameCounters::Push(); // still level 1: its counts become 2 and 2
    EXPECT_EQ(sorter.FrameDepth(), 2);
    // Two more triangles on the first matrix: 4 triangles in all, but still 2 matrices.
    sorter.AddTriangles(records.data(), outer, 2, -1, 1.0f);
    FrameCounters::Pop();
    EXPECT_EQ(sorter.FrameLevel(), 1);
    // Draws the 4 - 2 = 2 triangles above the saved count, then falls back to the saved 2
    // triangles and 2 matrices. The return value is the level that was drawn.
    EXPECT_EQ(sorter.BeginFrame(identity), 1);
    EXPECT_EQ(sorter.drawn, 2) << "only what came after the second push";
    EXPECT_EQ(sorter.Count(), 2);
    EXPECT_EQ(sorter.MatrixCount(), 2);
    FrameCounters::Pop();
    FrameCounters::Pop(); // at depth 0 nothing happens
    EXPECT_EQ(sorter.FrameDepth(), 0);
    EXPECT_EQ(sorter.FrameLevel(), 0);
    // With no level left there is no saved count to stop at, so the remaining 2 triangles are
    // drawn and the sorter ends empty.
    EXPECT_EQ(sorter.BeginFrame(identity), 0);
    EXPECT_EQ(sorter.drawn, 2);
    EXPECT_EQ(sorter.Count(), 0);
    // The services are a local of this test, so the global must let go of them before it returns.
    GetWorldServices().render = nullptr;
}

TEST(GameRenderServices, AFlashFadesTheTextsOfItsLevel)
{
    Win32DX8_Engine engine;
    GameRenderServices services(engine);
    int key = 0;
    // The address of an int serves as the level: the call may use the pointer as a key, but must
    // never read through it.
    services.SetTextFade(reinterpret_cast<Level*>(&key), 0.25f);
    EXPECT_EQ(TextQueue::FadeLayerKey, reinterpret_cast<uintptr_t>(&key));
    EXPECT_EQ(TextQueue::FadeFactor, 0.25f);
    // The fade lives in static members, so a null level with factor 1 has to bring both back to
    // neutral or later texts would stay faded.
    services.SetTextFade(nullptr, 1.0f);
    EXPECT_EQ(TextQueue::FadeLayerKey, 0u);
    EXPECT_EQ(TextQueue::FadeFactor, 1.0f);
}

TEST(GameTextureImages, PoolImagesAndRenderTargetsLiveInVideoMemory)
{
    Platform::HeadlessBackend& h = Platform::UseHeadless();
    GameEngineParts parts;
    // The engine gets its video memory from this factory, so it is set before the engine is made
    // and cleared only after the engine's scope has ended.
    SetEnginePartFactory(&parts);
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS p{};
    p.Windowed = TRUE;
    p.BackBufferWidth = 320;
    p.BackBufferHeight = 240;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = D3DFMT_D16;
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0x54, &p, &device), D3D_OK);
    {
        Win32DX8_Engine engine;
        ASSERT_TRUE(engine.Init(nullptr, d3d));
        ASSERT_TRUE(engine.InitDeviceObjects(device));
        // The cast is unchecked and relies on GameEngineParts making a Win32DX8_VRAM.
        auto* memory = static_cast<Win32DX8_VRAM*>(engine.VideoMemory());
        GameTextureImages images(engine);
        // Tells the headless platform the size to report for this name, so no real file is needed.
        h.SetTextureFile("stone.dds", 64, 32);

        // Raw storage for an image built in place. The vector owns the bytes, which is why the
        // destructor is called by hand below instead of delete.
        std::vector<uint8_t> record(images.ImageRecordSize());
        // A name 100 characters over the limit must be cut to kNameBytes - 1, which leaves room
        // for the closing null.
        std::string longName(GameTextureImages::kNameBytes + 100, 'x');
        TextureImage* named = images.ConstructImage(record.data(), longName.c_str());
        EXPECT_EQ(std::strlen(named->name), GameTextureImages::kNameBytes - 1) << "the copy is cut to fit";
        named->~TextureImage();
        TextureImage* image = images.ConstructImage(record.data(), "stone.dds");
        images.RegisterImage(image);
        ASSERT_GE(image->videoHandle, 0);
        EXPECT_EQ(image->width, 64);
        EXPECT_NE(memory->FindNode(image->videoHandle), nullptr);
        // Copied before the release, so the node can be looked up afterwards without relying on
        // the image still holding its handle.
        int16_t handle = image->videoHandle;
        images.ReleaseImage(image);
        EXPECT_EQ(memory->FindNode(handle), nullptr);
        images.FreeImage(image);

        TextureImage* target = images.CreateRenderTarget(42, 512, 512);
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->format, 42);
        EXPECT_NE(memory->FindNode(target->videoHandle), nullptr) << "the shared effect target has its texture";
        images.ReleaseRenderTargets();
        // Zero nodes shows that neither the image above nor the target is left in video memory.
        EXPECT_EQ(memory->NodeCount(), 0u);
        // The full-screen effects' shared target goes with the images that
        // made it; a second game's effects make their own.
        ForgetSharedEffectTarget();
        // CreateSharedEffectTarget takes no argument and makes its target through the installed
        // services, so they are needed just for that call.
        TextureImageServices::Install(&images);
        CreateSharedEffectTarget();
        TextureImageServices::Install(nullptr);
        ASSERT_NE(GetSharedEffectTarget(), nullptr);
        images.ReleaseRenderTargets();
        // Releasing the targets must also clear the shared pointer, or the effects would keep
        // using a target that is gone.
        EXPECT_EQ(GetSharedEffectTarget(), nullptr);
        // The engine lets go of its device objects while the device is still alive; the device
        // itself is released after this scope.
        engine.InvalidateDeviceObjects();
        engine.DeleteDeviceObjects();
        engine.Shutdown();
    }
    SetEnginePartFactory(nullptr);
    device->Release();
    d3d->Release();
}

TEST(GameRenderServices, MaterialHooksReachTheMaterialManagerOnceItExists)
{
    Win32DX8_Engine engine;
    GameRenderServices services(engine);
    Level real("forgotten");
    Level* level = &real;
    services.SetRenderingLevel(level); // no manager yet: nothing happens
    services.FlushDrawList();
    {
        MaterialManagerHolder holder(&engine, true);
        MaterialManager_DX9& manager = holder.Manager();
        ASSERT_EQ(MaterialManager::Get(), &manager);
        services.SetRenderingLevel(level);
        services.SetLoadingLevel(level);
        EXPECT_EQ(manager.renderingLevel, level);
        EXPECT_EQ(manager.loadingLevel, level);
        // Moves the ambient away from 0.1 first, so that the reset by ForgetLevel can be seen.
        manager.ambientVolume->ambient[0] = 0.7f;
        services.ForgetLevel(level);
        EXPECT_FLOAT_EQ(manager.ambientVolume->ambient[0], 0.1f) << "a level going leaves 0.1 grey";
        // Both pointers must drop the forgotten level, since the manager would otherwise hold the
        // address of a level that may be destroyed.
        EXPECT_EQ(manager.renderingLevel, nullptr);
        EXPECT_EQ(manager.loadingLevel, nullptr);
        const int32_t m = manager.AllocateMaterial();
        manager.ReleaseMaterial(m);
        services.PurgeReleasedTextures(2);
        // Once released and purged, the index must give null and not a stale material.
        EXPECT_EQ(manager.GetMaterial(m), nullptr);
        services.ResetMaterialState();
        services.FlushDrawList();
        float seconds = -1.0f;
        EXPECT_FALSE(MaterialManager::RenderingLevelTime(&seconds)) << "no level being rendered";
    }
    EXPECT_EQ(MaterialManager::Get(), nullptr);
    services.ForgetLevel(level); // the manager is gone: nothing happens
}
