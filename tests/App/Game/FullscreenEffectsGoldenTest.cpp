// The golden picture of the full-screen effects on the GL device: one fixed
// scene (screen triangles and a rectangle) under the radial blur, the
// prism-edged blur and the water warp (its random points seeded from the
// manual clock), each drawing with the material manager's default material
// bound, then under the chameleon and shimmer effects, which leave it as it
// is; the four frames stacked top to bottom.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/Game/GameEngineParts.h"
#include "App/Game/GameTextureImages.h"
#include "Engine/Core/Files/GamePathResolver.h"
#include "Engine/Core/Managers/ManagerRegistry.h"
#include "Engine/Core/Memory/ResourcePurgeCache.h"
#include "Engine/Core/Resources/TexturePool.h"
#include "Engine/Core/Runtime/EngineRuntime.h"
#include "Engine/Core/Managers/FullscreenEffect.h"
#include "Engine/Win32DX8/Win32DX8_Draw.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Platform/Egl/EglBackend.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/OpenGL/GlDevice.h"
#include "Shared/System/Effects/ChameleonEffect.h"
#include "Shared/System/Effects/PrismEdgedBlurFullscreenEffect.h"
#include "Shared/System/Effects/RadialBlurFullscreenEffect.h"
#include "Shared/System/Effects/ShimmerEffect.h"
#include "Shared/System/Effects/WaterWarpFullscreenEffect_DX9.h"
#include "Shared/System/Win32DX8/Render/MaterialManager_DX9.h"
#include "Support/TempDir.h"
#include "tools/DdsWriter.h"
#include "tools/SampleEffects.h"
#include "Support/Golden.h"
#include "Support/GoldenDevice.h"

namespace {

constexpr uint32_t kWidth = 256;
constexpr uint32_t kHeight = 192;

// Packs red into the lowest byte and alpha into the highest: Rgba(255, 40, 40) gives 0xFF2828FF.
// Each component must lie in 0 to 255, since nothing masks it and a larger value would spill into
// the next channel.
constexpr uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 255)
{
    return r | g << 8 | b << 16 | a << 24;
}

// Sets its own texture and mode before drawing, so what the previous effect left bound does not
// carry over into these two settings. The frames can differ only through the effects because the
// shapes and colours are fixed.
void DrawScene(Win32DX8_Draw& draw)
{
    draw.SetTexture(nullptr);
    draw.SetMode(0x5555533);
    const Vec3 triangle[3] = {{20, 170, 0}, {120, 170, 0}, {70, 30, 0}};
    const uint32_t corners[3] = {Rgba(255, 40, 40), Rgba(40, 255, 40), Rgba(40, 40, 255)};
    draw.DrawScreenTriangles(3, triangle, corners, nullptr);
    draw.DrawRectangle(140, 40, 0.0f, 90, 110, Rgba(255, 255, 255), Rgba(255, 200, 0), Rgba(0, 200, 255),
                       Rgba(120, 0, 160));
}

// These are globals because Resolve is installed as a plain function and has no object to keep its
// state in. g_resolved also owns the characters Resolve returns, so a returned pointer holds only
// until the next "$/" name is resolved.
std::string g_dataPath;
std::string g_resolved;

// "$/" names the scratch install folder.
const char* Resolve(const char* name)
{
    // With g_dataPath "/tmp/x", "$/Data/a.dds" becomes "/tmp/x/Data/a.dds"; other names come back
    // as the caller's own pointer. An empty name is fine, as the second character is read only
    // after a '$', but a null name is not allowed.
    if (name[0] == '$' && name[1] == '/') {
        g_resolved = g_dataPath + "/" + (name + 2);
        return g_resolved.c_str();
    }
    return name;
}

} // namespace

// Sets up the engine by hand on a GL device, renders one frame for each of three capture effects
// and a fourth through a ManagerRegistry, and compares the joined pixels with one golden picture.
// The set-up order matters: the engine needs the part factory, and the effects need the material
// manager and the shared effect target. The teardown then undoes the process-wide installations,
// so that later tests in the process do not meet pointers to this test's locals.
TEST(RenderGolden, FullscreenEffects)
{
    Platform::HeadlessBackend& headless = Platform::UseHeadless();
    // The clock counts nanoseconds, so this moves it on by 1000 seconds. The cast keeps the
    // product, 10^12, from overflowing a 32-bit int.
    headless.AdvanceClock(int64_t(1000) * 1000000000);
    // The water warp seeds itself from the time in seconds: the clock's rate
    // is measured here, not left from a game run earlier in the process.
    CalibrateTimeStampClock();
    TestSupport::TempDir dir;
    headless.Registry().SetValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orvanne\\Kavan4\\1.0", "Install Path",
                                 dir.Path() + "\\");
    dir.Write("Data/Effects/Default.fx", Tools::SampleEffect("Default.fx"));
    // A default texture that would show if an effect drew it instead of the effect target.
    dir.Write("Data/Textures/DefaultMaterialManagerTexture.dds",
              Tools::MakeDdsArgb(2, 2, std::vector<uint32_t>(4, 0xFFFF00FFu)));
    std::string error;
    Platform::GlDevice* device = TestSupport::CreateGoldenDevice(kWidth, kHeight, &error);
    ASSERT_NE(device, nullptr) << error;

    GameEngineParts parts;
    SetEnginePartFactory(&parts);
    {
        // The engine lives in an inner block so that it is destroyed before the part factory is
        // cleared and the device released below.
        Win32DX8_Engine engine;
        ASSERT_TRUE(engine.Init(nullptr, nullptr));
        engine.SetScreenSize(int(kWidth), int(kHeight));
        ASSERT_TRUE(engine.InitDeviceObjects(device));
        engine.RestoreDeviceObjects();
        auto* draw = static_cast<Win32DX8_Draw*>(engine.Drawing());
        engine.SetClearColour(24, 32, 48, 255);
        GameTextureImages images(engine);
        TextureImageServices::Install(&images);
        ForgetSharedEffectTarget();
        CreateMemoryManagerAndPurgeCache(0, 0);
        CreateTexturePool();
        // The folder has to be set before the resolver is installed, or a "$/" name would resolve
        // against an empty path.
        g_dataPath = dir.Path();
        SetGamePathResolver(Resolve);
        auto* materials = new MaterialManager_DX9(&engine, false);
        materials->InitDeviceObjects();
        materials->RestoreDeviceObjects();
        materials->LoadDefaultTexture();
        ASSERT_GE(materials->GetDefaultMaterial(), 0);

        std::vector<uint32_t> stacked;
        {
            // This block ends the effects' lives while the materials, the texture pool and the
            // engine still exist.
            RadialBlurFullscreenEffect radial;
            radial.m_blue = 0.5f;
            PrismEdgedBlurFullscreenEffect prism;
            WaterWarpFullscreenEffect* warp = CreateWaterWarpFullscreenEffect();
            ASSERT_NE(warp, nullptr);
            warp->m_tint[0] = warp->m_tint[1] = warp->m_tint[2] = 191;
            ASSERT_NE(GetSharedEffectTarget(), nullptr);
            // Each effect is switched on for its own frame and off again before the next, so that
            // no strip of the picture shows two effects at once. The scene must be drawn between
            // BeginCapture and EndCapture, because Render works from what was captured.
            for (FullscreenEffect* effect : std::vector<FullscreenEffect*>{&radial, &prism, warp}) {
                engine.BeginFrame();
                effect->SetState(1);
                effect->BeginCapture();
                effect->AfterBeginCapture();
                DrawScene(*draw);
                effect->EndCapture();
                effect->Render();
                effect->AfterParticles();
                effect->RenderLate();
                effect->SetState(0);
                engine.EndFrame(true);
                std::vector<uint32_t> pixels = device->ReadBackBuffer();
                // Each read-back holds 256 x 192 = 49152 pixels in rows of full width, so
                // appending one to another places the frames one below the other without any
                // rearranging.
                stacked.insert(stacked.end(), pixels.begin(), pixels.end());
            }
            delete warp;

            // The named effects, switched on through a level's render.
            ShimmerEffect* shimmer = CreateShimmerEffect(nullptr, nullptr);
            ChameleonEffect* cloak = CreateChameleonEffect(nullptr);
            ASSERT_NE(shimmer, nullptr);
            ASSERT_NE(cloak, nullptr);
            ManagerRegistry registry;
            registry.AddManager(shimmer);
            registry.AddManager(cloak);
            shimmer->SetState(1);
            cloak->SetState(1);
            // The slot numbers are not the calling order: slot 7 runs before the scene is drawn,
            // and slots 5 and 6 come after it, with a render pass before each. Both effects are
            // switched on before the frame begins.
            engine.BeginFrame();
            registry.Update();
            registry.EffectsSlot7();
            DrawScene(*draw);
            registry.RenderPassA();
            registry.EffectsSlot5();
            registry.RenderPassB();
            registry.EffectsSlot6();
            engine.EndFrame(true);
            std::vector<uint32_t> pixels = device->ReadBackBuffer();
            stacked.insert(stacked.end(), pixels.begin(), pixels.end());
            delete cloak;
            delete shimmer;
        }
        // Three effect frames and one registry frame make 4 x 49152 = 196608 pixels, a picture 256
        // wide and 768 high.
        ASSERT_EQ(stacked.size(), size_t(kWidth) * kHeight * 4);
        EXPECT_GOLDEN("RenderGolden.FullscreenEffects", kWidth, kHeight * 4, stacked, device->Renderer());

        // The teardown runs roughly backwards through the set-up: the materials go while the pool
        // and engine still stand, and the engine gives up its device objects before it shuts down.
        materials->InvalidateDeviceObjects();
        delete materials;
        SetGamePathResolver(nullptr);
        DestroyTexturePool();
        DestroyMemoryManagerAndPurgeCache();
        ForgetSharedEffectTarget();
        images.ReleaseRenderTargets();
        // The service holds a pointer to the local images object, so it has to be cleared before
        // this block ends.
        TextureImageServices::Install(nullptr);
        engine.InvalidateDeviceObjects();
        engine.DeleteDeviceObjects();
        engine.Shutdown();
    }
    // The factory pointer refers to the local parts object and must not outlive the test.
    SetEnginePartFactory(nullptr);
    device->Release();
}
