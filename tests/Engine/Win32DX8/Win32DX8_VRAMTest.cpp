/*
 * Runs Win32DX8_VRAM against a headless Direct3D device, which logs its calls and lets a test read
 * back what is bound. An image carries a handle, the handle finds a VRAM_Node, and the node gives
 * the texture, surface and depth surface, so the tests check image, node and device together.
 * Device objects follow a fixed order: init, restore, then invalidate before a reset and restore
 * after it, and at the end invalidate, delete and clear. The last test walks the same path through
 * Win32DX8_Engine, which gets its parts from a factory set beforehand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Engine/Win32DX8/VRAM_Node.h"
#include "Engine/Win32DX8/Win32DX8_Draw.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Engine/Win32DX8/Win32DX8_VRAM.h"
#include "Platform/Direct3D/MemorySurface.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/Headless/HeadlessDirect3D.h"
#include "Shared/System/TextureImage.h"

namespace {

// Stands in for the render state cache in the engine test: it reports success without taking a
// device reference, so the reset there depends on video memory and drawing alone.
struct NoVramStates : EngineStateCache {
    bool RefreshDevice(IDirect3DDevice9*) override { return true; }
    int32_t ReleaseDevice() override { return 1; }
};

// Gives the engine real video memory and drawing but the stub state cache. The parts are allocated
// here and handed over; the test does not delete them.
struct MemoryParts : EnginePartFactory {
    EngineVideoMemory* CreateVideoMemory(Win32DX8_Engine& engine) override { return new Win32DX8_VRAM(&engine); }
    EngineDrawing* CreateDrawing(Win32DX8_Engine& engine) override { return new Win32DX8_Draw(&engine); }
    EngineStateCache* CreateStateCache(Win32DX8_Engine&) override { return new NoVramStates; }
};

// Creates the device in Start and not in SetUp, so a test can first look at an untouched memory
// object or change the adapter's caps.
class VideoMemoryTest : public ::testing::Test {
protected:
    void SetUp() override { h = &Platform::UseHeadless(); }
    void Start(bool powerOfTwo = false)
    {
        // Added before the device is created, so the device starts out with the power-of-two
        // limit. The other texture caps stay as they are.
        if (powerOfTwo)
            h->Adapters()[0].deviceTypes[0].caps.TextureCaps |= D3DPTEXTURECAPS_POW2;
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        parameters.Windowed = TRUE;
        parameters.BackBufferWidth = 640;
        parameters.BackBufferHeight = 480;
        parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
        parameters.EnableAutoDepthStencil = TRUE;
        parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0x54, &parameters, &device), D3D_OK);
        // The device has to be handed over before the restore step, which works on that device.
        memory.InitDeviceObjects(device);
        memory.RestoreDeviceObjects();
    }
    void TearDown() override
    {
        // Video memory lets go of its device objects before the fixture drops the device. The null
        // checks below cover a test that ends before the device or the Direct3D object exists.
        memory.InvalidateDeviceObjects();
        memory.DeleteDeviceObjects();
        memory.ClearAll();
        if (device)
            device->Release();
        if (d3d)
            d3d->Release();
    }
    int Count(const std::string& prefix)
    {
        // rfind with position 0 can match only at the start of the string, so this is a "starts
        // with" test: a prefix that stops in the middle of the arguments counts calls whatever
        // follows.
        return int(std::count_if(h->Calls().begin(), h->Calls().end(),
                                 [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }
    TextureImage File(const char* name)
    {
        // Only the name is set; registering the image fills in its size from the loaded texture.
        TextureImage image;
        image.name = name;
        return image;
    }

    Platform::HeadlessBackend* h = nullptr;
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    // Kept in the fixture because the reset test passes the same parameters to Reset.
    D3DPRESENT_PARAMETERS parameters{};
    // Built without an engine, so the fixture passes the device in and runs the device steps
    // itself.
    Win32DX8_VRAM memory{nullptr};
};

} // namespace

// Follows one node through two images of the same name: registering both gives a count of two, the
// first release leaves one, and the second removes the node.
TEST_F(VideoMemoryTest, FileTexturesShareANodeCountedByImage)
{
    Start();
    h->SetTextureFile("wall.dds", 128, 64);
    TextureImage a = File("wall.dds"), b = File("wall.dds");
    EXPECT_EQ(memory.RegisterImage(&a), 0);
    EXPECT_EQ(memory.RegisterImage(&b), 0) << "the same name gives the same handle";
    EXPECT_EQ(Count("D3DX.CreateTextureFromFileEx"), 1) << "the texture is made once";
    // Default size, a full mip chain, no usage, A8R8G8B8, managed pool,
    // opaque black keyed out.
    EXPECT_EQ(Count("D3DX.CreateTextureFromFileEx(wall.dds, 4294967295, 4294967295, 0, 0, 21, 1, ff000000) = "
                    "00000000, 128x64"),
              1);
    // The second image triggered no load of its own, so its size has to come from the shared node.
    EXPECT_EQ(b.width, 128);
    EXPECT_EQ(b.storedHeight, 64);
    VRAM_Node* node = memory.FindNode(0);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Kind(), uint32_t(VRAM_Node::kFileTexture));
    EXPECT_NE(node->Texture(), nullptr);

    EXPECT_EQ(memory.ReleaseImage(&a), 0);
    EXPECT_EQ(a.videoHandle, -1);
    EXPECT_EQ(memory.FindNode(0), node) << "the other image keeps its texture";
    // Binding goes through the handle to the node's texture; the headless device then shows what
    // stage 0 holds.
    memory.BindImage(&b, 0);
    IDirect3DBaseTexture9* bound = nullptr;
    bound = static_cast<Platform::ShadowDevice*>(device)->Texture(0);
    EXPECT_EQ(bound, node->Texture());
    memory.ReleaseImage(&b);
    EXPECT_EQ(memory.FindNode(0), nullptr) << "the last image takes the node with it";
    // A released image clears the stage. Were the bind skipped instead, the texture bound above
    // would still show here.
    memory.BindImage(&b, 0);
    EXPECT_EQ(static_cast<Platform::ShadowDevice*>(device)->Texture(0), nullptr);
}

// Handles run on by one: the failed load uses 0, the first good load gets 1, and the same file
// loaded again after its release gets 2. An old handle therefore cannot find a newer image's node.
TEST_F(VideoMemoryTest, AMissingFileGivesNoHandleAndHandlesAreNeverReused)
{
    EXPECT_EQ(memory.LastHandle(), -1) << "the first node takes handle 0";
    EXPECT_EQ(memory.ScreenHandle(), -1);
    Start();
    TextureImage missing = File("nowhere.dds");
    EXPECT_EQ(memory.RegisterImage(&missing), -1);
    EXPECT_EQ(missing.videoHandle, -1);
    EXPECT_EQ(memory.LastHandle(), 0) << "the failed load used handle 0";
    h->SetTextureFile("a.dds", 8, 8);
    TextureImage a = File("a.dds");
    EXPECT_EQ(memory.RegisterImage(&a), 1);
    memory.ReleaseImage(&a);
    TextureImage again = File("a.dds");
    EXPECT_EQ(memory.RegisterImage(&again), 2);
    EXPECT_EQ(memory.FindNode(-1), nullptr);
    EXPECT_EQ(memory.FindNode(1), nullptr);
    memory.ReleaseImage(&again);
}

// Each side goes up to the next power of two on its own: 640 lies between 512 and 1024 and becomes
// 1024, 480 lies between 256 and 512 and becomes 512.
TEST_F(VideoMemoryTest, RenderTargetsAreRoundedOnAPowerOfTwoDevice)
{
    Start(true);
    TextureImage target;
    target.InitRenderTarget(42, 640, 480);
    // The flag asks for a depth surface. The rounded size is written back to the image, so the
    // size must be read after this call, not before.
    memory.CreateRenderTarget(&target, true);
    ASSERT_GE(target.videoHandle, 0);
    EXPECT_EQ(target.width, 1024);
    EXPECT_EQ(target.height, 512);
    EXPECT_EQ(target.storedWidth, 1024);
    VRAM_Node* node = memory.FindNode(target.videoHandle);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Kind(), 6u);
    ASSERT_NE(node->DepthSurface(), nullptr);
    D3DSURFACE_DESC depth{};
    node->DepthSurface()->GetDesc(&depth);
    // The depth surface takes the rounded width too, since Direct3D 9 wants it at least as large
    // as the colour target.
    EXPECT_EQ(depth.Width, 1024u);
    EXPECT_EQ(depth.Format, D3DFMT_D24S8) << "the device's depth format";
    D3DSURFACE_DESC colour{};
    node->Surface()->GetDesc(&colour);
    EXPECT_EQ(colour.Format, D3DFMT_X8R8G8B8) << "the back buffer's format";
    memory.ReleaseImage(&target);
}

TEST_F(VideoMemoryTest, ARenderTargetThatCannotBeMadeKeepsAHandleWithoutANode)
{
    Start();
    // Scripts the result of CreateTexture, so the target fails inside the device. Unlike a missing
    // file, which leaves the image at -1, the image keeps a handle that finds no node.
    h->Script("CreateTexture", {E_OUTOFMEMORY});
    TextureImage target;
    target.InitRenderTarget(42, 64, 64);
    memory.CreateRenderTarget(&target, false);
    EXPECT_GE(target.videoHandle, 0);
    EXPECT_EQ(memory.FindNode(target.videoHandle), nullptr);
    memory.BindImage(&target, 0); // binds no texture
    EXPECT_EQ(static_cast<Platform::ShadowDevice*>(device)->Texture(0), nullptr);
}

TEST_F(VideoMemoryTest, TheScreenImageAndTheRenderTargetSwitch)
{
    Start();
    TextureImage screen;
    memory.CreateScreenTexture(&screen);
    EXPECT_EQ(screen.format, 42);
    EXPECT_EQ(screen.width, 640);
    EXPECT_EQ(screen.height, 480);
    // 640 x 480 pixels at 4 bytes each make 1228800 bytes.
    EXPECT_EQ(screen.dataSize, 640 * 480 * 4);
    EXPECT_EQ(memory.ScreenHandle(), screen.videoHandle);
    TextureImage target;
    target.InitRenderTarget(42, 128, 128);
    memory.CreateRenderTarget(&target, true);
    auto* shadow = static_cast<Platform::ShadowDevice*>(device);
    // One call switches colour and depth together, both taken from the target's node.
    memory.SetRenderTargetImage(&target);
    EXPECT_EQ(shadow->RenderTarget(), memory.FindNode(target.videoHandle)->Surface());
    EXPECT_EQ(shadow->DepthStencil(), memory.FindNode(target.videoHandle)->DepthSurface());
    memory.SetRenderTargetImage(&screen);
    EXPECT_EQ(shadow->RenderTarget(), shadow->BackBuffer());
    // The 640x480 back buffer goes into the 128x128 target in a single stretch over both whole
    // surfaces.
    memory.CopyBackBuffer(&target);
    EXPECT_EQ(Count("Device.StretchRect(whole, whole"), 1);
    memory.ClearWrap0();
    memory.ReleaseImage(&target);
    memory.ReleaseImage(&screen);
}

TEST_F(VideoMemoryTest, AResetRecreatesRenderTargetsAndKeepsFileTextures)
{
    Start();
    h->SetTextureFile("floor.dds", 32, 32);
    TextureImage file = File("floor.dds");
    memory.RegisterImage(&file);
    IDirect3DTexture9* fileTexture = memory.FindNode(file.videoHandle)->Texture();
    // One target with depth and one without, so the restore has to remember for each node which
    // kind it was.
    TextureImage deep, flat;
    deep.InitRenderTarget(42, 256, 128);
    flat.InitRenderTarget(42, 64, 32);
    memory.CreateRenderTarget(&deep, true);
    memory.CreateRenderTarget(&flat, false);

    // Direct3D 9 refuses a reset while default-pool resources are alive. The targets' textures go,
    // but their nodes and handles stay, so the images need no new registration.
    memory.InvalidateDeviceObjects();
    EXPECT_EQ(memory.FindNode(deep.videoHandle)->Texture(), nullptr);
    EXPECT_EQ(memory.FindNode(file.videoHandle)->Texture(), fileTexture) << "managed textures survive";
    ASSERT_EQ(device->Reset(&parameters), D3D_OK) << "nothing of the default pool is left alive";
    memory.RestoreDeviceObjects();

    VRAM_Node* node = memory.FindNode(deep.videoHandle);
    ASSERT_NE(node->Texture(), nullptr);
    // The size comes from what the node kept, as the texture itself was gone during the reset.
    EXPECT_EQ(node->Width(), 256);
    EXPECT_EQ(node->Height(), 128);
    EXPECT_NE(node->DepthSurface(), nullptr) << "with its depth";
    EXPECT_EQ(memory.FindNode(flat.videoHandle)->DepthSurface(), nullptr);
    EXPECT_EQ(memory.FindNode(file.videoHandle)->Texture(), fileTexture);
    EXPECT_EQ(file.videoHandle, 0);
    memory.ReleaseImage(&file);
    memory.ReleaseImage(&deep);
    memory.ReleaseImage(&flat);
}

TEST(VideoMemoryEngine, AResetThroughTheEngineRecreatesTargetsAndTheScreenImage)
{
    Platform::HeadlessBackend& h = Platform::UseHeadless();
    MemoryParts parts;
    // Set before Init, so the engine's parts come from this factory; the cast to Win32DX8_VRAM
    // below relies on it.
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
        // The inner scope destroys the engine before the device and the Direct3D object are
        // released.
        Win32DX8_Engine engine;
        ASSERT_TRUE(engine.Init(nullptr, d3d));
        ASSERT_TRUE(engine.InitDeviceObjects(device));
        engine.RestoreDeviceObjects();
        auto* memory = static_cast<Win32DX8_VRAM*>(engine.VideoMemory());
        EXPECT_EQ(engine.GetRenderTarget(), &engine.ScreenTexture());
        EXPECT_EQ(engine.ScreenTexture().width, 320);
        TextureImage target;
        target.InitRenderTarget(42, 100, 50);
        memory->CreateRenderTarget(&target, true);
        engine.SetRenderTarget(&target);

        engine.InvalidateDeviceObjects(); // also while a target is bound
        // A new size shows that the screen image is measured again and not put back at 320x240.
        p.BackBufferWidth = 400;
        p.BackBufferHeight = 300;
        ASSERT_EQ(device->Reset(&p), D3D_OK);
        engine.RestoreDeviceObjects();
        EXPECT_EQ(engine.ScreenTexture().width, 400) << "the screen image follows the new back buffer";
        EXPECT_NE(memory->FindNode(target.videoHandle)->DepthSurface(), nullptr);
        EXPECT_EQ(memory->FindNode(engine.ScreenTexture().videoHandle)->Surface(),
                  static_cast<Platform::ShadowDevice*>(device)->BackBuffer());
        EXPECT_EQ(memory->NodeCount(), 2u) << "one screen node and the target";
        // The target goes first, then the engine invalidates, deletes and shuts down, the reverse
        // of its start.
        memory->ReleaseImage(&target);
        engine.InvalidateDeviceObjects();
        engine.DeleteDeviceObjects();
        EXPECT_EQ(memory->Device(), nullptr);
        engine.Shutdown();
    }
    // The factory is a local of this test, so the global pointer is cleared before it goes out of
    // scope.
    SetEnginePartFactory(nullptr);
    device->Release();
    d3d->Release();
    (void)h;
}
