// The particle renderer on a capturing device: each blend mode's states with
// the module's lines and their restoring, the quad's vertices with its frame
// rectangle, and a sub-particle chain drawn as one batch under its emitter's
// texture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../Runtime/RuntimeTestSupport.h"
#include "RenderTestSupport.h"
#include "Shared/Particle/Definitions/ParticleKeywords.h"
#include "Shared/Particle/Render/PCParticleRender.h"
#include "Shared/Particle/Runtime/SubParticleEmitter.h"

namespace {

using RenderTest::DeviceScope;
using RuntimeTest::World;

// The world's manager learns of the renderer only in SetUp, once all members exist. Each test then
// spawns particles, advances a frame and inspects what the device double captured.
class ParticleRender : public ::testing::Test {
protected:
    void SetUp() override { world.manager.SetRenderer(&renderer); }
    // One name serves both the definition and the effect built on it. The blend is set before the
    // spawn, and a frame is run so that the particle is ready to be drawn. The result is null if
    // the spawn fails, so callers check it.
    Particle* SpawnOne(const char* name, int32_t blend)
    {
        world.AddParticle(name)->m_blend = blend;
        world.AddEffect(name, {{name, nullptr}});
        Particle* p = world.Spawn(name);
        world.Frame(0.01f, false);
        return p;
    }

    // Must come first: the renderer is built with the address of its engine, and reverse
    // destruction keeps the device alive until the renderer and the world are gone.
    DeviceScope scope;
    PCParticleRender renderer{&scope.engine};
    World world;
};

TEST_F(ParticleRender, BlendModesSetTheirStatesWithTheirLinesAndRestoreThem)
{
    // lines are the source lines that the render module reports for its failing state calls, in
    // call order. They tie the test to the module's line numbering.
    struct Case {
        int32_t blend;
        std::vector<int> lines;
        DWORD dest;
        DWORD alphaOp;
    } cases[] = {
        {0, {326, 327, 328, 329, 330, 336, 337, 432, 433}, D3DBLEND_INVSRCALPHA, D3DTOP_MODULATE},
        {1, {326, 327, 328, 329, 330, 342, 343, 432, 433}, D3DBLEND_ONE, D3DTOP_MODULATE},
        {2, {326, 327, 328, 329, 330, 349, 350, 351, 432, 433}, D3DBLEND_INVSRCALPHA, D3DTOP_SUBTRACT},
        // MULTIPLY and SATURATEX2 draw as NORMAL does, with the layer's states.
        {3, {326, 327, 328, 329, 330, 432, 433}, D3DBLEND_INVSRCALPHA, D3DTOP_MODULATE},
        {4, {326, 327, 328, 329, 330, 432, 433}, D3DBLEND_INVSRCALPHA, D3DTOP_MODULATE},
    };
    // One after another: an ADD quad's DESTBLEND ONE must not reach the next.
    for (const Case& c : cases) {
        // A fresh name for each mode gives it its own definition and effect.
        const std::string name = "blend" + std::to_string(c.blend);
        Particle* p = SpawnOne(name.c_str(), c.blend);
        ASSERT_NE(p, nullptr);
        // The log keeps growing over the loop, so only lines from this point on belong to the
        // present mode.
        const size_t from = scope.headless->DebugLines().size();
        // Failing state calls make the module report each one with its line. The device double
        // still takes the values, which is why the states at the draw can be checked in the same
        // pass.
        scope.device->failStates = true;
        scope.device->drawStates.clear();
        world.Render(1);
        scope.device->failStates = false;
        EXPECT_EQ(scope.ReportedLines("PCParticleRender", from), c.lines) << c.blend;
        ASSERT_EQ(scope.device->drawStates.size(), 1u) << c.blend;
        // Captured at the moment of the draw; by now the renderer has put the states back.
        const auto& at = scope.device->drawStates[0];
        EXPECT_EQ(at.source, D3DBLEND_SRCALPHA) << c.blend;
        EXPECT_EQ(at.dest, c.dest) << c.blend;
        EXPECT_EQ(at.alphaOp, c.alphaOp) << c.blend;
        EXPECT_EQ(at.cull, D3DCULL_NONE) << c.blend;
        EXPECT_EQ(at.blending, DWORD(TRUE)) << c.blend;
        // Left culling clockwise, blending off, the layer opaque.
        EXPECT_EQ(scope.device->RenderState(D3DRS_CULLMODE), D3DCULL_CW) << c.blend;
        EXPECT_EQ(scope.device->RenderState(D3DRS_ALPHABLENDENABLE), DWORD(FALSE)) << c.blend;
        EXPECT_EQ(scope.draw->Mode(), PCParticleRender::kOpaqueMode) << c.blend;
        // Removes the quad before the next round, which again expects exactly one draw.
        p->Kill();
        world.Frame(0.01f, false);
    }
}

TEST_F(ParticleRender, AQuadCarriesItsCornersColourAndFrameRectangle)
{
    ParticleDefinition* d = world.AddParticle("framed");
    // Frame 5 of a grid of side 2 is frame 1: u 0.5 to 1, v 0 to 0.5.
    d->SetFrameGrid(4);
    // The grid has four cells, so 5 wraps to 5 - 4 = 1: second column, first row, each cell half
    // the texture wide and high.
    d->m_firstFrame = 5;
    d->m_frameCount = 1;
    world.AddEffect("framed", {{"framed", nullptr}});
    ASSERT_NE(world.Spawn("framed", Vec3{1.0f, 2.0f, 3.0f}), nullptr);
    world.Frame(0.01f, false);
    scope.device->draws.clear();
    world.Render(1);
    ASSERT_EQ(scope.device->draws.size(), 1u);
    const TestSupport::CapturedDraw& draw = scope.device->draws[0];
    ASSERT_EQ(draw.primitives, 2u);
    // The reads below use byte offsets into a vertex: position at 0, 4 and 8, colour at 24, u at
    // 28 and v at 32. A different stride would make them meaningless.
    ASSERT_EQ(draw.stride, Win32DX8_Draw::kWorldVertexBytes);
    // Corners 0, 1, 2 then 0, 2, 3: left-bottom, right-bottom, right-top, left-top.
    const float u[6] = {0.5f, 1.0f, 1.0f, 0.5f, 1.0f, 0.5f};
    const float v[6] = {0.5f, 0.5f, 0.0f, 0.5f, 0.0f, 0.0f};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(draw.At<float>(i, 28), u[i]) << i;
        EXPECT_FLOAT_EQ(draw.At<float>(i, 32), v[i]) << i;
        // The spawn height of 3 does not show up here because vertices are local to the quad; it
        // sits in the world matrix, whose row 3 holds the translation.
        EXPECT_EQ(draw.At<float>(i, 8), 0.0f) << "in the quad's plane";
    }
    EXPECT_LT(draw.At<float>(0, 0), draw.At<float>(1, 0)) << "left, then right";
    EXPECT_LT(draw.At<float>(0, 4), draw.At<float>(2, 4)) << "bottom, then top";
    EXPECT_FLOAT_EQ(scope.draw->World().m[3][0], 1.0f) << "the item's transform";
    EXPECT_FLOAT_EQ(scope.draw->World().m[3][2], 3.0f);
}

TEST_F(ParticleRender, AListWithoutItemsDrawsNothingWhateverItsChainsHold)
{
    Particle* p = SpawnOne("held", 0);
    ASSERT_NE(p, nullptr);
    ParticleRenderList list;
    list.Init(&world.manager, 4);
    // Chained without being taken: the list still counts no item.
    ParticleRenderItem* item = &list.Item(0);
    item->m_particle = p;
    // Fills the chain but leaves the count alone, since only TakeItem below counts an item.
    list.AddToChain(item, 0);
    ASSERT_EQ(list.ItemCount(), 0);
    scope.device->draws.clear();
    scope.materials->current.clear();
    renderer.DrawList(list);
    EXPECT_TRUE(scope.device->draws.empty());
    // No material was selected either, so the list is left before any chain is looked at.
    EXPECT_TRUE(scope.materials->current.empty());
    // Counted, the same chain draws.
    list.Reset();
    // Reset drops the uncounted chain. The item taken now raises the count, and the same particle
    // gives one draw.
    item = list.TakeItem();
    item->m_particle = p;
    list.AddToChain(item, 0);
    renderer.DrawList(list);
    EXPECT_EQ(scope.device->draws.size(), 1u);
}

TEST_F(ParticleRender, ASubParticleChainIsOneBatchUnderItsEmittersTexture)
{
    ParticleDefinition* holder = world.AddParticle("holder", 1000.0f);
    // The emitter's own particle must add no quad, or the draw count would exceed the number of
    // live sub-particles.
    holder->m_flags |= PDF_NOT_DRAWN;
    ParticleDefinition* dot = world.AddParticle("dot", 2.0f);
    dot->m_flags |= PDF_SUB_PARTICLE;
    dot->m_blend = 1;
    dot->m_subParticleTexture = 7;
    world.AddEffect("dot_1Part_", {{"dot", nullptr}});
    world.AddEmitter("dots", "dot_1Part_", 0.01f, 0)->m_liveLimit = 20;
    world.AddEffect("dots", {{"holder", "dots"}});
    Particle* emitter = world.Spawn("dots");
    // The flag is what justifies the cast to SubParticleEmitter below.
    ASSERT_TRUE(emitter && emitter->HasFlag(PF_SUB_EMITTER));
    for (int i = 0; i < 5; ++i)
        world.Frame(0.01f, false);
    const int32_t live = static_cast<SubParticleEmitter*>(emitter)->m_liveEmittedCount;
    // With nothing alive, the comparison of draws with live would hold for an empty picture.
    ASSERT_GT(live, 0);

    scope.materials->current.clear();
    scope.device->draws.clear();
    const size_t from = scope.headless->DebugLines().size();
    scope.device->failStates = true;
    world.Render(1);
    scope.device->failStates = false;
    EXPECT_EQ(scope.materials->current, std::vector<int32_t>({7, 7})) << "once for the chain, once for the batch";
    // Each live sub-particle is a draw of its own; what the batch shares is the state around them.
    // A state set again for each quad would repeat its line in the list below as soon as two are
    // alive.
    EXPECT_EQ(int32_t(scope.device->draws.size()), live);
    EXPECT_EQ(scope.ReportedLines("PCParticleRender", from),
              (std::vector<int>{449, 450, 451, 452, 453, 454, 455, 456, 468, 469, 489, 490}));
    EXPECT_EQ(scope.device->RenderState(D3DRS_CULLMODE), D3DCULL_CW);
    EXPECT_EQ(scope.draw->Mode(), PCParticleRender::kOpaqueMode);
}

TEST_F(ParticleRender, BatchQuadsPutTheirTextureCornersOnTheCornersInOrder)
{
    // Red 0x11, green 0x22, blue 0x33, alpha 0x44 in memory order: ARGB 0x44112233.
    const uint32_t colour = 0x44332211u;
    // Off centre and taller than wide, so that swapped axes or mirrored corners change the
    // numbers.
    const float corners[4][2] = {{-1.0f, -2.0f}, {3.0f, -2.0f}, {3.0f, 4.0f}, {-1.0f, 4.0f}};
    Matrix at;
    at.SetIdentity();
    at.m[3][0] = 7.0f;
    at.m[3][1] = 8.0f;
    // An unframed quad spans the whole texture. The framed rectangles use different ranges for u
    // and v, so mixing them up is noticed.
    struct Case {
        bool framed;
        float uMin, vMin, uMax, vMax;
    } cases[] = {
        {false, 0.0f, 0.0f, 1.0f, 1.0f},
        {true, 0.25f, 0.5f, 0.75f, 1.0f},
        {true, 0.5f, 0.0f, 1.0f, 0.5f},
    };
    // Triangles (0, 1, 2) and (0, 2, 3); corner 0 left-bottom takes (uMin, vMax).
    const int corner[6] = {0, 1, 2, 0, 2, 3};
    for (const Case& c : cases) {
        scope.device->draws.clear();
        if (c.framed)
            renderer.DrawBatchQuadFramed(at, colour, corners, c.uMin, c.vMin, c.uMax, c.vMax);
        else
            renderer.DrawBatchQuad(at, colour, corners);
        ASSERT_EQ(scope.device->draws.size(), 1u);
        const TestSupport::CapturedDraw& draw = scope.device->draws[0];
        ASSERT_EQ(draw.primitives, 2u);
        const float u[4] = {c.uMin, c.uMax, c.uMax, c.uMin};
        const float v[4] = {c.vMax, c.vMax, c.vMin, c.vMin};
        for (size_t i = 0; i < 6; ++i) {
            // Vertex 4 is corner 2, right-top: for the rectangle from 0.25, 0.5 to 0.75, 1 it
            // carries u 0.75 and v 0.5.
            const int k = corner[i];
            EXPECT_EQ(draw.At<float>(i, 0), corners[k][0]) << c.uMin << " vertex " << i;
            EXPECT_EQ(draw.At<float>(i, 4), corners[k][1]) << c.uMin << " vertex " << i;
            EXPECT_EQ(draw.At<float>(i, 8), 0.0f) << c.uMin << " vertex " << i;
            // Red and blue change places between the colour handed in and the one in the vertex;
            // green and alpha stay.
            EXPECT_EQ(draw.At<uint32_t>(i, 24), 0x44112233u) << c.uMin << " vertex " << i;
            EXPECT_EQ(draw.At<float>(i, 28), u[k]) << c.uMin << " vertex " << i;
            EXPECT_EQ(draw.At<float>(i, 32), v[k]) << c.uMin << " vertex " << i;
        }
        // Corners reach the vertices untransformed, and the offset of 7 and 8 travels in the world
        // matrix alone.
        EXPECT_EQ(scope.draw->World().m[3][0], 7.0f) << "the quad's own matrix";
        EXPECT_EQ(scope.draw->World().m[3][1], 8.0f);
    }
}

} // namespace
