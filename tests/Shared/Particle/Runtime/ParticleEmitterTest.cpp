/*
 * Checks when emitters emit, how many effects they make and which state those effects inherit. The
 * fixture builds a small world in which the effect "fountain" joins a holder particle to the
 * emitter definition "sprayer". A test first adjusts that shared definition, then spawns the
 * effect and advances time with Frame, and finally reads the counters and the child list of the
 * root. Rendering matters to the tests of view marks and of range, which depend on what is drawn
 * or on the camera of the last pass.
 */
#include <gtest/gtest.h>

#include "RuntimeTestSupport.h"
#include "Shared/Particle/Runtime/ParticleRef.h"

namespace {

using RuntimeTest::LogCapture;
using RuntimeTest::World;

class Emitters : public ::testing::Test {
protected:
    void SetUp() override
    {
        holder = world.AddParticle("holder", 1000.0f);
        // The holder only carries the emitter; not drawing it keeps it out of the rendered items.
        holder->m_flags |= PDF_NOT_DRAWN;
        holder->m_radius = 1.0f;
        world.AddParticle("spark", 100.0f);
        world.AddEffect("spark_1Part_", { { "spark", nullptr } });
        emitter = world.AddEmitter("sprayer", "spark_1Part_", 0.0f, 0);
        world.AddEffect("fountain", { { "holder", "sprayer" } });
    }
    // The cast relies on "fountain" having an emitter, so that the root of the spawned effect is a
    // ParticleEmitter. Settings that matter at spawn must be in the definition before this call.
    ParticleEmitter* Start()
    {
        return static_cast<ParticleEmitter*>(world.Spawn("fountain"));
    }
    // A fountain that emits, once a second has passed, an effect of a spark
    // and an emitter of its own.
    ParticleEmitter* StartNested()
    {
        world.AddParticle("inner", 100.0f);
        // With two members the emitted effect has a child of its own, which lets the tests see
        // whether flags reach below its root.
        world.AddEffect("nested", { { "spark", nullptr }, { "inner", nullptr } });
        emitter->m_emittedId = NameHash::Compute("nested");
        emitter->m_totalCount = 2;
        emitter->m_firstDelay = 1.0f;
        // The first emission comes at 1 s and the second at 11 s, so a single frame of one second
        // makes exactly one effect.
        emitter->m_interval = 10.0f;
        return Start();
    }
    World world;
    ParticleDefinition* holder = nullptr;
    EmitterDefinition* emitter = nullptr;
};

TEST_F(Emitters, ABurstEmitsTheTotalAtOnce)
{
    emitter->m_totalCount = 5;
    ParticleEmitter* root = Start();
    // With no delay and no interval the whole total is made during the spawn, before any frame has
    // run.
    EXPECT_EQ(root->GetEmittedCount(), 5);
    EXPECT_EQ(root->GetLiveChildCount(), 5);
    for (Particle* c = root->GetFirstChild(); c; c = c->m_nextSibling) {
        EXPECT_TRUE(c->HasFlag(PF_EMITTED));
        EXPECT_FLOAT_EQ(c->m_spawnTime, 0.0f);
    }
    world.Frame();
    EXPECT_EQ(root->m_emissionDone & 1, 1);
}

TEST_F(Emitters, FirstDelayAndInterval)
{
    emitter->m_firstDelay = 1.0f;
    emitter->m_interval = 0.5f;
    ParticleEmitter* root = Start();
    world.Frame(0.9f, false);
    EXPECT_EQ(root->GetEmittedCount(), 0);
    world.Frame(0.1f, false);
    EXPECT_EQ(root->GetEmittedCount(), 1);
    // 1.2 s past the last emission: two more, at clock + 0.5 and + 1.0.
    world.Frame(1.2f, false);
    EXPECT_EQ(root->GetEmittedCount(), 3);
    // New children go to the front of the list, so the first child is the latest. Emissions at 1.5
    // and 2.0 carry their own due times, not the frame's 2.2, and the clock stops at 2.0 so that
    // the remaining 0.2 s counts towards the next one.
    EXPECT_FLOAT_EQ(root->GetFirstChild()->m_spawnTime, 2.0f);
    EXPECT_FLOAT_EQ(root->GetFirstChild()->m_nextSibling->m_spawnTime, 1.5f);
    EXPECT_NEAR(root->m_emissionClock, 2.0f, 1e-5f);
}

TEST_F(Emitters, LiveLimitBuildsNoBacklog)
{
    emitter->m_interval = 0.1f;
    emitter->m_liveLimit = 3;
    ParticleEmitter* root = Start();
    for (int i = 0; i < 10; ++i)
        world.Frame(0.1f, false);
    EXPECT_EQ(root->m_liveEmittedCount, 3);
    root->GetFirstChild()->SetAlive(false);
    // One death makes room for one emission. The intervals that passed while the limit was reached
    // are not made up, so the total goes from 3 to 4 and no further.
    world.Frame(0.1f, false);
    EXPECT_EQ(root->m_liveEmittedCount, 3);
    EXPECT_EQ(root->GetEmittedCount(), 4);
}

TEST_F(Emitters, EmitChanceSkipsWithoutCounting)
{
    emitter->m_interval = 0.01f;
    emitter->m_emitChance = 0.25f;
    ParticleEmitter* root = Start();
    for (int i = 0; i < 400; ++i)
        world.Frame(0.01f, false);
    // About 400 tries at one in four give around 100 emissions; the bounds leave a wide margin for
    // chance.
    EXPECT_GT(root->GetEmittedCount(), 60);
    EXPECT_LT(root->GetEmittedCount(), 140);

    // Skipped emissions do not use up the total: 10 are made in the end.
    emitter->m_totalCount = 10;
    ParticleEmitter* limited = Start();
    for (int i = 0; i < 40; ++i)
        world.Frame(0.01f, false);
    EXPECT_LT(limited->GetEmittedCount(), 10);
    // Another 400 tries are ample to reach the total, and the count then stops at exactly 10.
    for (int i = 0; i < 400; ++i)
        world.Frame(0.01f, false);
    EXPECT_EQ(limited->GetEmittedCount(), 10);
}

TEST_F(Emitters, HiddenEmittersEmitHiddenEffects)
{
    ParticleEmitter* root = StartNested();
    root->SetHidden(true);
    world.Frame(1.0f, false);
    ASSERT_EQ(root->GetEmittedCount(), 1);
    Particle* effect = root->GetFirstChild();
    // The root was hidden before the effect existed, so the flag must be passed on at emission, to
    // the effect and to its child.
    EXPECT_TRUE(effect->HasFlag(PF_HIDDEN));
    EXPECT_TRUE(static_cast<ParticleEmitter*>(effect)->GetFirstChild()->HasFlag(PF_HIDDEN));
}

TEST_F(Emitters, ViewMarksHideAnEffectOnlyWhileItsViewDraws)
{
    ParticleEmitter* root = StartNested();
    const uint32_t mine = PF_VIEW_MARK_0 << 2, other = PF_VIEW_MARK_0;
    // PF_HIDDEN is mixed in on purpose: bits that are not view marks must be dropped, or the
    // emitter would be hidden in every view.
    root->SetViewMarks(mine | PF_HIDDEN, true);
    EXPECT_FALSE(root->HasFlag(PF_HIDDEN)) << "only mark bits";
    world.Frame(1.0f, false);
    ASSERT_EQ(root->GetEmittedCount(), 1);
    auto* effect = static_cast<ParticleEmitter*>(root->GetFirstChild());
    EXPECT_TRUE(effect->HasFlag(mine)) << "an effect emitted later takes the marks";
    EXPECT_TRUE(effect->GetFirstChild()->HasFlag(mine));
    // Counts the items of one render with the given marks hidden. The hidden marks are static
    // state shared by all particles, so they are shown again before returning; otherwise later
    // renders would inherit them.
    const auto drawn = [&](uint32_t hidden) {
        Particle::HideViewMarks(hidden);
        world.renderer.items.clear();
        world.Render();
        Particle::ShowViewMarks(PF_VIEW_MARKS);
        return world.renderer.items.size();
    };
    const size_t all = drawn(0);
    // Something must be drawn here, or the comparisons with the other counts would prove nothing.
    ASSERT_GT(all, 0u);
    EXPECT_EQ(drawn(other), all) << "another view";
    EXPECT_EQ(drawn(mine), 0u) << "its own view";
    EXPECT_FALSE(effect->HasFlag(PF_HIDDEN)) << "no flag changes per view";
    EXPECT_EQ(drawn(0), all);
    // The marks go: by name, or with the references when the root leaves its slot.
    effect->SetViewMarks(mine, false);
    EXPECT_FALSE(effect->GetFirstChild()->HasFlag(mine));
    ParticleRef watcher(root);
    // Forgetting the root also clears its marks, so whatever uses the slot next does not start out
    // marked for a view.
    ParticleRef::ForgetParticle(root);
    EXPECT_FALSE(root->HasFlag(mine));
}

TEST_F(Emitters, OutOfRangeOrViewEmitsNothing)
{
    // The camera (20 away) as the last render pass saw it.
    world.Render(0);
    emitter->m_interval = 0.1f;
    ParticleEmitter* anywhere = Start();
    world.Frame(1.0f, false);
    // One emission at time 0 and ten more at steps of 0.1 s make 11.
    EXPECT_EQ(anywhere->GetEmittedCount(), 11);
    EmitterDefinition* near = world.AddEmitter("near", "spark_1Part_", 0.1f, 0);
    // The limit is a squared distance: 100 means a range of 10, and the camera at 20 gives 400.
    near->m_maxDistanceSq = 100.0f;
    world.AddEffect("near", { { "holder", "near" } });
    ParticleEmitter* limited = static_cast<ParticleEmitter*>(world.Spawn("near"));
    world.Frame(1.0f, false);
    EXPECT_EQ(limited->GetEmittedCount(), 0);
    // Behind the camera: out of view; the clock follows, no burst later.
    ParticleEmitter* behind = static_cast<ParticleEmitter*>(world.Spawn("fountain", Vec3{0.0f, 0.0f, -40.0f}));
    world.Frame(1.0f, false);
    EXPECT_EQ(behind->GetEmittedCount(), 0);
    world.manager.m_emitterVisibility = 0;
    world.manager.m_culling = 0;
    world.Frame(0.15f, false);
    // The clock kept pace while nothing was emitted, so 0.15 s holds one interval of 0.1 s. A
    // clock that had stood still would release the missed second as a burst.
    EXPECT_EQ(behind->GetEmittedCount(), 1);
}

// An emitted effect that cannot be found: a plain emitter that emits
// nothing, logged once per emitter definition.
TEST_F(Emitters, UnresolvedEffectsEmitNothing)
{
    emitter->m_emittedId = NameHash::Compute("missing");
    emitter->m_interval = 0.1f;
    // The capture starts before the spawns so that it sees their messages. Both emitters share one
    // definition, hence a single line.
    LogCapture log;
    ParticleEmitter* a = Start();
    ParticleEmitter* b = Start();
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(a->HasFlag(PF_SUB_EMITTER));
    world.Frame(1.0f, false);
    EXPECT_EQ(a->GetEmittedCount(), 0);
    EXPECT_EQ(log.Count("not found"), 1);
}

// Counts from data reach integers without undefined behaviour.
TEST_F(Emitters, HugeCountsSaturate)
{
    emitter->m_interval = 1.0e-4f;
    emitter->m_firstDelay = 0.0f;
    ParticleEmitter* root = Start();
    // 3e38 s at 1e-4 s each would be 3e42 emissions, beyond the range of a float as well as of an
    // integer, so the count has to be limited before it is converted. The pool size still bounds
    // what is live, and a positive count shows that nothing wrapped to a negative number.
    world.Frame(3.0e38f, false);
    EXPECT_LE(world.manager.m_liveCount, world.manager.m_poolSize);
    EXPECT_GT(root->GetEmittedCount(), 0);
}

} // namespace
