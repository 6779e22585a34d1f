// Trail segments as render items (edges of tubes and ribbons, texture
// coordinates, colours along the trail, a full list) and their drawing on a
// capturing device.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "Shared/Particle/Render/PCSwooshRender.h"
#include "Shared/Particle/Runtime/ParticleRenderer.h"
#include "Shared/Particle/Swoosh/Swoosh.h"
#include "Shared/Particle/Swoosh/SwooshDefinition.h"
#include "Shared/Particle/Swoosh/SwooshLibrary.h"
#include "Shared/Particle/Swoosh/SwooshManager.h"
#include "Shared/Particle/Swoosh/SwooshRenderList.h"

namespace {

using RenderTest::DeviceScope;

// Passes the manager's trail drawing on to the PCSwooshRender under test and ignores quads. The
// renderer is borrowed, so it has to outlive this object; the tests declare it first for that
// reason.
class SwooshDrawing : public ParticleRenderer {
public:
    explicit SwooshDrawing(PCSwooshRender* render) : m_render(render) {}
    void DrawQuads(ParticleRenderList&, int32_t) override {}
    void DrawSwooshes(const SwooshRenderList& list) override { m_render->DrawList(list); }

private:
    PCSwooshRender* m_render;
};

// Builds trails from hand-made definitions and lets the tests read the render list. The library
// stands before the manager because the manager takes its address. The camera has no rotation,
// only a translation of -10 along z. Time is never set back within a test, so a later trail starts
// at a later time than the one before it.
class SwooshRender : public ::testing::Test {
protected:
    SwooshRender()
    {
        list.Init(100);
        manager.SetRenderList(&list);
        camera.SetIdentity();
        camera.m[3][2] = -10.0f;
    }
    SwooshDefinition& Define(const char* name, int32_t shape, int32_t verts)
    {
        SwooshDefinition* d = library.AddDefinition();
        d->name = String(name);
        d->shape = shape;
        d->verts = verts;
        // Has to follow the shape and vertex count, since the flag is worked out from the
        // definition's own fields.
        d->drawable = d->HasDrawableShape();
        d->alignScreen = 0;
        // One frame texture (the loader would fill these in).
        d->textureCount = 1;
        // Far longer than the run of a test (five samples take 0.2), so segments do not run out
        // while a test looks at them.
        d->timeEndSegment = 100.0f;
        return *d;
    }
    // A trail along x with `samples` samples, one a step.
    Swoosh* Run(const char* name, int32_t samples, Vec3* at)
    {
        *at = Vec3{0.0f, 0.0f, 0.0f};
        // The manager gets the address of the point, not a position with each update. Moving the
        // point is what moves the trail, and two trails that live at once need two points (a and
        // b).
        Swoosh* trail = manager.CreateSwoosh(name, at, nullptr, nullptr, time, nullptr);
        manager.Update(time);
        // Creation and the first update give one sample, so the loop adds samples - 1. The point
        // moves before the update that samples it, which puts sample i at x = i.
        for (int32_t i = 1; i < samples; ++i) {
            at->x += 1.0f;
            time += 0.05f;
            manager.Update(time);
        }
        EXPECT_EQ(trail->SampleCount(), samples);
        return trail;
    }

    SwooshLibrary library;
    SwooshManager manager{1000, &library, nullptr};
    SwooshRenderList list;
    Matrix camera;
    float time = 0.0f;
    Vec3 a, b;
};

TEST_F(SwooshRender, SegmentsBecomeItemsOfEdges)
{
    // A trail of n samples gives n - 2 items: 2 give none, 3 give one, 5 give three. The vectors
    // hold one entry per edge. Four vertices round a tube need five edges, because the first is
    // repeated at v = 1 to close the texture; the same four make two ribbons of two edges each,
    // and a stripStart of 1 marks where each ribbon begins.
    struct Case {
        int32_t shape, verts, samples, items;
        std::vector<int32_t> starts;
        std::vector<float> v;
    } cases[] = {
        // The newest segment is not drawn.
        {0, 4, 2, 0, {}, {}},
        {0, 4, 3, 1, {1, 0, 0, 0, 0}, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
        {0, 4, 5, 3, {1, 0, 0, 0, 0}, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
        // Two crossing ribbons, each from v 0 to 1.
        {1, 4, 3, 1, {1, 0, 1, 0}, {0.0f, 1.0f, 0.0f, 1.0f}},
        // A shape the trails cannot draw keeps its items, with no edges.
        {0, 8, 3, 1, {}, {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "t" + std::to_string(n++);
        Define(name.c_str(), c.shape, c.verts);
        Swoosh* trail = Run(name.c_str(), c.samples, &a);
        manager.Render(camera);
        ASSERT_EQ(list.Count(), c.items) << name;
        for (int32_t i = 0; i < list.Count(); ++i) {
            const SwooshRenderItem& item = list.Item(i);
            EXPECT_EQ(item.trail, trail);
            // Asserted rather than expected, because the loop below indexes the case's vectors by
            // the item's edge count.
            ASSERT_EQ(item.edgeCount, int32_t(c.starts.size())) << name;
            for (int32_t k = 0; k < item.edgeCount; ++k) {
                EXPECT_EQ(item.edges[k].stripStart, c.starts[size_t(k)]) << name << " edge " << k;
                EXPECT_FLOAT_EQ(item.edges[k].v, c.v[size_t(k)]) << name << " edge " << k;
                // Side A is the older sample and side B the newer. The cross section stands at
                // right angles to x, so all edges of an item share the same two x values.
                EXPECT_FLOAT_EQ(item.edges[k].positionA.x, float(i)) << name;
                EXPECT_FLOAT_EQ(item.edges[k].positionB.x, float(i + 1)) << name;
            }
        }
        // Without this the next case would count this trail's items too, and the old trail would
        // follow the point that the next run sets back to zero.
        manager.Clear();
    }
}

TEST_F(SwooshRender, ColoursAndTextureCoordinatesRunAlongTheTrail)
{
    SwooshDefinition& d = Define("coloured", 0, 3);
    d.textureType = 0;
    d.type = 0;
    d.tiles = 2.0f;
    d.useColour = 1;
    d.useVertexAlpha = 1;
    // The colour slots all get the same pair, so the expected value does not depend on which slot
    // an edge reads. The packed values must be in place before SplitColours, which takes its input
    // from the definition.
    for (int k = 0; k < SwooshDefinition::kColours; ++k) {
        d.sideColourStart[k] = 0xFFFF0000u;
        d.sideColourEnd[k] = 0x00000000u;
    }
    d.SplitColours();
    Swoosh* trail = Run("coloured", 5, &a);
    manager.Render(camera);
    ASSERT_EQ(list.Count(), 3);
    // Trail length 4: the oldest sample at 0 has the END colour; the newest
    // drawn one sits at 3/4, short of START.
    EXPECT_EQ(list.Item(0).edges[0].colourA, 0x00000000u);
    // Side B of the last item is sample 3 of 0 to 4, at 3/4 of the trail. Alpha and red are each
    // 255 x 0.75 = 191.25, cut to 191.
    const uint32_t newest = list.Item(2).edges[0].colourB;
    EXPECT_EQ(newest >> 24, uint32_t(255.0f * 0.75f));
    EXPECT_EQ((newest >> 16) & 0xFFu, uint32_t(255.0f * 0.75f));
    EXPECT_NE(newest, 0xFFFF0000u);
    // TYPE 0: u = position along the trail x TILES.
    EXPECT_FLOAT_EQ(list.Item(0).edges[0].uA, 0.0f);
    // Sample 1 lies at 1/4 of the trail, times 2 tiles gives 0.5; sample 3 gives 0.75 x 2 = 1.5.
    EXPECT_FLOAT_EQ(list.Item(1).edges[0].uA, 0.5f);
    EXPECT_FLOAT_EQ(list.Item(2).edges[0].uB, 1.5f);
    EXPECT_EQ(trail->GetSample(3).trailPosition, 0.75f);
}

// The first trail takes three of the five places. The second has four samples and so two drawn
// segments, which would just fill the list, yet none of them is added: a trail can be dropped even
// when its drawn segments alone would fit.
TEST_F(SwooshRender, AFullListDropsTheLaterTrailsSegments)
{
    list.Init(5);
    Define("first", 0, 3);
    Define("second", 0, 3);
    Swoosh* first = Run("first", 5, &a);
    Run("second", 4, &b);
    manager.Render(camera);
    // The last two items stay unused: three segments of the first trail.
    ASSERT_EQ(list.Count(), 3);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(list.Item(i).trail, first);
}

TEST_F(SwooshRender, ItemsDrawAsStripsOfQuadsAndLeaveCullingClockwise)
{
    DeviceScope scope;
    PCSwooshRender render(&scope.engine);
    SwooshDrawing drawing(&render);
    manager.SetRenderer(&drawing);
    SwooshDefinition& d = Define("ribbons", 1, 4);
    d.textureBlendType = 1;
    d.textureType = 2;
    Run("ribbons", 3, &a);
    // Drops whatever was drawn before, so that the indices below count from this trail's first
    // draw.
    scope.device->draws.clear();
    const size_t from = scope.headless->DebugLines().size();
    // Failing state calls are how the test sees them: the device still records the value, and the
    // checked call writes its line to the debug output. The switch is on only round the render,
    // and lines before `from` are not counted.
    scope.device->failStates = true;
    manager.Render(camera);
    scope.device->failStates = false;
    // Two separate ribbons: a draw of two triangles each.
    ASSERT_EQ(scope.device->draws.size(), 2u);
    for (const auto& at : scope.device->drawStates) {
        EXPECT_EQ(at.cull, D3DCULL_NONE);
        EXPECT_EQ(at.dest, D3DBLEND_ONE) << "additive";
    }
    EXPECT_EQ(scope.device->draws[0].primitives, 2u);
    EXPECT_EQ(scope.device->draws[1].primitives, 2u);
    // Vertex colour alone, no texture bound for TEXTYPE 2.
    EXPECT_TRUE(scope.materials->current.empty());
    EXPECT_EQ(scope.ReportedLines("PCSwooshRender", from).size(), 3u) << "cull, two blend rows";
    EXPECT_EQ(scope.device->RenderState(D3DRS_CULLMODE), D3DCULL_NONE) << "not set back";
    EXPECT_EQ(scope.draw->Mode(), 0x5335335u);
    // Byte 24 of a vertex is its colour; the blend test below reads x at 0, u at 28 and v at 32.
    EXPECT_EQ(scope.device->draws[0].At<uint32_t>(0, 24), 0xFFFFFFFFu);
}

TEST_F(SwooshRender, TextureCoordinatesByMappingType)
{
    // Five samples one unit apart: three drawn segments; expired length 1.
    struct Case {
        // Type 1 at segment 0 runs from (0 + 1) / 2 = 0.5 to (1 + 1) / 2 = 1. Type 2 divides by 2
        // x 4 = 8, so sample 1 lies at 0.125. In both, uB of a segment equals uA of the next,
        // which keeps the texture unbroken. Type 3 comes last on the same list, so its zeros also
        // show that no u of an earlier case remains.
        int32_t type;
        float uA[3], uB[3];
    } cases[] = {
        {1, {0.5f, 1.0f, 1.5f}, {1.0f, 1.5f, 2.0f}},      // (L + 1) / TEX_WIDTH 2
        {2, {0.0f, 0.125f, 0.25f}, {0.125f, 0.25f, 0.375f}}, // s / (TILES 2 x 4)
        {3, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},       // no mapping: left alone
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "u" + std::to_string(n++);
        SwooshDefinition& d = Define(name.c_str(), 0, 3);
        d.textureType = 1;
        d.type = c.type;
        d.textureWidth = 2.0f;
        d.tiles = 2.0f;
        Run(name.c_str(), 5, &a);
        manager.Render(camera);
        ASSERT_EQ(list.Count(), 3) << c.type;
        for (int32_t i = 0; i < 3; ++i)
            for (int32_t k = 0; k < list.Item(i).edgeCount; ++k) {
                EXPECT_FLOAT_EQ(list.Item(i).edges[k].uA, c.uA[i]) << c.type << " segment " << i;
                EXPECT_FLOAT_EQ(list.Item(i).edges[k].uB, c.uB[i]) << c.type << " segment " << i;
            }
        manager.Clear();
    }
}

TEST_F(SwooshRender, HiddenAndDeadTrailsMakeNoItems)
{
    Define("hidden", 0, 3);
    Swoosh* trail = Run("hidden", 4, &a);
    // The flags are set by hand and no update runs in between, so this tests the render step
    // alone. The last render finds the trail again with 4 - 2 = 2 items, so skipping it did not
    // remove it.
    trail->m_visible = 0;
    manager.Render(camera);
    EXPECT_EQ(list.Count(), 0);
    trail->m_visible = 1;
    trail->m_dead = 1;
    manager.Render(camera);
    EXPECT_EQ(list.Count(), 0);
    trail->m_dead = 0;
    manager.Render(camera);
    EXPECT_EQ(list.Count(), 2);
}

TEST_F(SwooshRender, TheWholeTrailAlphaAndTheSegmentAlphaScaleTheVertexAlpha)
{
    struct Case {
        int32_t fadeAll;
        uint32_t colour;
    } cases[] = {
        {0, 0xFFFFFFFFu}, // START_ALPHA_ALL counts only with FADE_ALL
        {1, 0x7FFFFFFFu}, // 255 x 0.5, truncated
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "a" + std::to_string(n++);
        SwooshDefinition& d = Define(name.c_str(), 0, 3);
        d.textureType = 2;
        d.fadeAll = c.fadeAll;
        // 127.5 / 255 is a factor of 0.5, and 255 x 0.5 = 127.5 is cut to 127, or 0x7F. With
        // fadeAll 0 the same value has no effect.
        d.startAlphaAll = 127.5f;
        d.timeEndAll = 100.0f;
        Swoosh* trail = Run(name.c_str(), 3, &a);
        manager.Render(camera);
        ASSERT_EQ(list.Count(), 1);
        EXPECT_EQ(list.Item(0).edges[0].colourA, c.colour) << c.fadeAll;
        // A fading segment: its alpha factor multiplies in.
        trail->m_samples[0].alpha = 0.5f;
        manager.Render(camera);
        EXPECT_EQ(list.Item(0).edges[0].colourA >> 24, (c.colour >> 24) / 2) << c.fadeAll;
        EXPECT_EQ(list.Item(0).edges[0].colourB, c.colour) << c.fadeAll;
        manager.Clear();
    }
}

TEST_F(SwooshRender, ACameraFacingRibbonSpansAcrossTheView)
{
    SwooshDefinition& d = Define("facing", 1, 2);
    d.alignScreen = 1;
    d.sizeStart = d.sizeEnd = 1.5f;
    Swoosh* trail = Run("facing", 4, &a);
    ASSERT_EQ(trail->m_faceCamera, 1);
    // The camera at (0, 0, -10) looks along the trail's side: the ribbon
    // spreads along y, half a width of the segment size each way.
    manager.Render(camera);
    ASSERT_EQ(list.Count(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        const SwooshRenderItem& item = list.Item(i);
        ASSERT_EQ(item.edgeCount, 2);
        EXPECT_EQ(item.edges[0].stripStart, 1);
        EXPECT_EQ(item.edges[1].stripStart, 0);
        EXPECT_NEAR(item.edges[0].positionA.x, float(i), 1e-5f);
        // The absolute value leaves open which edge is the upper one; the next check only wants
        // them on opposite sides. Applying the size twice would give 1.5 x 1.5 = 2.25.
        EXPECT_NEAR(std::fabs(item.edges[0].positionA.y), 1.5f, 1e-5f) << "not scaled by the size again";
        EXPECT_NEAR(item.edges[0].positionA.y, -item.edges[1].positionA.y, 1e-5f);
        EXPECT_NEAR(item.edges[0].positionA.z, 0.0f, 1e-5f);
        EXPECT_NEAR(item.edges[0].positionB.x, float(i + 1), 1e-5f);
    }
}

TEST_F(SwooshRender, BlendTypesSetTheirStatesAndQuadsKeepTheirVertexOrder)
{
    DeviceScope scope;
    PCSwooshRender render(&scope.engine);
    SwooshDrawing drawing(&render);
    manager.SetRenderer(&drawing);
    // Three lines are the cull mode and the two blend factors. Type 2 reports a fourth because it
    // also sets the alpha operation; the other types leave that at the value put in before the
    // render.
    struct Case {
        int32_t blendType;
        size_t lines;
        DWORD dest, alphaOp;
    } cases[] = {
        {0, 3, D3DBLEND_INVSRCALPHA, D3DTOP_MODULATE},
        {1, 3, D3DBLEND_ONE, D3DTOP_MODULATE},
        {2, 4, D3DBLEND_INVSRCALPHA, D3DTOP_SUBTRACT},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "b" + std::to_string(n++);
        SwooshDefinition& d = Define(name.c_str(), 1, 2);
        d.textureBlendType = c.blendType;
        d.textureType = 0;
        d.type = 2;
        Run(name.c_str(), 3, &a);
        // Both records grow together, one entry per draw, so they are cleared together to keep
        // index 0 of each on the same draw.
        scope.device->draws.clear();
        scope.device->drawStates.clear();
        // Start from states no row of the table sets.
        scope.device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
        scope.device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        const size_t from = scope.headless->DebugLines().size();
        scope.device->failStates = true;
        manager.Render(camera);
        scope.device->failStates = false;
        EXPECT_EQ(scope.ReportedLines("PCSwooshRender", from).size(), c.lines) << c.blendType;
        ASSERT_EQ(scope.device->draws.size(), 1u) << c.blendType;
        EXPECT_EQ(scope.device->drawStates[0].source, D3DBLEND_SRCALPHA) << c.blendType;
        EXPECT_EQ(scope.device->drawStates[0].dest, c.dest) << c.blendType;
        EXPECT_EQ(scope.device->drawStates[0].alphaOp, c.alphaOp) << c.blendType;
        // (E.A, E.B, F.A) and (E.B, F.B, F.A): E is point 0 at v 0, F point 1 at v 1;
        // A is the older sample (u 0), B the newer (u 0.5).
        const TestSupport::CapturedDraw& draw = scope.device->draws[0];
        ASSERT_EQ(draw.primitives, 2u);
        // Three samples make two segments, and the newer side of the drawn one is sample 1, hence
        // u = 1/2. The two triangles share the diagonal from E.B to F.A, so those two corners
        // appear twice.
        const float u[6] = {0.0f, 0.5f, 0.0f, 0.5f, 0.5f, 0.0f};
        const float v[6] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f};
        const float x[6] = {0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f};
        for (size_t i = 0; i < 6; ++i) {
            EXPECT_FLOAT_EQ(draw.At<float>(i, 28), u[i]) << c.blendType << " vertex " << i;
            EXPECT_FLOAT_EQ(draw.At<float>(i, 32), v[i]) << c.blendType << " vertex " << i;
            EXPECT_FLOAT_EQ(draw.At<float>(i, 0), x[i]) << c.blendType << " vertex " << i;
        }
        manager.Clear();
    }
}

} // namespace
