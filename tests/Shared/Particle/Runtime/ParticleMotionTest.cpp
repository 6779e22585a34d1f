/*
 * Checks how particles move once spawned: gravity, drag, speed limits, spin, direct placement,
 * facing along the flight, and formulas relative to a parent. The tests share a fixture that owns
 * a small simulated world and one ball definition. A test edits that definition, spawns the effect
 * to get a live particle, steps the world in fixed frames and compares the result with hand-worked
 * values. Edits to starting values must therefore come before the spawn.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "RuntimeTestSupport.h"
#include "Shared/Particle/Runtime/ParticleOrientation.h"

namespace {

using RuntimeTest::World;

class Motion : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The holder is the first entry of the effect, so it becomes the root and the ball its
        // child. Both lifetimes are far longer than any run here, so no particle expires during a
        // test.
        world.AddParticle("holder", 1000.0f);
        ball = world.AddParticle("ball", 100.0f);
        ball->m_flags |= PDF_KINEMATIC | PDF_NOT_DRAWN;
        // A negative limit leaves speed and spin unbounded, whereas a limit of 0 is a real one and
        // can stop the particle.
        ball->m_maxSpeed = -1.0f;
        ball->m_maxSpin = -1.0f;
        world.AddEffect("throw", { { "holder", nullptr }, { "ball", nullptr } });
    }
    Particle* Throw()
    {
        Particle* root = world.Spawn("throw");
        return root ? static_cast<ParticleEmitter*>(root)->GetFirstChild() : nullptr;
    }
    void Run(float seconds, float dt = 1.0f / 60.0f)
    {
        // The half-step margin keeps rounding in the summed time from adding a frame: 1 second at
        // 1/60 gives 60 steps, since t is then about 1.0, past 0.9917.
        for (float t = 0.0f; t < seconds - dt / 2; t += dt)
            world.Frame(dt, false);
    }
    World world;
    ParticleDefinition* ball = nullptr;
};

TEST_F(Motion, FallsUnderGravity)
{
    ball->m_velocity = Vec3{0.0f, 0.0f, 5.0f};
    ball->m_gravityScale = 1.0f;
    Particle* p = Throw();
    ASSERT_NE(p, nullptr);
    Run(1.0f);
    EXPECT_NEAR(p->m_velocity.y, -9.81f, 0.2f);
    EXPECT_NEAR(p->m_velocity.z, 5.0f, 1e-4f);
    // The exact fall is 9.81 / 2 = 4.905. Summing over 60 steps may differ by about 9.81 / 120 =
    // 0.08, which the tolerance allows for.
    EXPECT_NEAR(p->GetPosition().y, -4.9f, 0.2f);
    EXPECT_NEAR(p->GetPosition().z, 5.0f, 0.1f);
}

TEST_F(Motion, DragAndWeight)
{
    ball->m_velocity = Vec3{10.0f, 0.0f, 0.0f};
    ball->m_drag = 2.0f;
    Particle* light = Throw();
    // Changed after the first throw, so only the second particle is heavier. Speed decays as
    // exp(-drag / weight x time): 10 x exp(-0.7) is about 5.0 for the light one and 10 x
    // exp(-0.35) about 7.05 for the heavy one.
    ball->m_weight = 2.0f;
    Particle* heavy = Throw();
    Run(0.35f);
    EXPECT_NEAR(light->m_velocity.x, 5.0f, 0.3f);
    EXPECT_NEAR(heavy->m_velocity.x, 7.07f, 0.3f);
}

// A weightless particle under drag stops in the step instead of dividing
// by zero.
TEST_F(Motion, WeightlessDragComesToRest)
{
    ball->m_velocity = Vec3{10.0f, 0.0f, 0.0f};
    ball->m_drag = 2.0f;
    ball->m_weight = 0.0f;
    Particle* p = Throw();
    Run(0.1f);
    EXPECT_EQ(p->m_velocity.x, 0.0f);
    EXPECT_TRUE(std::isfinite(p->GetPosition().x));
}

TEST_F(Motion, SpeedLimitAndSpin)
{
    ball->m_velocity = Vec3{10.0f, 0.0f, 0.0f};
    ball->m_maxSpeed = 0.0f;
    ParticleDefinition* falling = world.AddParticle("falling", 100.0f);
    falling->m_flags |= PDF_KINEMATIC | PDF_NOT_DRAWN;
    falling->m_velocity = Vec3{10.0f, 0.0f, 0.0f};
    falling->m_maxSpeed = 0.0f;
    // Gravity is what sets this particle apart from the ball: both start at speed 10 with a limit
    // of 0, but only this one is stopped by it.
    falling->m_gravityScale = 1.0f;
    ParticleDefinition* spin = world.AddParticle("spin", 100.0f);
    spin->m_flags |= PDF_KINEMATIC | PDF_NOT_DRAWN;
    spin->m_maxSpeed = -1.0f;
    spin->m_maxSpin = -1.0f;
    spin->m_spin = Vec3{50.0f, -30.0f, 7.0f};
    world.AddEffect("others", { { "holder", nullptr }, { "falling", nullptr }, { "spin", nullptr } });
    Particle* free = Throw();
    Particle* others = world.Spawn("others");
    Particle* spinning = static_cast<ParticleEmitter*>(others)->GetFirstChild();
    // Children are linked newest first, so the last entry, spin, is the first child and falling is
    // its next sibling.
    Particle* stopped = spinning->m_nextSibling;
    Run(0.5f);
    // Without gravity, drag or acceleration the limit does not apply.
    EXPECT_NEAR(free->m_velocity.x, 10.0f, 1e-4f);
    EXPECT_EQ(stopped->m_velocity.Length(), 0.0f);
    // Half a second of spin adds about 25, -15 and 3.5 radians, so the first two leave the range
    // upwards and downwards and must be wrapped into 0 up to, but not including, one full turn.
    for (float a : { spinning->m_rotation.x, spinning->m_rotation.y, spinning->m_rotation.z }) {
        EXPECT_GE(a, 0.0f);
        EXPECT_LT(a, 6.2831855f);
    }
}

TEST_F(Motion, SetTransformPlacesKinematicParticlesOnly)
{
    Particle* p = Throw();
    p->SetTransform(Vec3{1.0f, 2.0f, 3.0f}, Vec3{0.0f, 0.0f, 0.0f}, 2.0f);
    EXPECT_FLOAT_EQ(p->GetPosition().x, 1.0f);
    EXPECT_NEAR(p->m_transform.m[0][0], 2.0f, 1e-3f);
    EXPECT_TRUE(p->HasFlag(PF_START_FRAME_TAKEN));

    ball->m_flags &= ~PDF_KINEMATIC;
    Particle* q = Throw();
    // A copy taken before the call, so the byte comparison shows that not even the rotation or
    // scale was touched.
    const Matrix before = q->m_transform;
    q->SetTransform(Vec3{1.0f, 2.0f, 3.0f}, Vec3{0.5f, 0.0f, 0.0f}, 2.0f);
    EXPECT_EQ(std::memcmp(&before, &q->m_transform, sizeof(Matrix)), 0);
}

TEST_F(Motion, DirectionFollowsTheFlight)
{
    ball->m_velocity = Vec3{0.0f, 0.0f, 3.0f};
    ball->m_alignment = kAlignDir;
    ball->m_flags &= ~(PDF_NOT_DRAWN | PDF_RELATIVE_TO_PARENT);
    Particle* p = Throw();
    Vec3 d;
    EXPECT_TRUE(p->GetDirection(&d)); // from its velocity before it has a direction
    world.Frame(1.0f / 60.0f, false);
    world.Frame(1.0f / 60.0f, false);
    ASSERT_TRUE(p->GetDirection(&d));
    // The direction has unit length: a velocity of 3 along z gives 1.
    EXPECT_NEAR(d.z, 1.0f, 1e-4f);
    EXPECT_NEAR(p->m_orientation->m_matrix.m[2][2], 1.0f, 1e-4f);
}

// Drawn only once its record holds a sample (from its second update on);
// standing still it keeps facing the way it last flew.
TEST_F(Motion, DirParticlesWaitForASampleAndKeepTheirLastDirection)
{
    ball->m_velocity = Vec3{0.0f, 0.0f, 3.0f};
    ball->m_alignment = kAlignDir;
    ball->m_flags &= ~PDF_NOT_DRAWN;
    Particle* p = Throw();
    ASSERT_NE(p, nullptr);
    const auto drawn = [&] {
        for (const auto& item : world.renderer.items)
            if (item.particle == p)
                return true;
        return false;
    };
    // Spawning may already have run the first update, so the count starts from the flag and not
    // from 0.
    int updates = p->HasFlag(PF_INITIALISED) ? 1 : 0;
    while (updates < 2) {
        // Recorded items pile up over passes, so they are cleared before each render; otherwise an
        // earlier draw would count as a new one.
        world.renderer.items.clear();
        world.Render(1);
        EXPECT_FALSE(drawn()) << "after update " << updates;
        world.Frame(1.0f / 60.0f, false);
        ++updates;
    }
    world.renderer.items.clear();
    world.Render(1);
    EXPECT_TRUE(drawn());
    EXPECT_NEAR(p->m_orientation->m_matrix.m[2][2], 1.0f, 1e-4f);

    p->m_velocity = Vec3{0.0f, 0.0f, 0.0f};
    for (int i = 0; i < 3; ++i)
        world.Frame(1.0f / 60.0f, false);
    EXPECT_NEAR(p->m_orientation->m_matrix.m[2][2], 1.0f, 1e-4f);
    world.renderer.items.clear();
    world.Render(1);
    EXPECT_TRUE(drawn());
}

TEST_F(Motion, FormulaParticlesFollowTheirParent)
{
    ParticleDefinition* orbit = world.AddParticle("orbit", 100.0f);
    // Formula 1 drives the x position, here a constant 1, so the child sits at 5 + 1 = 6 under a
    // root at x 5.
    orbit->SetFormula(1, "1");
    orbit->BindFormulas();
    world.AddEffect("orbit", { { "holder", nullptr }, { "orbit", nullptr } });
    Particle* root = world.Spawn("orbit", Vec3{5.0f, 0.0f, 0.0f});
    Particle* child = static_cast<ParticleEmitter*>(root)->GetFirstChild();
    EXPECT_FLOAT_EQ(child->GetPosition().x, 6.0f);
    // Relative to its parent: moving the root moves the child next frame.
    root->m_spawnMatrix.m[3][0] = 10.0f;
    // Both matrices of the root are moved together, and the child then lands at 10 + 1 = 11.
    root->m_baseMatrix.m[3][0] = 10.0f;
    world.Frame(1.0f / 60.0f, false);
    EXPECT_FLOAT_EQ(child->GetPosition().x, 11.0f);
}

} // namespace
