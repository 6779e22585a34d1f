/*
 * Drives the drawing class against a device that records its calls, draws and states, then checks
 * vertex bytes, primitive counts and call order. The fixture builds an engine from a factory that
 * makes the real drawing and video memory but an inert state cache, attaches the device and
 * empties the call log. Vertices pass through an area that keeps its contents between draws, so
 * some checks depend on what an earlier call left there. Device state carries over as well, so the
 * order of calls inside a test matters.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Engine/Core/Memory/FrameScratch.h"
#include "Engine/Win32DX8/Win32DX8_Draw.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Engine/Win32DX8/Win32DX8_VRAM.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Support/CapturingDevice.h"

namespace {

using TestSupport::CapturedDraw;
using TestSupport::CapturingDevice;

// A state cache that does nothing, so it adds no calls to the log that the tests compare.
struct NoStates : EngineStateCache {
    bool RefreshDevice(IDirect3DDevice9*) override { return true; }
    int32_t ReleaseDevice() override { return 1; }
};

// The engine owns the parts made here and deletes them when it shuts down.
struct DrawParts : EnginePartFactory {
    EngineVideoMemory* CreateVideoMemory(Win32DX8_Engine& engine) override { return new Win32DX8_VRAM(&engine); }
    EngineDrawing* CreateDrawing(Win32DX8_Engine& engine) override { return new Win32DX8_Draw(&engine); }
    EngineStateCache* CreateStateCache(Win32DX8_Engine&) override { return new NoStates; }
};

class DrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::UseHeadless();
        // The factory must be in place before Init, which asks it for the parts and fails without
        // one.
        SetEnginePartFactory(&parts);
        device = new CapturingDevice;
        ASSERT_TRUE(engine.Init(nullptr, nullptr));
        ASSERT_TRUE(engine.InitDeviceObjects(device));
        // The cast holds because DrawParts makes no other kind of drawing.
        draw = static_cast<Win32DX8_Draw*>(engine.Drawing());
        // Empties the log after the attach, so that front(), back() and the counts in a test see
        // its own calls and not those of the set-up.
        device->calls.clear();
    }
    void TearDown() override
    {
        // The engine lets go of the device before the fixture drops the reference it has held
        // since new.
        engine.DeleteDeviceObjects();
        engine.Shutdown();
        SetEnginePartFactory(nullptr);
        device->Release();
    }
    DWORD StageState(D3DTEXTURESTAGESTATETYPE type)
    {
        DWORD v = 0;
        device->GetTextureStageState(0, type, &v);
        return v;
    }
    DWORD RenderState(D3DRENDERSTATETYPE type)
    {
        DWORD v = 0;
        device->GetRenderState(type, &v);
        return v;
    }

    // Declared before the engine and so destroyed after it, which keeps the factory alive for as
    // long as the engine exists.
    DrawParts parts;
    Win32DX8_Engine engine;
    CapturingDevice* device = nullptr;
    Win32DX8_Draw* draw = nullptr;
};

} // namespace

TEST_F(DrawTest, WorldTrianglesCarryPositionsColoursAndCoordinates)
{
    const Vec3 positions[3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    const uint32_t colours[3] = {0x800000FFu, 0xFF00FF00u, 0x00FF0000u}; // bytes (255, 0, 0, 128) first
    const float uvs[6] = {0.5f, 0.25f, 1, 0, 0, 1};
    const Vec3 normals[3] = {{0, 1, 0}, {0, 1, 0}, {0, 0, 1}};
    draw->DrawTriangles(3, positions, colours, uvs, normals);
    ASSERT_EQ(device->draws.size(), 1u);
    const CapturedDraw& d = device->draws[0];
    EXPECT_EQ(d.type, D3DPT_TRIANGLELIST);
    EXPECT_EQ(d.primitives, 1u);
    // Position 12 bytes, normal 12, colour 4 and coordinates 8 make 36, which puts them at offsets
    // 0, 12, 24 and 28.
    EXPECT_EQ(d.stride, 36u);
    // XYZ 0x002, NORMAL 0x010, DIFFUSE 0x040 and TEX1 0x100 add up to 0x152.
    EXPECT_EQ(d.fvf, 0x152u);
    EXPECT_EQ(d.At<float>(1, 4), 5.0f);
    EXPECT_EQ(d.At<float>(2, 20), 1.0f) << "normal z";
    // The caller's word 0x800000FF has red in its low byte, while a Direct3D colour is ARGB: red
    // and blue change places, and green and alpha stay where they are.
    EXPECT_EQ(d.At<uint32_t>(0, 24), 0x80FF0000u) << "alpha on top, red next";
    EXPECT_EQ(d.At<uint32_t>(1, 24), 0xFF00FF00u);
    EXPECT_EQ(d.At<uint32_t>(2, 24), 0x000000FFu);
    EXPECT_EQ(d.At<float>(0, 28), 0.5f);
    EXPECT_EQ(d.At<float>(0, 32), 0.25f);

    // Leaving out an array does not mean the same for each one: colours are written again as
    // white, while coordinates and normals stay as the previous draw left them. The normal z of 1
    // checked after the third call still comes from the first.
    draw->DrawTriangles(3, positions, nullptr, nullptr, nullptr);
    EXPECT_EQ(device->draws[1].At<uint32_t>(2, 24), 0xFFFFFFFFu) << "no colours: opaque white";
    EXPECT_EQ(device->draws[1].At<float>(0, 28), 0.5f) << "coordinates not given keep the area's";
    draw->DrawTriangles(3, positions, colours, uvs, nullptr);
    EXPECT_EQ(device->draws[2].At<float>(2, 20), 1.0f) << "normals not given keep the area's";
    EXPECT_EQ(device->draws[2].At<uint32_t>(0, 24), 0x80FF0000u);
    EXPECT_EQ(device->draws[2].At<float>(2, 32), 1.0f);
}

// A quad straight from its corners makes the calls, the world and the vertex
// bytes that SetMatrices and DrawTriangles of its six vertices make, the
// normals an earlier call left included; a -0, a NaN and a tiny number among
// the corners and coordinates keep their bits.
TEST_F(DrawTest, AQuadDrawsAsSetMatricesAndDrawTrianglesOfItsSixVertices)
{
    // Makes a float from an exact bit pattern, because a plain literal cannot spell a NaN with a
    // chosen payload.
    auto bits = [](uint32_t b) {
        float f;
        std::memcpy(&f, &b, sizeof f);
        return f;
    };
    Matrix world;
    world.SetIdentity();
    world.m[0][1] = -0.0f;
    world.m[3][0] = 2.5f;
    const float corners[4][2] = {{-0.0f, 1.5f}, {bits(0x7FA00001u), -2}, {3, bits(0x00000003u)}, {-5, 6}};
    const float uvs[4][2] = {{0, 1}, {1, bits(0xFFC00007u)}, {0.75f, 0}, {0.25f, -0.0f}};
    const uint32_t colour = 0x80402010u;
    const Vec3 earlier[6] = {};
    const Vec3 normals[6] = {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1}};
    // Fills the normals of all six vertex slots. Neither of the two draws compared below passes
    // normals, so both should carry these.
    draw->DrawTriangles(6, earlier, nullptr, nullptr, normals);

    device->calls.clear();
    device->draws.clear();
    draw->SetMatrices(&world);
    // Two triangles, 0-1-2 and 0-2-3, share the diagonal from corner 0 to corner 2.
    static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
    Vec3 positions[6];
    uint32_t colours[6];
    float coordinates[12];
    for (int i = 0; i < 6; ++i) {
        // Copies x and y as 8 raw bytes, so the NaN and the -0 reach DrawTriangles unchanged.
        std::memcpy(&positions[i], corners[kOrder[i]], 8);
        positions[i].z = 0.0f;
        colours[i] = colour;
        std::memcpy(&coordinates[2 * i], uvs[kOrder[i]], 8);
    }
    draw->DrawTriangles(6, positions, colours, coordinates, nullptr);
    const std::vector<std::string> calls = device->calls;
    device->calls.clear();
    // Takes the world away again, so that DrawQuad has to set it itself for the last checks to
    // pass. The log is emptied afterwards to keep this extra call out of the comparison; the draws
    // are kept, which is why two are expected.
    draw->SetMatrices(nullptr);
    device->calls.clear();
    draw->DrawQuad(world, corners, colour, uvs);

    EXPECT_EQ(device->calls, calls);
    ASSERT_EQ(device->draws.size(), 2u);
    const CapturedDraw &old = device->draws[0], &quad = device->draws[1];
    EXPECT_EQ(quad.type, old.type);
    EXPECT_EQ(quad.primitives, 2u);
    EXPECT_EQ(quad.fvf, old.fvf);
    // Equal bytes are a stricter test than equal floats: -0 equals 0 as a float, and a NaN does
    // not even equal itself.
    EXPECT_EQ(quad.bytes, old.bytes);
    EXPECT_EQ(quad.At<float>(5, 20), -1.0f) << "the earlier normal";
    EXPECT_EQ(quad.At<uint32_t>(1, 0), 0x7FA00001u);
    EXPECT_EQ(std::memcmp(&draw->World(), &world, sizeof world), 0);
    D3DMATRIX got{};
    device->GetTransform(D3DTS_WORLD, &got);
    EXPECT_EQ(std::memcmp(&got, &world, sizeof got), 0);
}

TEST_F(DrawTest, LinesFollowTheModeAndDropAnOddPoint)
{
    const Vec3 points[5] = {{10, 20, 0.5f}, {30, 40, 0}, {1, 1, 1}, {2, 2, 2}, {9, 9, 9}};
    draw->SetMode(Win32DX8_Draw::kScreenLineMode);
    draw->DrawLines(5, points, nullptr);
    ASSERT_EQ(device->draws.size(), 1u);
    const CapturedDraw& screen = device->draws[0];
    EXPECT_EQ(screen.type, D3DPT_LINELIST);
    // Five points give 5 / 2 = 2 lines, and the fifth is left out.
    EXPECT_EQ(screen.primitives, 2u);
    // A screen vertex has no normal: x, y, z and rhw take 16 bytes, the colour 4 and the
    // coordinates 8. The format is XYZRHW 0x004, DIFFUSE 0x040 and TEX1 0x100, together 0x144.
    EXPECT_EQ(screen.stride, 28u);
    EXPECT_EQ(screen.fvf, 0x144u);
    EXPECT_EQ(screen.At<float>(0, 0), 10.0f);
    EXPECT_EQ(screen.At<float>(0, 8), 0.0f) << "screen z is 0";
    EXPECT_EQ(screen.At<float>(0, 12), 1.0f) << "rhw is 1";
    EXPECT_EQ(screen.At<uint32_t>(3, 16), 0xFFFFFFFFu);

    draw->SetMode(Win32DX8_Draw::kWorldLineMode);
    draw->DrawLines(2, points, nullptr);
    EXPECT_EQ(device->draws[1].fvf, 0x152u);
    EXPECT_EQ(device->draws[1].At<float>(0, 8), 0.5f);

    draw->DrawLines(1, points, nullptr);
    // Type 2 is D3DPT_LINELIST. The empty call appears in the log but not among the captured
    // draws, so the totals below are two draws and three calls.
    EXPECT_EQ(device->CallsStartingWith("Device.DrawPrimitiveUP(2, 0, 36)"), 1u) << "one point: a zero-primitive call";
    draw->DrawLines(-4, points, nullptr);
    draw->DrawTriangles(-3, points, nullptr, nullptr, nullptr);
    EXPECT_EQ(device->draws.size(), 2u) << "nothing drawn";
    EXPECT_EQ(device->CallsStartingWith("Device.DrawPrimitiveUP"), 3u) << "a negative count makes no call";
}

TEST_F(DrawTest, CallsBeyondTheAreaAreSplitAtPrimitiveBoundaries)
{
    // The area takes 32768 vertices. Lines can use them all, as 16384 pairs, but triangles stop at
    // 32766 = 3 * 10922, since a triangle must not be divided between two calls. So 32769 vertices
    // leave 3 for a second call, and 65536 leave 4 after two full ones, enough for one triangle
    // with a vertex to spare.
    struct Case {
        int32_t count;
        bool lines;
        std::vector<UINT> primitives;
    } cases[] = {
        {32768, false, {10922}},
        {32769, false, {10922, 1}},
        {32766 * 2 + 4, false, {10922, 10922, 1}},
        {65536, true, {16384, 16384}},
        {65537, true, {16384, 16384}},
    };
    std::vector<Vec3> points(70000);
    // The x of each point is its own index, so the first vertex of a draw tells where in the input
    // that draw began.
    for (size_t i = 0; i < points.size(); ++i)
        points[i] = Vec3{float(i), 0, 0};
    draw->SetMode(Win32DX8_Draw::kWorldLineMode);
    for (const Case& c : cases) {
        device->draws.clear();
        if (c.lines)
            draw->DrawLines(c.count, points.data(), nullptr);
        else
            draw->DrawTriangles(c.count, points.data(), nullptr, nullptr, nullptr);
        std::vector<UINT> got;
        for (const CapturedDraw& d : device->draws)
            got.push_back(d.primitives);
        EXPECT_EQ(got, c.primitives) << c.count;
        if (!c.lines && device->draws.size() > 1) {
            EXPECT_EQ(device->draws[1].At<float>(0, 0), 32766.0f) << "the second call starts where the first ended";
        }
    }
}

TEST_F(DrawTest, SetModeSetsTheStatesOfEachField)
{
    draw->SetMode(Win32DX8_Draw::kWorldLineMode);
    EXPECT_EQ(StageState(D3DTSS_ALPHAOP), D3DTOP_DISABLE);
    EXPECT_EQ(RenderState(D3DRS_ALPHABLENDENABLE), 0u);
    EXPECT_EQ(RenderState(D3DRS_ZENABLE), D3DZB_TRUE);
    EXPECT_EQ(RenderState(D3DRS_ZWRITEENABLE), 1u);
    EXPECT_EQ(RenderState(D3DRS_FILLMODE), D3DFILL_SOLID);
    EXPECT_EQ(StageState(D3DTSS_COLOROP), D3DTOP_SELECTARG2);
    EXPECT_EQ(RenderState(D3DRS_LIGHTING), 0u);

    // Blended, textured, lit, wireframe, no depth test.
    device->calls.clear();
    draw->SetMode(0x3553353);
    EXPECT_EQ(StageState(D3DTSS_ALPHAOP), D3DTOP_MODULATE);
    EXPECT_EQ(RenderState(D3DRS_ALPHABLENDENABLE), 1u);
    EXPECT_EQ(RenderState(D3DRS_SRCBLEND), D3DBLEND_SRCALPHA);
    EXPECT_EQ(RenderState(D3DRS_DESTBLEND), D3DBLEND_INVSRCALPHA);
    EXPECT_EQ(RenderState(D3DRS_ZENABLE), D3DZB_FALSE);
    EXPECT_EQ(RenderState(D3DRS_ZWRITEENABLE), 0u) << "blended primitives write no depth";
    EXPECT_EQ(RenderState(D3DRS_FILLMODE), D3DFILL_WIREFRAME);
    EXPECT_EQ(StageState(D3DTSS_COLOROP), D3DTOP_MODULATE);
    EXPECT_EQ(RenderState(D3DRS_LIGHTING), 1u);
    // The blending states come first, lighting last.
    ASSERT_FALSE(device->calls.empty());
    // The log prints enum values: the first 4 is D3DTSS_ALPHAOP and the second D3DTOP_MODULATE. In
    // the last call, 137 is D3DRS_LIGHTING.
    EXPECT_EQ(device->calls.front(), "Device.SetTextureStageState(0, 4, 4)");
    EXPECT_EQ(device->calls.back(), "Device.SetRenderState(137, 1)");
    EXPECT_EQ(draw->Mode(), 0x3553353u);
}

TEST_F(DrawTest, ScreenTrianglesTurnCullingOffWhileTheyDraw)
{
    const Vec3 points[3] = {{0, 0, 5}, {100, 0, 5}, {0, 100, 5}};
    draw->DrawScreenTriangles(3, points, nullptr, nullptr);
    ASSERT_EQ(device->draws.size(), 1u);
    EXPECT_EQ(device->draws[0].At<float>(2, 8), 0.0f);
    ASSERT_GE(device->calls.size(), 3u);
    // State 22 is D3DRS_CULLMODE, 1 is D3DCULL_NONE and 2 is D3DCULL_CW. Without the closing call,
    // later world triangles would be drawn from both sides.
    EXPECT_EQ(device->calls.front(), "Device.SetRenderState(22, 1)");
    EXPECT_EQ(device->calls.back(), "Device.SetRenderState(22, 2)");
}

TEST_F(DrawTest, RectangleStripsAndTheBoundTexture)
{
    auto* memory = static_cast<Win32DX8_VRAM*>(engine.VideoMemory());
    TextureImage target;
    target.InitRenderTarget(42, 64, 64);
    memory->CreateRenderTarget(&target, false);
    ASSERT_GE(target.videoHandle, 0);
    draw->SetTexture(&target);
    IDirect3DBaseTexture9* bound = device->Texture(0);
    ASSERT_NE(bound, nullptr);

    draw->DrawRectangle(10, 20, 0.5f, 100, 50, 0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0x80FFFFFFu);
    ASSERT_EQ(device->draws.size(), 1u);
    const CapturedDraw& r = device->draws[0];
    EXPECT_EQ(r.type, D3DPT_TRIANGLESTRIP);
    EXPECT_EQ(r.texture, nullptr) << "drawn untextured";
    // The size is added to the corner: 10 + 100 = 110 across and 20 + 50 = 70 down.
    EXPECT_EQ(r.At<float>(1, 0), 110.0f) << "top right second";
    EXPECT_EQ(r.At<float>(2, 4), 70.0f) << "bottom left third";
    EXPECT_EQ(r.At<uint32_t>(3, 16), 0x80FFFFFFu);
    EXPECT_EQ(r.At<uint32_t>(0, 16), 0xFFFF0000u) << "red top left";
    EXPECT_EQ(device->Texture(0), bound) << "the remembered texture is bound again";
    EXPECT_EQ(device->CallsStartingWith("Device.SetRenderState(22, 1)"), 1u) << "the clockwise strip is not culled";
    EXPECT_EQ(RenderState(D3DRS_CULLMODE), D3DCULL_CW);

    draw->DrawTexturedRectangle(0, 0, 1.0f, 640, 480, 0, 0, 0.5f, 0.75f, 0xFFFFFFFFu);
    const CapturedDraw& t = device->draws[1];
    EXPECT_EQ(t.texture, bound);
    // With the second and third corners exchanged the strip runs counter-clockwise, the winding
    // that D3DCULL_CW lets through.
    EXPECT_EQ(t.At<float>(1, 4), 480.0f) << "bottom left second";
    // The second coordinate lies at offset 24 of the 28-byte screen vertex, after position, colour
    // and first coordinate.
    EXPECT_EQ(t.At<float>(3, 24), 0.75f);
    EXPECT_EQ(StageState(D3DTSS_COLOROP), D3DTOP_SELECTARG1);
    EXPECT_EQ(RenderState(D3DRS_ALPHABLENDENABLE), 1u);
    EXPECT_EQ(RenderState(D3DRS_CULLMODE), D3DCULL_CW);

    draw->SetTexture(nullptr);
    EXPECT_EQ(device->Texture(0), nullptr);
    memory->ReleaseImage(&target);
}

TEST_F(DrawTest, TheWorldMatrixAndTheDeviceReference)
{
    Matrix world;
    world.SetIdentity();
    world.m[3][0] = 7.0f;
    draw->SetMatrices(&world);
    D3DMATRIX got{};
    device->GetTransform(D3DTS_WORLD, &got);
    EXPECT_EQ(got.m[3][0], 7.0f);
    draw->SetMatrices(nullptr);
    device->GetTransform(D3DTS_WORLD, &got);
    // A null matrix puts an unmoved world back instead of leaving the last one in force.
    EXPECT_EQ(got.m[3][0], 0.0f);
    ULONG held = device->References();
    draw->ReleaseDevice();
    EXPECT_EQ(device->References(), held - 1);
    const Vec3 p[3] = {};
    draw->DrawTriangles(3, p, nullptr, nullptr, nullptr); // no device: nothing
    // Attaches the device again, so that the engine's own release in TearDown has one to let go
    // of.
    EXPECT_TRUE(draw->RefreshDevice(device));
}
