#include <gtest/gtest.h>

#include <algorithm>

#include "RuntimeTestSupport.h"
#include "Shared/Particle/Definitions/ParticleKeywords.h"
#include "Shared/Particle/Formula/FormulaContext.h"
#include "Shared/Particle/Runtime/ParticleHistory.h"

namespace {

using RuntimeTest::World;

class Life : public ::testing::Test {
protected:
    void SetUp() override
    {
        holder = world.AddParticle("holder", 1000.0f);
        holder->m_flags |= PDF_NOT_DRAWN;
        spark = world.AddParticle("spark", 3.0f);
        world.AddEffect("pair", { { "holder", nullptr }, { "spark", nullptr } });
    }
    Particle* Make(ParticleEmitter** root = nullptr)
    {
        auto* r = static_cast<ParticleEmitter*>(world.Spawn("pair"));
        if (root)
            *root = r;
        return r ? r->GetFirstChild() : nullptr;
    }
    World world;
    ParticleDefinition* holder = nullptr;
    ParticleDefinition* spark = nullptr;
};

TEST_F(Life, EndingAndFinishing)
{
    spark->m_flags &= ~PDF_LIMITED_LIFE;
    Particle* endless = Make();
    EXPECT_FLOAT_EQ(endless->GetLifeTime(), Particle::kUnlimitedLife);
    endless->Finish();
    EXPECT_FALSE(endless->IsAlive());

    // An emitter that waits for its children finishes, then dies with them.
    holder->m_flags |= PDF_WAIT_FOR_CHILDREN;
    ParticleEmitter* root = nullptr;
    Particle* child = Make(&root);
    root->Finish();
    EXPECT_TRUE(root->IsAlive());
    EXPECT_TRUE(root->HasFlag(PF_FINISHING));
    child->SetAlive(false);
    world.Frame();
    EXPECT_FALSE(root->IsAlive());
    world.Frame();
    EXPECT_EQ(world.manager.m_liveCount, 1);
}

TEST_F(Life, AWaitingEmitterWithoutLiveChildrenFinishesAtOnce)
{
    holder->m_flags |= PDF_WAIT_FOR_CHILDREN;
    ParticleEmitter* root = nullptr;
    Particle* child = Make(&root);
    child->SetAlive(false);
    world.Frame();
    ASSERT_EQ(root->GetLiveChildCount(), 0);
    root->Finish();
    EXPECT_FALSE(root->IsAlive());
    EXPECT_FALSE(root->HasFlag(PF_FINISHING));
}

// Hiding walks down through child emitters to their own children.
TEST_F(Life, HidingAnEmitterReachesGrandchildrenThroughChildEmitters)
{
    ParticleEmitter* root = nullptr;
    Particle* child = Make(&root);
    auto* inner = static_cast<ParticleEmitter*>(world.Spawn("pair", Vec3{0.0f, 0.0f, 0.0f}, root));
    ASSERT_NE(inner, nullptr);
    ASSERT_TRUE(inner->IsEmitter());
    Particle* grandchild = inner->GetFirstChild();
    ASSERT_NE(grandchild, nullptr);
    root->SetHidden(true);
    EXPECT_TRUE(child->HasFlag(PF_HIDDEN));
    EXPECT_TRUE(inner->HasFlag(PF_HIDDEN));
    EXPECT_TRUE(grandchild->HasFlag(PF_HIDDEN));
    root->SetHidden(false);
    EXPECT_FALSE(grandchild->HasFlag(PF_HIDDEN));
}

// A culled frame skips the update; the next one takes the age from the
// spawn time again, so nothing is lost or drifts.
TEST_F(Life, ACulledParticleAgesFromItsSpawnTimeWhenSeenAgain)
{
    ParticleEmitter* root = nullptr;
    Particle* p = Make(&root);
    world.Frame(0.1f);
    const float seen = p->GetAge();
    EXPECT_TRUE(p->HasFlag(PF_UPDATED));
    // The camera stands 20 away: a range of 10 (squared 100) leaves it out.
    spark->m_maxDrawDistance = 100.0f;
    for (int i = 0; i < 5; ++i)
        world.Frame(0.1f);
    EXPECT_FALSE(p->HasFlag(PF_UPDATED));
    EXPECT_EQ(p->GetAge(), seen);
    spark->m_maxDrawDistance = 0.0f;
    world.Frame(0.1f);
    EXPECT_TRUE(p->HasFlag(PF_UPDATED));
    EXPECT_FLOAT_EQ(p->GetAge(), world.time - p->m_spawnTime);
    EXPECT_NEAR(p->GetAge(), seen + 0.6f, 1e-4f);
}

TEST_F(Life, LimitedLifeEndsWithAge)
{
    spark->m_lifetime = 0.5f;
    ParticleEmitter* root = nullptr;
    Particle* p = Make(&root);
    for (int i = 0; i < 29; ++i)
        world.Frame();
    EXPECT_TRUE(p->IsAlive());
    EXPECT_EQ(root->GetLiveChildCount(), 1);
    // Dead after its life, freed by the next reaping.
    world.Frame();
    world.Frame();
    world.Frame();
    EXPECT_EQ(root->GetLiveChildCount(), 0);
}

TEST_F(Life, HiddenParticlesUpdateButAreNotDrawn)
{
    ParticleEmitter* root = nullptr;
    Particle* p = Make(&root);
    root->SetHidden(true);
    EXPECT_TRUE(p->HasFlag(PF_HIDDEN));
    world.Frame();
    EXPECT_TRUE(p->HasFlag(PF_UPDATED));
    EXPECT_TRUE(world.renderer.items.empty());
    root->SetHidden(false);
    world.Frame();
    EXPECT_EQ(world.renderer.items.size(), 1u);
}

TEST_F(Life, CopiesAreDrawnWithTheirIndex)
{
    spark->m_count = 3;
    spark->SetFormula(1, "ei*2");
    spark->BindFormulas();
    spark->m_trailLength = 2;
    Make();
    world.Frame();
    world.Frame();
    ASSERT_EQ(world.renderer.items.size(), 6u);
    // The last frame's three copies, at x = 0, 2, 4; no ghost trail.
    float xs[3];
    for (int i = 0; i < 3; ++i)
        xs[i] = world.renderer.items[3 + size_t(i)].position.x;
    std::sort(xs, xs + 3);
    EXPECT_FLOAT_EQ(xs[0], 0.0f);
    EXPECT_FLOAT_EQ(xs[1], 2.0f);
    EXPECT_FLOAT_EQ(xs[2], 4.0f);
    EXPECT_EQ(world.manager.m_copyItemCount, 3);
}

// A copy's update ends with its transform: the size stays the one of the
// particle's own update, whatever index the size formula reads.
TEST_F(Life, CopiesKeepTheSizeOfTheParticlesUpdate)
{
    spark->m_count = 3;
    spark->SetFormula(1, "ei*2");
    spark->SetFormula(kFormulaScaleX, "1+ei");
    spark->m_flags |= PDF_SCALE_CHANGES;
    spark->BindFormulas();
    Particle* p = Make();
    world.Frame();
    ASSERT_EQ(world.renderer.items.size(), 3u);
    for (const auto& item : world.renderer.items)
        EXPECT_FLOAT_EQ(item.width, 1.0f) << item.position.x;
    EXPECT_FLOAT_EQ(p->m_size.x, 1.0f);
}

// A copy whose formula time runs past the life does not end the particle
// while the draw list is walked, and a full render list stops the copies.
TEST_F(Life, CopiesEndNothingAndStopWhenTheListIsFull)
{
    spark->m_count = 100000;
    spark->m_flags |= PDF_LIFE_BY_FORMULA_TIME;
    spark->SetFormula(kFormulaTime, "t+ei");
    spark->BindFormulas();
    Particle* p = Make();
    world.Frame();
    EXPECT_TRUE(p->IsAlive());
    EXPECT_EQ(world.manager.m_overflowCount, 1);
    EXPECT_EQ(world.renderer.items.size(), size_t(1100 - 2));
}

// A mesh particle is drawn scaled by its size once, frame after frame, even
// when its transform is not rebuilt by its update (COLLIDE) or is a ghost.
TEST_F(Life, MeshParticlesAreScaledOncePerDraw)
{
    struct Case {
        int32_t alignment;
        int32_t trail;
        size_t items; // mesh items per frame
    };
    const Case cases[] = { { kAlignCollide, 0, 1 }, { kAlignParent, 2, 3 } };
    for (const Case& c : cases) {
        spark->m_flags |= PDF_MESH;
        spark->m_alignment = c.alignment;
        spark->m_trailLength = c.trail;
        spark->m_startScale = Vec3{2.0f, 2.0f, 2.0f};
        spark->m_drawOrder = 3; // the last list of the pass: its items stay in the render list
        Particle* p = Make();
        for (int frame = 0; frame < 4; ++frame) {
            world.Frame();
            if (frame < 2)
                continue;
            const auto& meshes = world.list.MeshItems();
            ASSERT_EQ(meshes.Count(), c.items) << c.alignment;
            for (size_t i = 0; i < meshes.Count(); ++i) {
                const Matrix& m = world.list.Item(size_t(meshes[i])).m_transform;
                EXPECT_FLOAT_EQ(m.m[0][0], 2.0f) << c.alignment << " " << frame << " " << i;
                EXPECT_FLOAT_EQ(m.m[1][1], 2.0f) << c.alignment << " " << frame << " " << i;
            }
            EXPECT_FLOAT_EQ(p->m_transform.m[0][0], 1.0f) << c.alignment;
        }
        world.manager.KillAll();
    }
}

// A trail interval of 0 records every update.
TEST_F(Life, TrailIntervalZeroRecordsEveryUpdate)
{
    spark->m_trailLength = 3;
    spark->m_trailInterval = 0;
    Particle* p = Make();
    for (int i = 0; i < 5; ++i)
        world.Frame();
    EXPECT_EQ(p->m_history->m_transforms.Count(), 3u);
    world.renderer.items.clear();
    world.Render();
    EXPECT_EQ(world.renderer.items.size(), 4u);
}

// An emitter is marked as updating through its own particle update: an
// eviction from inside it (a cause or a formula) never frees it.
TEST_F(Life, AnEmitterIsNotEvictedDuringItsOwnUpdate)
{
    static World* s_world;
    static bool s_evicting;
    static int32_t s_flagged;
    s_world = &world;
    s_evicting = false;
    s_flagged = 0;
    ParticleDefinition* victim = world.AddParticle("victim", 100.0f);
    victim->m_priority = 4;
    victim->SetFormula(kFormulaTime, "t");
    world.AddEmitter("idle", "nothing", 1.0f, 0);
    world.AddEffect("victim", { { "holder", nullptr }, { "victim", "idle" } });
    ParticleEmitter* root = static_cast<ParticleEmitter*>(world.Spawn("victim"));
    ASSERT_NE(root->GetFirstChild(), nullptr);

    FormulaParticleAccess access = g_formulaParticleAccess;
    access.t = [](Particle* p) {
        if (!s_evicting && p->GetDefinition()->m_id == NameHash::Compute("victim")) {
            s_evicting = true;
            s_flagged += p->HasFlag(PF_UPDATE_RUNNING) ? 1 : 0;
            s_world->manager.Evict(0, 5);
            s_evicting = false;
        }
        return p->GetAge();
    };
    const FormulaParticleAccess previous = SetFormulaParticleAccess(&access);
    world.Frame();
    SetFormulaParticleAccess(&previous);
    EXPECT_GT(s_flagged, 0);
    EXPECT_EQ(world.manager.m_evictedCount, 0);
    EXPECT_NE(root->GetFirstChild(), nullptr);
}

// Roots freed without dying leave their actor's attached effects.
TEST_F(Life, KillAllDetachesRootsFromTheirActor)
{
    EffectHandle handle;
    handle.SetActor(world.owner);
    world.Spawn("pair", Vec3{}, nullptr, &handle);
    world.Spawn("pair", Vec3{}, nullptr, &handle);
    EXPECT_EQ(world.owner->attachedEffects.Count(), 2u);
    world.manager.KillAll();
    EXPECT_EQ(world.owner->attachedEffects.Count(), 0u);
    // Dying detaches as well.
    Particle* root = world.Spawn("pair", Vec3{}, nullptr, &handle);
    EXPECT_EQ(world.owner->attachedEffects.Count(), 1u);
    root->SetAlive(false);
    EXPECT_EQ(world.owner->attachedEffects.Count(), 0u);
}

TEST(ParticleConstruction, AFreshParticleIsDeadAndRelativeToItsParent)
{
    Particle p;
    EXPECT_EQ(p.m_flags, uint32_t(PF_RELATIVE_TO_PARENT));
    EXPECT_FALSE(p.IsAlive());
    EXPECT_EQ(p.m_definition, nullptr);
    EXPECT_EQ(p.m_manager, nullptr);
    EXPECT_EQ(p.m_parent, nullptr);
    EXPECT_EQ(p.m_textureFrame, 0);
    // Setting alive on a particle never initialised only sets the flag; a
    // dead particle set dead only clears it (nothing is raised or released).
    p.SetAlive(true);
    EXPECT_TRUE(p.IsAlive());
    p.m_flags &= ~PF_ALIVE;
    p.SetAlive(false);
    EXPECT_EQ(p.m_flags, uint32_t(PF_RELATIVE_TO_PARENT));
}

TEST_F(Life, VelocityIsAddedToAnEmitterAndItsDirectChildren)
{
    ParticleEmitter* root = nullptr;
    Particle* child = Make(&root);
    ASSERT_NE(child, nullptr);
    const Vec3 rootBefore = root->m_velocity, childBefore = child->m_velocity;
    root->AddVelocity(Vec3{1.0f, 2.0f, 3.0f});
    EXPECT_EQ(child->m_velocity.x, childBefore.x) << "the emitter alone";
    root->AddVelocityWithChildren(Vec3{1.0f, 2.0f, 3.0f});
    EXPECT_EQ(root->m_velocity.x, rootBefore.x + 2.0f);
    EXPECT_EQ(root->m_velocity.z, rootBefore.z + 6.0f);
    EXPECT_EQ(child->m_velocity.x, childBefore.x + 1.0f);
    EXPECT_EQ(child->m_velocity.y, childBefore.y + 2.0f);
    // On a plain particle it is the particle's own velocity only.
    child->AddVelocityWithChildren(Vec3{0.0f, 0.0f, 1.0f});
    EXPECT_EQ(child->m_velocity.z, childBefore.z + 4.0f);
    EXPECT_EQ(root->m_velocity.z, rootBefore.z + 6.0f);
}

// The names the game's events use: "chain" is an emitter with its children.
TEST_F(Life, TheEventNamesMoveAndPlaceAChainAndRecordTheGroupActor)
{
    ParticleEmitter* root = nullptr;
    Particle* child = Make(&root);
    ASSERT_NE(child, nullptr);
    const Vec3 rootBefore = root->m_velocity, childBefore = child->m_velocity;
    root->Translate(Vec3{1.0f, 0.0f, 0.0f});
    EXPECT_EQ(root->m_velocity.x, rootBefore.x + 1.0f);
    EXPECT_EQ(child->m_velocity.x, childBefore.x) << "the particle alone";
    root->TranslateChain(Vec3{0.0f, 2.0f, 0.0f});
    EXPECT_EQ(root->m_velocity.y, rootBefore.y + 2.0f);
    EXPECT_EQ(child->m_velocity.y, childBefore.y + 2.0f);

    holder->m_flags |= PDF_KINEMATIC;
    spark->m_flags |= PDF_KINEMATIC;
    root->SetTransformChain(Vec3{1.0f, 2.0f, 3.0f}, Vec3{0.0f, 0.0f, 0.0f}, 1.0f);
    for (Particle* p : {static_cast<Particle*>(root), child}) {
        EXPECT_EQ(p->GetPosition().x, 1.0f);
        EXPECT_EQ(p->GetPosition().z, 3.0f);
    }

    root->SetGroup(world.owner);
    EXPECT_EQ(root->m_sourceActor, world.owner);
    EXPECT_EQ(child->m_sourceActor, world.owner) << "an emitter's children are spawned by the same actor";
}

// What Init takes from the definition: weight (not below 0), the gravity
// scaled by it (the manager's gravity only when asked for), life time, time
// rate, depth and the following flags.
TEST_F(Life, InitTakesWeightGravityLifeAndFollowing)
{
    world.manager.m_gravity = -20.0f;
    const struct {
        float weight, weightVariance, scale, scaleVariance;
        bool managerGravity;
        float low, high; // the gravity's range
    } cases[] = {
        {2.0f, 0.0f, 1.5f, 0.0f, false, 1.5f * -9.81f * 2.0f, 1.5f * -9.81f * 2.0f},
        {2.0f, 0.0f, 1.5f, 0.0f, true, 1.5f * -20.0f * 2.0f, 1.5f * -20.0f * 2.0f},
        {-1.0f, 0.0f, 1.5f, 0.0f, false, 0.0f, 0.0f}, // weight 0: no fall
        {1.0f, 0.0f, 1.0f, -0.5f, false, 1.5f * -9.81f, 0.5f * -9.81f},
        {1.0f, 0.0f, 0.0f, 0.0f, false, 0.0f, 0.0f},
    };
    for (const auto& k : cases) {
        spark->m_weight = k.weight;
        spark->m_weightVariance = k.weightVariance;
        spark->m_gravityScale = k.scale;
        spark->m_gravityScaleVariance = k.scaleVariance;
        if (k.managerGravity)
            spark->m_flags |= PDF_MANAGER_GRAVITY;
        else
            spark->m_flags &= ~PDF_MANAGER_GRAVITY;
        Particle* p = Make();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->m_weight, k.weight < 0.0f ? 0.0f : k.weight) << k.weight;
        EXPECT_GE(p->m_gravity, k.low - 1e-4f) << k.weight << " " << k.scale << " " << k.managerGravity;
        EXPECT_LE(p->m_gravity, k.high + 1e-4f) << k.weight << " " << k.scale << " " << k.managerGravity;
    }
    spark->m_flags &= ~PDF_MANAGER_GRAVITY;
    spark->m_weight = 1.0f;
    spark->m_gravityScale = 0.0f;
    spark->m_gravityScaleVariance = 0.0f;

    spark->m_timeRate = 2.0f;
    spark->m_lifetimeVariance = 0.5f;
    ParticleEmitter* root = nullptr;
    Particle* p = Make(&root);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_timeRate, 2.0f);
    EXPECT_GE(p->GetLifeTime(), 2.5f);
    EXPECT_LE(p->GetLifeTime(), 3.5f);
    EXPECT_EQ(root->m_depth, 0);
    EXPECT_EQ(p->m_depth, 1);
    spark->m_flags &= ~PDF_LIMITED_LIFE;
    p = Make();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetLifeTime(), 10000000.0f);

    // Following: the parent only when relative to it; the attached object
    // only when the attachment follows.
    const uint32_t follows = PF_FOLLOWS | PF_FOLLOWS_ATTACHMENT | PF_FOLLOWS_PARENT;
    spark->m_flags |= PDF_RELATIVE_TO_PARENT;
    p = Make(&root);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_flags & follows, uint32_t(PF_FOLLOWS | PF_FOLLOWS_PARENT));
    EXPECT_EQ(root->m_flags & follows, 0u) << "a root has no parent and no attachment";
    spark->m_flags &= ~PDF_RELATIVE_TO_PARENT;
    p = Make();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_flags & follows, 0u);
    for (int32_t follow : {0, 1}) {
        EffectHandle handle;
        handle.SetActor(world.owner);
        handle.m_follow = follow;
        root = static_cast<ParticleEmitter*>(world.Spawn("pair", Vec3{0.0f, 0.0f, 0.0f}, nullptr, &handle));
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->m_flags & follows, follow ? uint32_t(PF_FOLLOWS | PF_FOLLOWS_ATTACHMENT) : 0u) << follow;
        root->SetAlive(false);
    }
}

// Kinematic particles start at their definition's motion, each value
// within its spread.
TEST_F(Life, InitStartsKinematicMotion)
{
    spark->m_flags |= PDF_KINEMATIC;
    spark->m_velocity = Vec3{1.0f, 2.0f, 3.0f};
    spark->m_velocityVariance = Vec3{0.0f, 0.5f, 0.0f};
    spark->m_acceleration = Vec3{-1.0f, 0.0f, 4.0f};
    spark->m_spin = Vec3{0.5f, 0.0f, -0.5f};
    spark->m_rotation = Vec3{0.25f, 0.0f, 0.0f};
    Particle* p = Make();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_velocity.x, 1.0f);
    EXPECT_GE(p->m_velocity.y, 1.5f);
    EXPECT_LE(p->m_velocity.y, 2.5f);
    EXPECT_EQ(p->m_velocity.z, 3.0f);
    EXPECT_EQ(p->m_acceleration.x, -1.0f);
    EXPECT_EQ(p->m_acceleration.z, 4.0f);
    EXPECT_EQ(p->m_angularVelocityX, 0.5f);
    EXPECT_EQ(p->m_angularVelocityY, 0.0f);
    EXPECT_EQ(p->m_angularVelocityZ, -0.5f);
    EXPECT_EQ(p->m_rotation.x, 0.25f);
    EXPECT_EQ(p->m_position.x, 0.0f);
}

} // namespace
