/*
 * Exercises the particle manager through a small World: how it admits spawns, which list a
 * particle joins, when the dead are freed and what the camera culls. A spawn is checked against
 * live limits, skip chances, depth and a budget with one threshold and one random window per
 * priority; a slow frame shrinks those thresholds. When the pool is full, a spawn may still evict
 * an emitter of lower priority. Dying only marks a particle, and the next frame frees it, so the
 * tests that check freeing run a frame between the two. Random outcomes are made repeatable by
 * reseeding before each draw.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "Engine/Core/Math/Random.h"
#include "RuntimeTestSupport.h"
#include "Shared/Particle/Runtime/ParticleSpawnRecord.h"

namespace {

using RuntimeTest::LogCapture;
using RuntimeTest::World;

// Priority 0 keeps the whole capacity as its threshold and has no window. For the other
// priorities, threshold plus window is the same sum within one scale: 699 + 250 = 400 + 549 = 949
// at scale 1, and 139 + 430 = 80 + 489 = 569 at scale 0.2. That sum is where refusal becomes
// certain, so a lower priority starts to be refused earlier but over a wider range.
TEST(ParticleManagerTest, ThresholdsAndWindows)
{
    struct Case {
        float scale;
        int32_t t[4], w[4];
    };
    // 699 and 139 lie one below 70 percent of 1000 and of 200, so a change in how the product
    // becomes a whole number shows up here.
    const Case cases[] = {
        { 1.0f, { 699, 600, 500, 400 }, { 250, 349, 449, 549 } },
        { 0.2f, { 139, 120, 100, 80 }, { 430, 449, 469, 489 } },
    };
    World world(1000);
    EXPECT_EQ(world.manager.m_thresholds[0], 1000);
    EXPECT_EQ(world.manager.m_windows[0], 0);
    for (const Case& c : cases) {
        world.manager.ComputeThresholds(c.scale);
        // Index k runs over priorities 1 to 4; entry 0 was checked above and is not part of the
        // table.
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(world.manager.m_thresholds[k + 1], c.t[k]) << c.scale << " " << k;
            EXPECT_EQ(world.manager.m_windows[k + 1], c.w[k]) << c.scale << " " << k;
        }
    }
}

// A request passes without a draw while live plus requested stays within the threshold. Above it,
// the excess is compared with a draw modulo the window, and the request is refused when the draw
// is not greater than the excess.
TEST(ParticleManagerTest, BudgetChecks)
{
    World world(1000);
    ParticleManager& m = world.manager;
    // At 698 live, one slot of priority 1 needs no draw.
    m.m_liveCount = 698;
    SeedRandom(7);
    EXPECT_TRUE(m.CheckBudget(1, 1));
    // If CheckBudget had drawn a number, this would be the second value after seed 7 and would
    // differ from the first one taken after reseeding.
    const int32_t next = Random();
    SeedRandom(7);
    EXPECT_EQ(Random(), next);
    // At 699 the draw modulo 250 decides: refused at 0 and 1 only.
    m.m_liveCount = 699;
    int refused = 0;
    for (int32_t seed = 1; seed < 400; ++seed) {
        // The same seed is set twice: once to learn the draw here, once so that CheckBudget meets
        // the same draw. With 699 live and one requested the excess is 1, so only draws 0 and 1
        // are refused.
        SeedRandom(seed);
        const int32_t r = Random() % 250;
        SeedRandom(seed);
        const bool allowed = m.CheckBudget(1, 1);
        EXPECT_EQ(allowed, r > 1);
        refused += allowed ? 0 : 1;
    }
    // Two refusals in 250 over 399 seeds come to about 3, so 20 leaves ample room while still
    // catching a wrong window.
    EXPECT_LT(refused, 20);
    // 947 + 1 - 699 = 248 + 1 = 249, the largest value a draw modulo 250 can have, so no seed gets
    // through.
    m.m_liveCount = 947;
    for (int32_t seed = 1; seed < 50; ++seed) {
        SeedRandom(seed);
        EXPECT_FALSE(m.CheckBudget(1, 1));
    }
    // Priority 0 may fill the last slot: 999 + 1 just reaches its threshold of 1000.
    m.m_liveCount = 999;
    EXPECT_TRUE(m.CheckBudget(0, 1));
}

// The fade cut and the budget scale follow the length of the latest frame alone. The cases run in
// one world without a reset, so a value smoothed over frames would fail, as would a budget that
// did not return to 1 at once after a normal frame.
TEST(ParticleManagerTest, SlowFramesShrinkTheBudget)
{
    World world(1000);
    struct Case {
        float dt, cut, scale;
    };
    const Case cases[] = { { 0.25f, 0.2f, 0.2f }, { 0.15f, 0.15f, 0.4f }, { 0.08f, 0.1f, 0.6f },
        { 0.06f, 0.05f, 0.8f }, { 0.016f, 0.0f, 1.0f } };
    for (const Case& c : cases) {
        world.Frame(c.dt);
        EXPECT_FLOAT_EQ(world.manager.m_fadeCut, c.cut) << c.dt;
        EXPECT_FLOAT_EQ(world.manager.m_budgetScale, c.scale) << c.dt;
    }
    // The last case put the scale back to 1, so another slow frame is needed; 139 is the priority
    // 1 threshold for scale 0.2, which shows that the frame also recomputes the thresholds.
    world.Frame(0.25f);
    EXPECT_EQ(world.manager.m_thresholds[1], 139);
}

TEST(ParticleManagerTest, LiveLimitSkipChanceAndDepth)
{
    World world;
    ParticleDefinition* spark = world.AddParticle("spark");
    world.AddEffect("spark_1Part_", { { "spark", nullptr } });
    // A limit of 0 forbids the particle altogether and -1 means no limit. A limit of 5 refuses the
    // sixth, and no frame runs here, so the five spawned before it still count as live.
    spark->m_liveLimit = 0;
    EXPECT_EQ(world.Spawn("spark_1Part_"), nullptr);
    spark->m_liveLimit = -1;
    for (int i = 0; i < 5; ++i)
        EXPECT_NE(world.Spawn("spark_1Part_"), nullptr);
    spark->m_liveLimit = 5;
    EXPECT_EQ(world.Spawn("spark_1Part_"), nullptr);
    spark->m_liveLimit = -1;

    EmitterDefinition* skipper = world.AddEmitter("skipper", "spark_1Part_", 1.0f, 0);
    world.AddEffect("skipping", { { "spark", "skipper" } });
    skipper->m_skipChance = 1.0f;
    EXPECT_EQ(world.Spawn("skipping"), nullptr);
    skipper->m_skipChance = 0.0f;
    EXPECT_NE(world.Spawn("skipping"), nullptr);

    // Depth: a parent at depth 49 may have a child, one at 50 may not.
    Particle* parent = world.Spawn("spark_1Part_");
    ASSERT_NE(parent, nullptr);
    // The capture has to exist before the refused spawn, since the test counts the message that
    // spawn logs.
    LogCapture log;
    // Setting the depth by hand saves building a chain of parents; a child gets its parent's depth
    // plus one.
    parent->m_depth = 49;
    Particle* child = world.Spawn("spark_1Part_", Vec3{0.0f, 0.0f, 0.0f}, parent);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetDepth(), 50);
    EXPECT_EQ(world.Spawn("spark_1Part_", Vec3{0.0f, 0.0f, 0.0f}, child), nullptr);
    EXPECT_EQ(log.Count(std::string("Attempt to spawn a particle below max depth [50].  Probably recursive spawn.  "
                                    "Particle: ")
                  + std::to_string(int32_t(spark->m_id)) + "."),
        1);
}

TEST(ParticleManagerTest, ListsAndKillAll)
{
    World world;
    world.AddParticle("spark");
    ParticleDefinition* hidden = world.AddParticle("hidden");
    hidden->m_flags |= PDF_NOT_DRAWN;
    world.AddEffect("pair", { { "spark", nullptr }, { "spark", nullptr }, { "hidden", nullptr } });
    Particle* root = world.Spawn("pair");
    ASSERT_NE(root, nullptr);
    ParticleManager& m = world.manager;
    EXPECT_EQ(m.m_liveCount, 3);
    EXPECT_EQ(m.GetFirstRoot(), root);
    // Emitters and plain particles of one priority sit in separate lists, chosen by the second
    // argument: the root is in the first, its two children in the second.
    EXPECT_EQ(world.CountList(m.PriorityHead(2, true), m.PriorityTail(2, true), false), 1);
    EXPECT_EQ(world.CountList(m.PriorityHead(2, false), m.PriorityTail(2, false), false), 2);
    // The not-drawn plain particle joins no draw-order list; newest first.
    EXPECT_EQ(world.CountList(m.DrawHead(1), m.DrawTail(1), true), 2);
    // The head is a sentinel, so the newest particle is the one after it. Here that is the drawn
    // child, whose parent is the root.
    EXPECT_EQ(m.DrawHead(1)->m_drawNext->m_parent, root);
    m.KillAll();
    EXPECT_EQ(m.m_liveCount, 0);
    EXPECT_EQ(m.GetFirstRoot(), nullptr);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(world.CountList(m.PriorityHead(k, true), m.PriorityTail(k, true), false), 0);
        EXPECT_EQ(world.CountList(m.DrawHead(k), m.DrawTail(k), true), 0);
    }
}

TEST(ParticleManagerTest, EvictionTakesTheOldestLowerEmitter)
{
    World world(6);
    ParticleDefinition* low = world.AddParticle("low");
    low->m_priority = 4;
    ParticleDefinition* mid = world.AddParticle("mid");
    mid->m_priority = 3;
    ParticleDefinition* high = world.AddParticle("high");
    high->m_priority = 1;
    world.AddEmitter("holder", "nothing", 1.0f, 0);
    world.AddEffect("low", { { "low", "holder" } });
    world.AddEffect("mid", { { "mid", "holder" } });
    world.AddEffect("high", { { "high", "holder" } });
    // Raised far above the pool of 6, the thresholds never refuse these spawns, so only a full
    // pool decides the outcome.
    world.manager.m_thresholds[1] = world.manager.m_thresholds[3] = world.manager.m_thresholds[4] = 1000;

    Particle* root = world.Spawn("low");
    ASSERT_NE(root, nullptr);
    // Children of the root: evictable; the root itself is not.
    Particle* oldMid = world.Spawn("mid", Vec3{}, root);
    Particle* oldLow = world.Spawn("low", Vec3{}, root);
    Particle* newLow = world.Spawn("low", Vec3{}, root);
    ASSERT_TRUE(oldMid && oldLow && newLow);
    ASSERT_NE(world.Spawn("mid", Vec3{}, root), nullptr);
    ASSERT_NE(world.Spawn("mid", Vec3{}, root), nullptr);
    EXPECT_EQ(world.manager.m_liveCount, 6);
    EXPECT_EQ(world.manager.m_evictedCount, 0);
    // Priority 4 never evicts.
    EXPECT_EQ(world.Spawn("low", Vec3{}, root), nullptr);
    EXPECT_EQ(world.manager.m_liveCount, 6);
    // Priority 1 kills the oldest priority-4 child first.
    Particle* fresh = world.Spawn("high", Vec3{}, root);
    ASSERT_NE(fresh, nullptr);
    // The first mid child is older than any low child but has priority 3, so priority goes before
    // age.
    EXPECT_EQ(world.manager.m_evictedCount, 1);
    EXPECT_EQ(world.CountList(world.manager.PriorityHead(4, true), world.manager.PriorityTail(4, true), false), 2);
    // The root is the oldest entry of priority 4 and is still there, and newLow follows it: the
    // child spawned between them was the one evicted.
    EXPECT_EQ(world.manager.PriorityHead(4, true)->m_priorityNext, root);
    EXPECT_EQ(world.manager.PriorityHead(4, true)->m_priorityNext->m_priorityNext, newLow);
}

// While its owner actor is not alive, a following root stands still, and the time missed is
// dropped rather than made up.
TEST(ParticleManagerTest, FrozenRootsCatchNothingUp)
{
    World world;
    world.AddParticle("spark", 100.0f);
    world.AddParticle("holder", 1000.0f);
    world.AddEmitter("every", "spark_1Part_", 0.5f, 0);
    world.AddEffect("spark_1Part_", { { "spark", nullptr } });
    world.AddEffect("fountain", { { "holder", "every" } });
    EffectHandle handle;
    handle.SetActor(world.owner);
    handle.m_follow = 1;
    auto* root = static_cast<ParticleEmitter*>(world.Spawn("fountain", Vec3{}, nullptr, &handle));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetOwnerActor(), world.owner);
    for (int i = 0; i < 60; ++i)
        world.Frame(1.0f / 60.0f, false);
    const int32_t before = root->GetEmittedCount();
    // One second at an interval of half a second gives 2 emissions.
    EXPECT_EQ(before, 2);
    world.owner->alive = 0;
    // Ten frozen seconds would be worth some 20 emissions, so any catching up after the thaw would
    // show in the count.
    for (int i = 0; i < 600; ++i)
        world.Frame(1.0f / 60.0f, false);
    EXPECT_EQ(root->GetEmittedCount(), before);
    world.owner->alive = 1;
    world.Frame(1.0f / 60.0f, false);
    world.Frame(1.0f / 60.0f, false);
    EXPECT_EQ(root->GetEmittedCount(), before);
}

TEST(ParticleManagerTest, DeadParticlesStayUntilTheNextUpdate)
{
    World world;
    world.AddParticle("spark");
    world.AddEffect("pair", { { "spark", nullptr }, { "spark", nullptr } });
    Particle* root = world.Spawn("pair");
    Particle* child = static_cast<ParticleEmitter*>(root)->GetFirstChild();
    // The child keeps its slot and stays counted until the frame below frees it; after that frame
    // the pointer must not be used.
    child->SetAlive(false);
    EXPECT_EQ(world.manager.m_liveCount, 2);
    world.Frame();
    EXPECT_EQ(world.manager.m_liveCount, 1);
    EXPECT_EQ(static_cast<ParticleEmitter*>(root)->GetFirstChild(), nullptr);
}

// Reaping passes over the subtrees where nothing died. The dead must still go
// in the order of a walk over every particle, or the slots they free, and so
// the slots new particles take, would differ: runs reaped either way match in
// every particle's slot and position, frame by frame.
TEST(ParticleManagerTest, ReapingWhereSomethingDiedFreesAsAWalkOfEveryParticle)
{
    // Plays the same scenario with or without a full walk before each frame and returns one trace
    // per frame. Sparks live 0.15 s and come every 0.005 s, about 30 per emitter, so deaths are
    // constant; holders live 1 s of the 1.5 s run, so whole emitters die of age as well.
    auto run = [](bool walkEverything) {
        World world(3000, 77);
        // Priority Always: the budget's random refusals stay out.
        world.AddParticle("spark", 0.15f)->m_priority = 0;
        world.AddParticle("ember", 0.4f)->m_priority = 0;
        ParticleDefinition* holder = world.AddParticle("holder", 1.0f);
        holder->m_flags |= PDF_NOT_DRAWN;
        holder->m_priority = 0;
        ParticleDefinition* keeper = world.AddParticle("keeper", 1000.0f);
        keeper->m_flags |= PDF_NOT_DRAWN;
        keeper->m_priority = 0;
        world.AddEmitter("sparks", "spark_1Part_", 0.005f, 0);
        world.AddEmitter("embers", "ember_1Part_", 0.02f, 0);
        world.AddEmitter("nests", "nest", 0.05f, 0);
        world.AddEffect("spark_1Part_", { { "spark", nullptr } });
        world.AddEffect("ember_1Part_", { { "ember", nullptr } });
        world.AddEffect("nest", { { "holder", "sparks" }, { "holder", "embers" } });
        world.AddEffect("tree", { { "keeper", "nests" }, { "keeper", "sparks" } });
        for (int i = 0; i < 4; ++i)
            world.Spawn("tree", Vec3{float(i) * 3.0f, 0.0f, 0.0f});
        // What the reaping did before: every particle, whether or not anything died.
        std::function<void(Particle*)> reapAll = [&](Particle* e) {
            for (Particle* c = static_cast<ParticleEmitter*>(e)->GetFirstChild(); c;) {
                // The sibling is read first because Kill may free the particle that holds the
                // link.
                Particle* next = c->m_nextSibling;
                if (!c->IsAlive())
                    c->Kill();
                else if (c->IsEmitter())
                    reapAll(c);
                c = next;
            }
        };
        // The victims are picked by a generator of their own, so picking does not disturb the
        // random numbers the particles use.
        std::mt19937 pick(5);
        std::vector<std::vector<uint64_t>> frames;
        for (int frame = 0; frame < 90; ++frame) {
            std::vector<Particle*> all;
            // Lists each particle before its children and then its siblings. This fixed order
            // makes the same pick hit the same particle in both runs.
            std::function<void(Particle*)> gather = [&](Particle* p) {
                for (; p; p = p->m_nextSibling) {
                    all.push_back(p);
                    if (p->IsEmitter())
                        gather(static_cast<ParticleEmitter*>(p)->GetFirstChild());
                }
            };
            gather(world.manager.GetFirstRoot());
            // Deaths outside the particles' own lives, emitters among them.
            if (frame % 3 == 0 && !all.empty())
                all[pick() % all.size()]->SetAlive(false);
            if (walkEverything) {
                for (Particle* p = world.manager.GetFirstRoot(); p;) {
                    Particle* next = p->m_nextSibling;
                    if (!p->IsAlive())
                        p->Kill();
                    else if (p->IsEmitter())
                        reapAll(p);
                    p = next;
                }
            }
            world.Frame(1.0f / 60.0f, false);
            std::vector<uint64_t> trace;
            // The frame may have freed particles from the earlier list, so it is gathered again
            // before anything is read.
            all.clear();
            gather(world.manager.GetFirstRoot());
            // The block's address differs between runs, so a slot is recorded as its offset from
            // the block's start.
            char* base = static_cast<char*>(world.manager.GetAllocator().GetBlock());
            for (Particle* p : all) {
                uint32_t x = 0;
                std::memcpy(&x, &p->m_transform.m[3][0], 4);
                // The upper half holds the slot offset and the lower half the raw bits of the x
                // position, so positions must match exactly, not within a tolerance.
                trace.push_back(uint64_t(reinterpret_cast<char*>(p) - base) << 32 | x);
            }
            frames.push_back(trace);
        }
        return frames;
    };
    const auto walked = run(true);
    const auto reaped = run(false);
    ASSERT_EQ(walked.size(), reaped.size());
    size_t most = 0;
    for (size_t f = 0; f < walked.size(); ++f) {
        EXPECT_EQ(walked[f], reaped[f]) << "frame " << f;
        most = std::max(most, walked[f].size());
    }
    // Guards against a comparison that passes only because hardly any particles were alive.
    EXPECT_GT(most, 200u);
}

TEST(ParticleManagerTest, CullingPlanesFollowTheCamera)
{
    World world;
    world.Render(0);
    ASSERT_EQ(world.manager.m_planeCount, 5);
    EXPECT_FALSE(world.manager.SphereOutsideFrustum(Vec3{0.0f, 0.0f, 0.0f}, 0.0f));
    // Behind the camera, and far to the side.
    EXPECT_TRUE(world.manager.SphereOutsideFrustum(Vec3{0.0f, 0.0f, -40.0f}, 1.0f));
    EXPECT_TRUE(world.manager.SphereOutsideFrustum(Vec3{500.0f, 0.0f, 0.0f}, 1.0f));
    // The same centre as above, but the radius now reaches back into the view: a sphere is outside
    // only when all of it is.
    EXPECT_FALSE(world.manager.SphereOutsideFrustum(Vec3{500.0f, 0.0f, 0.0f}, 1000.0f));
    // Without a camera the next render leaves no planes, and with none to test against nothing is
    // culled, not even the sphere that was behind the camera before.
    world.level.currentCamera = nullptr;
    world.Render(0);
    EXPECT_EQ(world.manager.m_planeCount, 0);
    EXPECT_FALSE(world.manager.SphereOutsideFrustum(Vec3{0.0f, 0.0f, -40.0f}, 1.0f));
}

} // namespace
