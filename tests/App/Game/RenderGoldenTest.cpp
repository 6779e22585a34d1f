// The golden picture of rendering's base on the GL device: debug spheres,
// cylinders, a pyramid and arcs seen through a CameraView set on the engine,
// screen triangles, a textured and a four-colour rectangle, and a line of the
// game's text drawn through the text queue with its font's texture.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "App/Game/GameEngineParts.h"
#include "App/Game/GameTextDrawing.h"
#include "Engine/Core/Memory/FrameScratch.h"
#include "Engine/Win32DX8/Win32DX8_Draw.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Engine/Win32DX8/Win32DX8_VRAM.h"
#include "Game/Shell/Screen/Font.h"
#include "Game/Shell/Screen/TextQueue.h"
#include "Platform/Egl/EglBackend.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/OpenGL/GlDevice.h"
#include "Shared/System/CameraView.h"
#include "Shared/System/DebugLines.h"
#include "Shared/System/TextureImage.h"
#include "Support/Golden.h"
#include "Support/GoldenDevice.h"
#include "Support/TempDir.h"
#include "tools/DdsWriter.h"
#include "tools/FontFileWriter.h"

namespace {

// Every screen position in the test is a pixel within this 256 x 192 target, and the read-back
// indexes rows by kWidth, so a new size moves both the picture and the spot checks.
constexpr uint32_t kWidth = 256;
constexpr uint32_t kHeight = 192;

// Colours as the drawing takes them: bytes red, green, blue, alpha.
constexpr uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 255)
{
    // Red sits in the lowest byte here, while the texture data and the pixels read back have it
    // above green and blue: Rgba(24, 32, 48) is 0xFF302018, yet the same colour reads back as
    // 0xFF182030.
    return r | g << 8 | b << 16 | a << 24;
}

// A 128 x 128 font texture of 16 x 16 cells of 8 x 8: each character a
// frame with its code's low four bits as the pixels of its middle rows.
std::vector<uint32_t> FontTexels()
{
    std::vector<uint32_t> texels(128 * 128, 0x00000000u);
    for (int c = 0; c < 256; ++c) {
        // The code's low four bits pick the column and the high four the row: 'K' is 75, so its
        // cell starts at x 88, y 32.
        int cx = (c % 16) * 8, cy = (c / 16) * 8;
        // Running from 1 to 6 leaves a clear texel around each glyph, so neighbouring frames stay
        // two texels apart.
        for (int y = 1; y < 7; ++y)
            for (int x = 1; x < 7; ++x) {
                bool frame = x == 1 || x == 6 || y == 1 || y == 6;
                // Bit 0 is the leftmost column. 'K' is 0x4B with low bits 1011, so columns 2, 3
                // and 5 light up; codes sixteen apart, such as 'K' and '+', look the same.
                bool bit = y >= 3 && y <= 4 && x >= 2 && x <= 5 && ((c >> (x - 2)) & 1);
                if (frame || bit)
                    texels[size_t(cy + y) * 128 + size_t(cx + x)] = 0xFFFFFFFFu;
            }
    }
    return texels;
}

} // namespace

TEST(RenderGolden, DrawingBase)
{
    Platform::UseHeadless();
    std::string error;
    Platform::GlDevice* device = TestSupport::CreateGoldenDevice(kWidth, kHeight, &error);
    ASSERT_NE(device, nullptr) << error;

    TestSupport::TempDir dir;
    // The rows alternate red and white with white and blue, so a flipped or shifted texture
    // changes the picture.
    std::string checker = dir.Write("checker.dds", Tools::MakeDdsArgb(4, 4, {0xFFFF0000u, 0xFFFFFFFFu, 0xFFFF0000u, 0xFFFFFFFFu,
                                                                            0xFFFFFFFFu, 0xFF0000FFu, 0xFFFFFFFFu, 0xFF0000FFu,
                                                                            0xFFFF0000u, 0xFFFFFFFFu, 0xFFFF0000u, 0xFFFFFFFFu,
                                                                            0xFFFFFFFFu, 0xFF0000FFu, 0xFFFFFFFFu, 0xFF0000FFu}));
    std::string glyphs = dir.Write("glyphs.dds", Tools::MakeDdsArgb(128, 128, FontTexels()));
    // The font is built with the path of the glyph texture, and its 256 cells of 8 x 8 have to
    // match the grid FontTexels lays out.
    std::string fontPath = dir.Write("golden.fnt", Tools::FontFileWriter::Grid(256, 8.0f, 8.0f, glyphs).Build());

    GameEngineParts parts;
    // The factory points at a local, so it is cleared at the end, once the inner block has
    // destroyed the engine.
    SetEnginePartFactory(&parts);
    {
        Win32DX8_Engine engine;
        ASSERT_TRUE(engine.Init(nullptr, nullptr));
        engine.SetScreenSize(int(kWidth), int(kHeight));
        ASSERT_TRUE(engine.InitDeviceObjects(device));
        engine.RestoreDeviceObjects();
        auto* draw = static_cast<Win32DX8_Draw*>(engine.Drawing());
        auto* memory = static_cast<Win32DX8_VRAM*>(engine.VideoMemory());
        engine.SetClearColour(24, 32, 48, 255);
        engine.BeginFrame();

        // The world through a camera above and in front of the origin.
        CameraView camera;
        camera.SetViewport(0, 0, int32_t(kWidth), int32_t(kHeight));
        camera.SetFieldOfView(1.2f);
        camera.SetAspect(float(kWidth) / float(kHeight));
        camera.SetClipPlanes(0.5f, 100.0f);
        // The camera stands about 12.6 units from the origin it faces, well between the clip
        // planes at 0.5 and 100.
        camera.SetPosition(0, Vec3{0.0f, 4.0f, -12.0f});
        camera.FaceTowards(0, Vec3{0.0f, 0.0f, 0.0f});
        engine.SetCamera(camera);
        draw->SetMatrices(nullptr);
        {
            DebugLines lines(draw);
            lines.DrawWireSphere(Vec3{-4.0f, 1.0f, 0.0f}, 1.5f, Rgba(255, 80, 80), 16);
            lines.DrawCylinder(Vec3{4.0f, 0.0f, 0.0f}, Vec3{2.0f, 3.0f, 2.0f}, Rgba(80, 255, 80), 12);
            lines.DrawPyramid(Vec3{0.0f, 2.5f, 2.0f}, Vec3{-1, 0, 1}, Vec3{1, 0, 1}, Vec3{1, 0, 3}, Vec3{-1, 0, 3},
                              Rgba(255, 255, 80));
            Vec3 end;
            // The fifth argument lies on the circle: (2, 0, -2) is the radius of 2 away from the
            // centre (0, 0, -2). The next arc spans 6.2831853 radians, a full circle.
            lines.DrawArc(&end, Vec3{0.0f, 0.0f, -2.0f}, 2.0f, Vec3{0, 1, 0}, Vec3{2.0f, 0.0f, -2.0f}, 3.0f, 1,
                          Rgba(80, 200, 255), 0.0f);
            lines.DrawArc(&end, Vec3{0.0f, 3.5f, 0.0f}, 1.0f, Vec3{0, 0, 1}, Vec3{1.0f, 3.5f, 0.0f}, 6.2831853f, 0,
                          Rgba(255, 160, 255), 0.3f);
        }

        // Screen triangles, a textured and a four-colour rectangle.
        draw->SetMode(0x5555533);
        // The triangle covers x 8 to 56, the four-colour rectangle 140 to 188 and the textured one
        // 200 to 248, so none hides another.
        const Vec3 triangle[3] = {{8, 150, 0}, {56, 150, 0}, {32, 110, 0}};
        const uint32_t corners[3] = {Rgba(255, 0, 0), Rgba(0, 255, 0), Rgba(0, 0, 255)};
        draw->DrawScreenTriangles(3, triangle, corners, nullptr);
        TextureImage image;
        // The image borrows the string's buffer, so the path must stay alive and unchanged while
        // the name is in use.
        image.name = checker.c_str();
        ASSERT_GE(memory->RegisterImage(&image), 0);
        draw->SetTexture(&image);
        draw->DrawTexturedRectangle(200, 110, 0.0f, 48, 48, 0.0f, 0.0f, 1.0f, 1.0f, Rgba(255, 255, 255));
        // Unbinding the checker keeps it out of the next rectangle, whose corner colours are
        // checked below.
        draw->SetTexture(nullptr);
        draw->SetMode(0x5555533);
        draw->DrawRectangle(140, 110, 0.0f, 48, 48, Rgba(255, 0, 0), Rgba(0, 255, 0), Rgba(0, 0, 255),
                            Rgba(255, 255, 255));

        // A line of the game's text. Without a material manager the font has
        // no texture slot: its glyph image is bound here instead.
        Font font(fontPath.c_str());
        GameTextDrawing textDrawing(engine);
        TextureImage glyphImage;
        glyphImage.name = glyphs.c_str();
        ASSERT_GE(memory->RegisterImage(&glyphImage), 0);
        draw->SetTexture(&glyphImage);
        TextQueue::Init();
        TextQueue::SetDrawing(&textDrawing);
        TextDrawParams params;
        params.x = 8;
        params.y = 170;
        // The flags name the optional fields filled in below, the colour and the length.
        params.flags = kTextColour | kTextLength;
        params.colour = Rgba(255, 230, 120);
        const char* line = "Kavan4 rendering";
        params.length = int32_t(std::strlen(line));
        TextQueue::QueueText(&font, line, params);
        // The flush has to come while the drawing is still set; the queue then lets go of it
        // before the local object ends.
        TextQueue::Flush(0, true);
        TextQueue::SetDrawing(nullptr);
        TextQueue::Shutdown();

        engine.EndFrame(true);
        // The pixels are read after the frame ends and before the device objects are torn down.
        std::vector<uint32_t> pixels = device->ReadBackBuffer();
        EXPECT_EQ(pixels[size_t(5) * kWidth + 5], 0xFF182030u) << "the engine's clear colour";
        // This is one pixel inside the rectangle's corner at (140, 110). Colours change by roughly
        // 5 levels a pixel across 48 pixels, so the limits leave room for blending and rounding.
        uint32_t corner = pixels[size_t(111) * kWidth + 141];
        EXPECT_TRUE((corner >> 16 & 0xFF) > 0xD0 && (corner >> 8 & 0xFF) < 0x30 && (corner & 0xFF) < 0x30)
            << std::hex << corner << ": the four-colour rectangle's red corner";
        EXPECT_GOLDEN("RenderGolden.DrawingBase", kWidth, kHeight, pixels, device->Renderer());

        // The images are locals registered with the engine's video memory, so they are unbound and
        // released while the engine is still up.
        draw->SetTexture(nullptr);
        memory->ReleaseImage(&glyphImage);
        memory->ReleaseImage(&image);
        // The teardown undoes the start in reverse, and the device is released last because the
        // engine was set up on it.
        engine.InvalidateDeviceObjects();
        engine.DeleteDeviceObjects();
        engine.Shutdown();
    }
    SetEnginePartFactory(nullptr);
    device->Release();
}
