// The golden picture of a screen flash on the GL device: a half-strong
// orange flash over the right half of the view (its camera's viewport),
// drawn by the flash actor through the game's render services over a
// four-colour rectangle and the engine's clear colour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/Game/GameEngineParts.h"
#include "App/Game/GameRenderServices.h"
#include "Engine/Win32DX8/Win32DX8_Draw.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Platform/Egl/EglBackend.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/OpenGL/GlDevice.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Simulation/WorldActors/ScreenFlash.h"
#include "Support/Golden.h"
#include "Support/GoldenDevice.h"

namespace {

constexpr uint32_t kWidth = 256;
constexpr uint32_t kHeight = 192;

// Red sits in the lowest byte here, so Rgba(255, 0, 0) is 0xFF0000FF. The pixels read back have
// red in bits 16 to 23 instead, which is the order Near takes apart, so the two forms can't be
// compared directly.
constexpr uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 255)
{
    return r | g << 8 | b << 16 | a << 24;
}

bool Near(uint32_t argb, uint32_t r, uint32_t g, uint32_t b)
{
    // The tolerance of 3 is added on both sides and never subtracted, because these are unsigned:
    // 1 - 3 would wrap to a huge number and fail a close match.
    auto close = [](uint32_t got, uint32_t want) { return got + 3 >= want && got <= want + 3; };
    return close(argb >> 16 & 0xFF, r) && close(argb >> 8 & 0xFF, g) && close(argb & 0xFF, b);
}

} // namespace

TEST(RenderGolden, ScreenFlash)
{
    Platform::UseHeadless();
    std::string error;
    Platform::GlDevice* device = TestSupport::CreateGoldenDevice(kWidth, kHeight, &error);
    ASSERT_NE(device, nullptr) << error;

    GameEngineParts parts;
    SetEnginePartFactory(&parts);
    {
        Win32DX8_Engine engine;
        ASSERT_TRUE(engine.Init(nullptr, nullptr));
        engine.SetScreenSize(int(kWidth), int(kHeight));
        ASSERT_TRUE(engine.InitDeviceObjects(device));
        engine.RestoreDeviceObjects();
        GameRenderServices services(engine);
        GetWorldServices().render = &services;
        auto* draw = static_cast<Win32DX8_Draw*>(engine.Drawing());
        engine.SetClearColour(24, 32, 48, 255);
        engine.BeginFrame();

        // The scene: a four-colour rectangle across the middle.
        draw->SetMode(0x5555533);
        draw->DrawRectangle(64, 48, 0.0f, 128, 96, Rgba(255, 0, 0), Rgba(0, 255, 0), Rgba(0, 0, 255),
                            Rgba(255, 255, 255));

        {
            Level level("flashing");
            Camera camera("eye", "Camera", "");
            // The view runs from x 128 to 256, so column 250 is inside the flash and column 5 is
            // outside it. Both are sampled in row 5, above the rectangle, which starts at y 48.
            camera.view.SetViewport(int32_t(kWidth / 2), 0, int32_t(kWidth), int32_t(kHeight));
            Actor* flash = level.CreateScreenFlash(1.0f, 0.5f, 0.0f, 0.5f, 1.0f, 0.0f, 0.1f, 0.0f,
                                                   Vec3{0.0f, 0.0f, 0.0f}, nullptr);
            ASSERT_NE(flash, nullptr);
            level.currentCamera = &camera;
            flash->Draw();
            // The camera is declared after the level and so is destroyed first; clearing the
            // pointer keeps the level from holding a dead camera while it is torn down.
            level.currentCamera = nullptr;
        }
        EXPECT_EQ(draw->Mode(), 0x5335335u) << "the drawing mode is given back";

        engine.EndFrame(true);
        std::vector<uint32_t> pixels = device->ReadBackBuffer();
        EXPECT_EQ(pixels[size_t(5) * kWidth + 5], 0xFF182030u) << "the left half keeps the clear colour";
        // Orange (255, 127, 0) at alpha 127 over the clear colour.
        const uint32_t flashed = pixels[size_t(5) * kWidth + 250];
        // Alpha 127 is a weight of about 0.498: red 24 + 231 * 0.498 = 139, green 32 + 95 * 0.498
        // = 79, blue 48 - 48 * 0.498 = 24.
        EXPECT_TRUE(Near(flashed, 139, 79, 24)) << std::hex << flashed;
        EXPECT_GOLDEN("RenderGolden.ScreenFlash", kWidth, kHeight, pixels, device->Renderer());

        // The world services are global and hold a bare pointer to a local object, so it is taken
        // back before the scope ends.
        GetWorldServices().render = nullptr;
        engine.InvalidateDeviceObjects();
        engine.DeleteDeviceObjects();
        engine.Shutdown();
    }
    SetEnginePartFactory(nullptr);
    device->Release();
}
