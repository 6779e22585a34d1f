// The full-screen effects on a recording canvas: the capture around a
// frame, the blurs' copies, the water warp's grid and wandering points, and
// what state 0 leaves undone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Managers/ManagerRegistry.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/System/Effects/CreateFullscreenEffect.h"
#include "Shared/System/Effects/EffectCanvas.h"
#include "Shared/System/Effects/MotionBlurFullscreenEffect.h"
#include "Shared/System/Effects/PrismEdgedBlurFullscreenEffect.h"
#include "Shared/System/Effects/RadialBlurFullscreenEffect.h"
#include "Shared/System/Effects/SuckHoleFullscreenEffect.h"
#include "Shared/System/Effects/WaterWarpFullscreenEffect_DX9.h"
#include "Shared/System/TextureImage.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/Game/Game.h"
#include "Engine/Core/Managers/ManagerFilter.h"

namespace {

// Holds the arguments of one DrawTexturedRectangle call, except the third float, which the canvas
// leaves unnamed and drops.
struct Rectangle {
    float x, y, width, height, leftU, topV, rightU, bottomV;
    uint32_t colour;
};

// Stands in for the real canvas and appends a short text to calls for each operation, so a test
// can compare the exact order of the steps. Reading the target through GetRenderTarget leaves no
// entry, so a list of expected calls holds only changes and draws.
class RecordingCanvas : public EffectCanvas {
public:
    TextureImage* GetRenderTarget() override { return target; }
    void SetRenderTarget(TextureImage* image) override
    {
        // The target is really stored, because a capture reads it back later in order to restore
        // it. The text tells only the screen from anything else.
        target = image;
        calls.push_back(image == &screen ? "target screen" : "target other");
    }
    void ClearTarget() override { calls.push_back("clear"); }
    void CopyBackBuffer(TextureImage*) override { calls.push_back("copy"); }
    void UseDefaultMaterial(uint32_t mode) override { calls.push_back("material " + Hex(mode)); }
    void SetDrawMode(uint32_t mode) override { calls.push_back("mode " + Hex(mode)); }
    void DisableFog() override { calls.push_back("fog off"); }
    void SetTexture(TextureImage*) override { calls.push_back("texture"); }
    void SetAlphaBlend(bool on, int32_t preset) override
    {
        calls.push_back(on ? "blend " + std::to_string(preset) : "blend off");
    }
    void SetDepthTest(bool on) override { calls.push_back(on ? "depth on" : "depth off"); }
    void ModulateStageZero() override { calls.push_back("modulate"); }
    void DrawScreenTriangles(int32_t count, const Vec3* p, const uint32_t* c, const float* uv) override
    {
        calls.push_back("triangles " + std::to_string(count));
        // The arrays are copied, so the tests don't depend on the caller's buffers after the call.
        // points, colours and uvs keep the latest call only, while uvsPerCall keeps the
        // coordinates of earlier calls too. Each vertex has two texture floats, hence 2 * count.
        points.assign(p, p + count);
        colours.assign(c, c + count);
        uvs.assign(uv, uv + 2 * count);
        uvsPerCall.push_back(uvs);
    }
    void DrawTexturedRectangle(float x, float y, float, float width, float height, float leftU, float topV,
                               float rightU, float bottomV, uint32_t colour) override
    {
        calls.push_back("rectangle");
        rectangles.push_back({x, y, width, height, leftU, topV, rightU, bottomV, colour});
    }

    static std::string Hex(uint32_t v)
    {
        // Eight hexadecimal digits and the terminator fit easily. The digits are upper case with
        // no prefix, which is the form the expected strings use.
        char text[16];
        std::snprintf(text, sizeof text, "%X", v);
        return text;
    }

    TextureImage screen;
    // A frame starts with the screen as its target, so a finished capture has to bring back
    // &screen.
    TextureImage* target = &screen;
    std::vector<std::string> calls;
    std::vector<Vec3> points;
    std::vector<uint32_t> colours;
    std::vector<float> uvs;
    std::vector<std::vector<float>> uvsPerCall;
    std::vector<Rectangle> rectangles;
};

class FullscreenEffects : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::UseHeadless();
        // The expected corners and centres below rest on this size: 800 x 600 has its centre at
        // (400, 300).
        canvas.screen.width = 800;
        canvas.screen.height = 600;
        // The effects are given no canvas directly and reach this one through the installed
        // pointer. TearDown clears it because the canvas dies with the fixture.
        EffectCanvas::Install(&canvas);
    }
    void TearDown() override { EffectCanvas::Install(nullptr); }

    // One frame as the level's render calls an effect.
    static void Frame(FullscreenEffect& effect)
    {
        // The order matters: the scene is captured between BeginCapture and EndCapture, and the
        // drawing calls that follow use what was captured.
        effect.BeginCapture();
        effect.AfterBeginCapture();
        effect.EndCapture();
        effect.Render();
        effect.AfterParticles();
        effect.RenderLate();
    }

    RecordingCanvas canvas;
};

TEST_F(FullscreenEffects, StateZeroCapturesClearsAndDrawsNothing)
{
    RadialBlurFullscreenEffect radial;
    PrismEdgedBlurFullscreenEffect prism;
    WaterWarpFullscreenEffect_DX9 warp;
    MotionBlurFullscreenEffect motion;
    // This is a copy taken before the frames, so a phase moved by the warp would differ from it
    // afterwards.
    WaterWarpFullscreenEffect::Wander before = warp.GetPoint(5);
    for (FullscreenEffect* effect : std::vector<FullscreenEffect*>{&radial, &prism, &warp, &motion}) {
        effect->SetState(0);
        Frame(*effect);
    }
    EXPECT_TRUE(canvas.calls.empty());
    EXPECT_EQ(warp.GetPoint(5).phase, before.phase);
    EXPECT_EQ(motion.GetCaptureCount(), 0);
}

TEST_F(FullscreenEffects, ABlurCapturesTheSceneAndPutsTheTargetBack)
{
    for (int32_t state : {1, 2}) {
        canvas.calls.clear();
        RadialBlurFullscreenEffect radial;
        radial.SetState(state);
        radial.BeginCapture();
        radial.BeginCapture();  // nested: the target changes once
        radial.AfterBeginCapture();
        radial.EndCapture();
        // The first EndCapture only undoes the nested begin, so the shared target is still in
        // place. The second one brings the screen back.
        EXPECT_EQ(canvas.target, GetSharedEffectTarget());
        radial.EndCapture();
        EXPECT_EQ(canvas.target, &canvas.screen);
        EXPECT_EQ(radial.GetSavedTarget(), &canvas.screen);
        // Two begins and two ends give a single switch each way, with the clear coming after the
        // switch so that it hits the effect's target and not the screen.
        const std::vector<std::string> expected = {"target other", "clear", "target screen"};
        EXPECT_EQ(canvas.calls, expected) << state;
    }
}

TEST_F(FullscreenEffects, ABlurBeforeAnyCaptureDrawsNothing)
{
    RadialBlurFullscreenEffect radial;
    PrismEdgedBlurFullscreenEffect prism;
    radial.SetState(1);
    prism.SetState(1);
    // SetState alone is not enough to draw: with no captured scene, Render returns without
    // touching the canvas.
    radial.Render();
    prism.Render();
    EXPECT_TRUE(canvas.calls.empty());
}

TEST_F(FullscreenEffects, WithObjectsAttachedABlurDoesNotCaptureButDraws)
{
    RadialBlurFullscreenEffect radial;
    int camera = 0;
    radial.AddObject(&camera);
    radial.SetState(1);
    radial.BeginCapture();
    radial.AfterBeginCapture();
    // The begin is still counted, so the matching EndCapture has something to undo, although the
    // target never changed.
    EXPECT_EQ(radial.GetCaptureCount(), 1);
    radial.EndCapture();
    EXPECT_TRUE(canvas.calls.empty());
}

TEST_F(FullscreenEffects, TheRadialBlurDrawsEightTurnedCopiesInOneCall)
{
    RadialBlurFullscreenEffect radial;
    // With green and blue at zero only red remains. It sits in the low byte, so 0x400000FF reads
    // as alpha 0x40 and red 0xFF.
    radial.m_green = 0.0f;
    radial.m_blue = 0.0f;
    radial.SetState(1);
    Frame(radial);
    // Eight layers of two triangles make 8 x 6 = 48 vertices, sent in one call.
    ASSERT_EQ(canvas.points.size(), size_t(RadialBlurFullscreenEffect::kVertices));
    EXPECT_EQ(canvas.calls.back(), "triangles 48");
    for (uint32_t colour : canvas.colours)
        EXPECT_EQ(colour, 0x400000FFu);
    // Layer 0 at -3 degrees: its first corner (-400, -300) turned and moved to the centre.
    const float t = -3.0f * 0.017453292f;
    // This is the usual rotation, x cos t - y sin t, about the centre, followed by the move to
    // (400, 300). For t = -3 degrees the corner lands near (-15.15, 21.35), a little outside the
    // left edge.
    EXPECT_NEAR(canvas.points[0].x, -400.0f * std::cos(t) + 300.0f * std::sin(t) + 400.0f, 1e-3f);
    EXPECT_NEAR(canvas.points[0].y, -400.0f * std::sin(t) - 300.0f * std::cos(t) + 300.0f, 1e-3f);
    // Layer 4 is at 0 degrees: the screen's own corners.
    EXPECT_NEAR(canvas.points[24 + 2].x, 800.0f, 1e-3f);
    // Layer 4 starts at vertex 4 x 6 = 24, and the third vertex of a layer is its bottom-right
    // corner.
    EXPECT_NEAR(canvas.points[24 + 2].y, 600.0f, 1e-3f);
    // The corner order of the two triangles: top left, top right, bottom right, then bottom right,
    // bottom left, top left. It is compared for vertex 42, where the last of the eight layers
    // begins (7 x 6), at two floats a vertex.
    const float uvs[12] = {0, 0, 1, 0, 1, 1, 1, 1, 0, 1, 0, 0};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(canvas.uvs[size_t(42 * 2 + i)], uvs[i]);
    // Only the presence of the blend and mode calls is checked here, not their place in the order.
    EXPECT_NE(std::find(canvas.calls.begin(), canvas.calls.end(), "blend 3"), canvas.calls.end());
    EXPECT_NE(std::find(canvas.calls.begin(), canvas.calls.end(), "mode 5555335"), canvas.calls.end());
}

TEST_F(FullscreenEffects, ThePrismBlurShrinksSixteenCopiesTowardTheCentre)
{
    PrismEdgedBlurFullscreenEffect prism;
    prism.SetState(2);
    Frame(prism);
    ASSERT_EQ(canvas.rectangles.size(), 16u);
    const Rectangle& first = canvas.rectangles.front();
    EXPECT_EQ(first.width, 800.0f);
    EXPECT_EQ(first.colour >> 24, 255u);
    EXPECT_EQ(canvas.rectangles[7].colour >> 24, 178u);
    const Rectangle& last = canvas.rectangles.back();
    // The last copy is 0.625 of the screen: 800 x 0.625 = 500 and 600 x 0.625 = 375. It stays
    // centred, so x is (800 - 500) / 2 = 150 and y is (600 - 375) / 2 = 112.5.
    EXPECT_NEAR(last.width, 500.0f, 1e-3f);
    EXPECT_NEAR(last.height, 375.0f, 1e-3f);
    EXPECT_NEAR(last.x, 150.0f, 1e-3f);
    EXPECT_NEAR(last.y, 112.5f, 1e-3f);
    // The texture window shrinks by half as much as the rectangle: 2 x 0.09375 = 0.1875 against
    // 0.375.
    EXPECT_NEAR(last.leftU, 0.09375f, 1e-6f);
    EXPECT_NEAR(last.bottomV, 1.0f - 0.09375f, 1e-6f);
    EXPECT_EQ(last.colour >> 24, 242u);
    // The effect ends by binding the default material again, after its last rectangle.
    EXPECT_EQ(canvas.calls.back(), "material 5533335");
}

TEST_F(FullscreenEffects, TheWaterWarpCopiesAndDrawsOneTintedGrid)
{
    WaterWarpFullscreenEffect_DX9 warp;
    // 191 is 0xBF, which gives the grid colour 0xFFBFBFBF with full alpha.
    warp.m_tint[0] = warp.m_tint[1] = warp.m_tint[2] = 191;
    warp.SetState(1);
    Frame(warp);
    // The warp does not redirect the scene as the blurs do. It copies the back buffer when it
    // renders, so its capture count stays 0.
    EXPECT_EQ(warp.GetCaptureCount(), 0);
    // The whole sequence is fixed: the copy comes before the texture is bound, and the depth test
    // switched off for the grid is switched on again at the end. The grid is 3 x 3 cells of 6
    // vertices, hence 54.
    const std::vector<std::string> expected = {"copy", "material 0", "mode 5333333", "fog off", "texture",
                                               "blend off", "depth off", "modulate", "triangles 54", "depth on"};
    EXPECT_EQ(canvas.calls, expected);
    for (uint32_t colour : canvas.colours)
        EXPECT_EQ(colour, 0xFFBFBFBFu);
    // The bottom-right corner of the last cell.
    EXPECT_EQ(canvas.points[53 - 3].x, 800.0f);
    // The last cell starts at vertex 48, and 53 - 3 = 50 is its third vertex, the bottom-right
    // corner.
    EXPECT_EQ(canvas.points[53 - 3].y, 600.0f);
    EXPECT_EQ(canvas.points[0].z, 1.0f);
    // Texture coordinates stay within the margin's wander of the inset grid.
    for (size_t i = 0; i < canvas.uvs.size(); ++i) {
        // Coordinates outside 0 to 1 would sample beyond the copied image. The small tolerance
        // only absorbs float rounding.
        EXPECT_GE(canvas.uvs[i], 0.0f - 1e-6f);
        EXPECT_LE(canvas.uvs[i], 1.0f + 1e-6f);
    }
}

TEST_F(FullscreenEffects, AWaterWarpWithoutStateOrCameraCopiesNothing)
{
    WaterWarpFullscreenEffect_DX9 warp;
    warp.SetState(0);
    warp.Render();
    EXPECT_TRUE(canvas.calls.empty());
}

// Accepts every camera but the one named "dry".
class UnderWater : public ManagerFilter {
public:
    // CompareNoCase gives 0 for equal names, so a non-zero result means accept. The cast from
    // void* holds only while the objects added to the filtered effect are Camera pointers.
    bool Accepts(void* object) override { return CompareNoCase(static_cast<Camera*>(object)->name.CStr(), "dry") != 0; }
    bool AcceptsPair(void*, void*) override { return false; }
};

TEST_F(FullscreenEffects, TheWaterWarpDrawsOneGridPerAcceptedCameraEvenWhenOff)
{
    WaterWarpFullscreenEffect_DX9 warp;
    Camera wet("wet", "", "");
    Camera dry("dry", "", "");
    // The four numbers are the left, top, right and bottom edges, not a width and height: this
    // view is 400 pixels wide, as the grid check below confirms.
    wet.GetView()->SetViewport(400, 0, 800, 300);
    dry.GetView()->SetViewport(0, 0, 400, 300);
    UnderWater filter;
    warp.AddObject(&wet);
    warp.AddObject(&dry);
    warp.SetFilter(&filter);
    // With cameras attached, state 0 does not stop the warp, so the filter alone decides who gets
    // a grid.
    warp.SetState(0);
    warp.Render();
    // The back buffer is copied once for the whole Render, however many grids are drawn from it.
    EXPECT_EQ(std::count(canvas.calls.begin(), canvas.calls.end(), "copy"), 1);
    EXPECT_EQ(std::count(canvas.calls.begin(), canvas.calls.end(), "triangles 54"), 1);
    // The wet camera's quarter: pixels from (400, 0), texture from (0.5, 0) inset by the margin.
    EXPECT_EQ(canvas.points[0].x, 400.0f);
    // Vertex 2 is the bottom-right corner of the first cell, and a cell is a third of the view:
    // 400 + 400 / 3 is about 533.3.
    EXPECT_EQ(canvas.points[2].x, 400.0f + 400.0f / 3.0f);
    const WaterWarpFullscreenEffect::Wander& p = warp.GetPoint(0);
    // The first coordinate is the view's left edge 0.5, plus the margin 0.03, plus the point's
    // offset of radius x cos(phase).
    EXPECT_NEAR(canvas.uvs[0], 0.5f + 0.03f + p.radius * std::cos(p.phase), 1e-6f);
    // Without a filter both cameras get a grid, from the same points.
    canvas.calls.clear();
    warp.SetFilter(nullptr);
    warp.Render();
    EXPECT_EQ(std::count(canvas.calls.begin(), canvas.calls.end(), "copy"), 1);
    EXPECT_EQ(std::count(canvas.calls.begin(), canvas.calls.end(), "triangles 54"), 2);
}

// The smallest game: only its frame time is read.
class ClockGame : public Game {
public:
    // The parameter hides the member of the same name, so the body needs this-> to set the member.
    explicit ClockGame(float frameTime) : Game("Clock") { this->frameTime = frameTime; }
    const char* GetGameName() override { return "Clock"; }
    float GetDefaultFadeNearDistance() override { return 0.0f; }
    float GetDefaultFadeFarDistance() override { return 0.0f; }
    Actor* CreateActor(Level*, const char*, const char*, const char*) override { return nullptr; }
};

TEST_F(FullscreenEffects, TheWaterWarpMovesItsPointsOncePerFrameWhateverTheCameras)
{
    // The game is never handed to the warp, yet it has to exist during Render, which takes its
    // frame time of 0.25 from it.
    ClockGame game(0.25f);
    for (int cameras : {1, 3}) {
        WaterWarpFullscreenEffect_DX9 warp;
        // The warp keeps the cameras' addresses. Owning them through pointers lets the vector grow
        // without moving a camera.
        std::vector<std::unique_ptr<Camera>> held;
        for (int i = 0; i < cameras; ++i) {
            held.push_back(std::make_unique<Camera>("wet", "", ""));
            held.back()->GetView()->SetViewport(0, 0, 800, 600);
            warp.AddObject(held.back().get());
        }
        WaterWarpFullscreenEffect::Wander& w = warp.Point(4);
        w.phase = 1.0f;
        w.phaseSpeed = 2.0f;
        canvas.uvsPerCall.clear();
        warp.Render();
        // One step gives 1 + 2 x 0.25 = 1.5. Moving the points once per camera would give 2.5 with
        // three cameras.
        EXPECT_FLOAT_EQ(w.phase, 1.5f) << cameras;
        ASSERT_EQ(canvas.uvsPerCall.size(), size_t(cameras));
        for (const std::vector<float>& grid : canvas.uvsPerCall)
            EXPECT_EQ(grid, canvas.uvsPerCall[0]) << "every camera gets the same grid";
    }
}

TEST_F(FullscreenEffects, AWanderingPointReversesAtItsLimitAndRampsAgain)
{
    WaterWarpFullscreenEffect_DX9 warp;
    WaterWarpFullscreenEffect::Wander& w = warp.Point(0);
    w.phase = 0.0f;
    // A still phase keeps the first part of the test to the radius alone.
    w.phaseSpeed = 0.0f;
    w.radius = 0.0195f;
    w.radiusLimit = 0.02f;
    w.radiusSpeed = 0.01f;
    w.ramp = 1.0f;
    // The step would reach 0.0195 + 0.1 x 0.01 = 0.0205, past the limit. The radius is therefore
    // held at 0.02, its speed turned round and the ramp set back to 0.
    warp.UpdatePoints(0.1f);
    EXPECT_EQ(w.radius, 0.02f);
    EXPECT_EQ(w.radiusSpeed, -0.01f);
    EXPECT_EQ(w.ramp, 0.0f);
    // The speed ramps from zero over one second.
    warp.UpdatePoints(0.5f);
    // A step moves the radius with the old ramp and raises the ramp afterwards, which is why this
    // first step back changes the ramp only.
    EXPECT_FLOAT_EQ(w.ramp, 0.5f);
    EXPECT_FLOAT_EQ(w.radius, 0.02f);  // moved with a ramp of 0
    warp.UpdatePoints(0.5f);
    // Now the ramp of 0.5 counts: 0.5 seconds x 0.5 x 0.01 = 0.0025, leaving 0.0175.
    EXPECT_FLOAT_EQ(w.radius, 0.02f - 0.5f * 0.5f * 0.01f);
    EXPECT_FLOAT_EQ(w.ramp, 1.0f);
    // A phase past a full turn wraps.
    w.phase = 6.2f;
    w.phaseSpeed = 1.0f;
    warp.UpdatePoints(0.1f);
    // 6.2 + 0.1 = 6.3, and taking away one full turn leaves about 0.0168.
    EXPECT_NEAR(w.phase, 6.3f - 6.2831853f, 1e-5f);
}

TEST_F(FullscreenEffects, EffectsAreMadeByClassNameInAnyCase)
{
    struct Case {
        const char* name;
        bool made;
    };
    const Case cases[] = {{"RadialBlurFullscreenEffect", true},  {"prismedgedblurfullscreeneffect", true},
                          {"WATERWARPFULLSCREENEFFECT", true},   {"MotionBlurFullscreenEffect", true},
                          {"SuckHoleFullscreenEffect", true},    {"Pobb", false}};
    for (const Case& c : cases) {
        // The caller owns the returned effect. An unknown name gives null, which the delete below
        // accepts.
        FullscreenEffect* effect = CreateFullscreenEffect(c.name, 0.5f);
        EXPECT_EQ(effect != nullptr, c.made) << c.name;
        if (effect) {
            EXPECT_EQ(CompareNoCase(effect->GetName(), c.name), 0) << c.name;
        }
        delete effect;
    }
}

TEST_F(FullscreenEffects, TheSuckHoleMeasuresItsGridButNeverCaptures)
{
    SuckHoleFullscreenEffect hole(0.5f);
    hole.SetParameters(400.0f, 300.0f, 1);
    // The points form a 9 x 9 grid, so 40 = 4 x 9 + 4 is the middle one and 80 the last. Distances
    // are measured in half diagonals: the corner is sqrt(400 x 400 + 300 x 300) = 500 pixels from
    // the centre, which counts as 1.
    EXPECT_FLOAT_EQ(hole.GetDistance(0), 1.0f);    // a corner: half the diagonal away
    EXPECT_FLOAT_EQ(hole.GetDistance(40), 0.0f);   // the centre point
    EXPECT_EQ(hole.GetPoint(80).x, 800.0f);
    hole.SetState(1);
    Frame(hole);
    // Even switched on and run through a whole frame, the effect leaves the canvas alone.
    EXPECT_TRUE(canvas.calls.empty());
    EXPECT_EQ(hole.GetNumber(), 0.5f);
}

} // namespace
