#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Engine/Core/Math/Random.h"
#include "RuntimeTestSupport.h"
#include "Shared/Particle/Definitions/ParticleKeywords.h"
#include "Shared/Particle/Formula/FormulaContext.h"
#include "Shared/Particle/Runtime/SubParticleEmitter.h"

namespace {

using RuntimeTest::World;

TEST(SubParticleSteps, AccumulateSteps)
{
    struct Case {
        float phase, x;
        int32_t steps;
        float after;
    };
    const Case cases[] = {
        { 0.7f, 2.6f, 3, 0.3f },
        { 0.2f, -0.5f, -1, 0.7f },
        { 0.0f, 0.5f, 0, 0.5f },
        // Huge or broken rates take no loop per step.
        { 0.5f, 3.0e38f, INT32_MAX, 0.0f },
        { 0.5f, -3.0e38f, INT32_MIN, 0.0f },
        { 0.5f, std::nanf(""), 0, 0.0f },
    };
    for (const Case& c : cases) {
        float phase = c.phase;
        EXPECT_EQ(AccumulateSteps(phase, c.x), c.steps) << c.x;
        EXPECT_NEAR(phase, c.after, 1e-5f) << c.x;
    }
}

class SubParticles : public ::testing::Test {
protected:
    void SetUp() override
    {
        holder = world.AddParticle("holder", 1000.0f);
        holder->m_flags |= PDF_NOT_DRAWN;
        dot = world.AddParticle("dot", 2.0f);
        dot->m_flags |= PDF_SUB_PARTICLE;
        world.AddEffect("dot_1Part_", { { "dot", nullptr } });
        e = world.AddEmitter("dots", "dot_1Part_", 0.01f, 0);
        e->m_liveLimit = 20;
        world.AddEffect("dots", { { "holder", "dots" } });
    }
    SubParticleEmitter* Start()
    {
        Particle* p = world.Spawn("dots");
        return p && p->HasFlag(PF_SUB_EMITTER) ? static_cast<SubParticleEmitter*>(p) : nullptr;
    }
    SubParticle Record(int32_t first, int32_t frame, bool forward)
    {
        SubParticle s;
        s.m_flags = SubParticle::kAlive | (forward ? SubParticle::kFramesForward : 0u);
        s.m_frame = frame;
        (void)first;
        return s;
    }
    World world;
    ParticleDefinition* holder = nullptr;
    ParticleDefinition* dot = nullptr;
    EmitterDefinition* e = nullptr;
};

TEST_F(SubParticles, FrameAnimations)
{
    SubParticleEmitter* emitter = Start();
    ASSERT_NE(emitter, nullptr);
    dot->m_frameRate = 1.0f;
    struct Case {
        int32_t kind, first, count, frame;
        bool forward;
        int32_t steps, expected;
        bool expectedForward, alive;
    };
    const Case cases[] = {
        { kFrameLoop, 4, 4, 7, true, 6, 5, true, true },
        { kFramePingPong, 0, 4, 2, true, 3, 1, false, true },
        { kFrameOnce, 0, 4, 3, true, 1, 3, true, false },
        { kFrameToEnd, 0, 4, 2, true, 5, 3, true, true },
        // Whole cycles of a huge step count change nothing.
        { kFrameLoop, 0, 5, 1, true, 1500000128, 4, true, true },
        { kFramePingPong, 0, 4, 1, true, 1500000128, 3, true, true },
    };
    for (const Case& c : cases) {
        dot->m_frameAnimation = c.kind;
        dot->m_firstFrame = c.first;
        dot->m_frameCount = c.count;
        SubParticle s = Record(c.first, c.frame, c.forward);
        ++dot->m_liveCount;
        ++world.manager.m_liveSubParticles;
        ++emitter->m_liveEmittedCount;
        SubParticle::AdvanceFrame(emitter, &s, *dot, float(c.steps));
        EXPECT_EQ(s.m_frame, c.expected) << c.kind << " " << c.steps;
        EXPECT_EQ((s.m_flags & SubParticle::kFramesForward) != 0, c.expectedForward) << c.kind;
        EXPECT_EQ(s.IsAlive(), c.alive) << c.kind;
    }
}

TEST_F(SubParticles, LiveLimitAndSizes)
{
    dot->m_endScale = Vec3{-1.0f, -1.0f, 0.0f};
    dot->m_lifetime = 2.0f;
    SubParticleEmitter* emitter = Start();
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->m_capacity, 20);
    EXPECT_TRUE(e->HasFlag(EDF_SUB_EMITTER));
    for (int i = 0; i < 30; ++i)
        world.Frame(0.01f, false);
    EXPECT_EQ(emitter->m_liveEmittedCount, 20);
    EXPECT_EQ(world.manager.m_liveSubParticles, 20);
    EXPECT_EQ(dot->m_liveCount, 20);
    EXPECT_EQ(emitter->FindFreeSlot(), nullptr);
    EXPECT_EQ(emitter->Emit(world.manager.m_currentTime, 0, nullptr), 0);

    // End scale 0 over a life of 2: 1, 0.75, 0.5, 0.25, 0 at steps of 0.5 s.
    SubParticle s;
    s.m_flags = SubParticle::kAlive;
    s.m_size = 1.0f;
    const float sizes[] = { 0.75f, 0.5f, 0.25f, 0.0f };
    for (int k = 0; k < 4; ++k) {
        SubParticle::Update(emitter, &s, *dot, 0.5f * float(k + 1));
        EXPECT_NEAR(s.m_size, sizes[k], 1e-5f);
    }
    world.manager.KillAll();
    EXPECT_EQ(world.manager.m_liveSubParticles, 0);
    EXPECT_EQ(dot->m_liveCount, 0);
}

TEST_F(SubParticles, BudgetScaleSkipsEmissions)
{
    e->m_liveLimit = 1000;
    e->m_interval = 0.001f;
    SubParticleEmitter* emitter = Start();
    ASSERT_NE(emitter, nullptr);
    world.manager.m_budgetScale = 0.4f;
    int32_t made = 0;
    for (int i = 0; i < 500; ++i) {
        const int32_t before = emitter->m_liveEmittedCount;
        EXPECT_EQ(emitter->Emit(0.0f, 0, nullptr), 1);
        made += emitter->m_liveEmittedCount - before;
    }
    EXPECT_GT(made, 150);
    EXPECT_LT(made, 250);
}

// The alpha formula sees the emitter at age 0, not the particle evaluated last.
TEST_F(SubParticles, AlphaFormulaSeesTheEmitter)
{
    dot->SetFormula(kFormulaFade, "tsec+0.5");
    world.AddParticle("other", 100.0f);
    world.AddEffect("other", { { "other", nullptr } });
    Particle* other = world.Spawn("other");
    g_formulaContext.particle = other;
    g_formulaContext.age = 0.4f;
    SubParticleEmitter* emitter = Start();
    ASSERT_NE(emitter, nullptr);
    EXPECT_FLOAT_EQ(emitter->m_alpha, 0.5f * 255.0f);
    EXPECT_EQ(g_formulaContext.particle, static_cast<Particle*>(emitter));
}

// A live limit whose records do not fit gets no array: it emits nothing and
// dies at its second update.
TEST_F(SubParticles, OversizedArraysRunWithoutRecords)
{
    e->m_liveLimit = INT32_MAX;
    SubParticleEmitter* emitter = Start();
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->m_capacity, 0);
    EXPECT_EQ(emitter->m_records, nullptr);
    world.Frame(0.01f, false);
    EXPECT_FALSE(emitter->IsAlive());
}

TEST_F(SubParticles, RecordsAreDrawnAsOneBatch)
{
    dot->m_startScale = Vec3{1.0f, 1.0f, 2.0f};
    dot->m_anchor = 7;
    SubParticleEmitter* emitter = Start();
    for (int i = 0; i < 5; ++i)
        world.Frame(0.01f);
    ASSERT_EQ(world.renderer.items.size(), 5u);
    EXPECT_EQ(world.renderer.items.back().particle, emitter);
    int32_t drawn = 0;
    float corners[4][2] = {};
    emitter->Render([&](const SubParticleEmitter::Square& square) {
        ++drawn;
        std::memcpy(corners, square.corners, sizeof(corners));
    });
    EXPECT_EQ(drawn, emitter->m_liveEmittedCount);
    // Anchor BOTTOMMID, size 2, no roll.
    EXPECT_FLOAT_EQ(corners[0][0], -1.0f);
    EXPECT_FLOAT_EQ(corners[2][1], 2.0f);
    emitter->SetHidden(true);
    world.renderer.items.clear();
    world.Frame(0.01f);
    EXPECT_TRUE(world.renderer.items.empty());
}

} // namespace
