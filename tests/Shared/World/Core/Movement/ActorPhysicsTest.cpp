// The physics step, landing on the floor and the ground contact, pushes
// and landings, responses between two bodies, sliding planes, volumes and
// fluid depth.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Shared/World/Core/MovementTestSupport.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Actor/ActorRelations.h"
#include "Shared/World/Core/Movement/FluidState.h"
#include "Shared/World/Core/Components/SpinInertiaComponent.h"
#include "Shared/World/Core/Game/WorldAlloc.h"
#include "Shared/World/Core/Movement/SweepQuery.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/Collision/GroundContact.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"
#include "Shared/World/Simulation/Regions/Region.h"

using MovementTest::AddFloor;
using MovementTest::Recorder;
using MovementTest::TestLevel;
using Tools::StaticGeometryWriter;

namespace {

StaticGeometryWriter Floor()
{
    StaticGeometryWriter w;
    AddFloor(w, 0.0f, 50.0f);
    return w;
}

void ExpectNear(const Vec3& got, const Vec3& want, float eps, const std::string& what)
{
    EXPECT_NEAR(got.x, want.x, eps) << what;
    EXPECT_NEAR(got.y, want.y, eps) << what;
    EXPECT_NEAR(got.z, want.z, eps) << what;
}

} // namespace

TEST(ActorPhysics, FallsAndLandsOnTheFloor)
{
    TestLevel world(Floor());
    Recorder* ball = world.AddBall({0, 3, 0}, 0.5f, 1.0f);
    ball->physics->gravity = 1.0f;
    ball->EnableContactRecording(true);
    for (int i = 0; i < 30; ++i)
        ball->Update(0.1f);
    EXPECT_NEAR(ball->position.y, 0.5f, 0.01f);
    EXPECT_NEAR(ball->physics->velocity.y, 0.0f, 0.01f);
    EXPECT_TRUE(ball->contactFlags & 0x2);  // a floor
    GroundContact* ground = ball->GetGroundContact();
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->hasContact, 1);
    EXPECT_EQ(ground->GetSupport(), world.root);
    EXPECT_NEAR(ground->normal.y, 1.0f, 1e-4f);
    EXPECT_EQ(ground->count, 0);

    // Lifted off the floor the recorder forgets it and counts updates.
    ball->physics->gravity = 0.0f;
    ball->physics->velocity = Vec3{0, 0, 0};
    ball->SetPosition({0, 5, 0});
    ball->Update(0.1f);
    ball->Update(0.1f);
    EXPECT_EQ(ground->hasContact, 0);
    EXPECT_EQ(ground->count, 2);
}

TEST(ActorPhysics, ThePhysicsStepMovesOnlyMovableBodies)
{
    struct Case {
        const char* name;
        float mass;  // as SetMass takes it
        Vec3 expectMotion;
    };
    const Case cases[] = {
        {"Immovable", 1e30f, {0, 0, 0}},
        {"Massless", 0.0f, {0.1f, 0, 0}},  // moved, but gravity has no hold on it
        {"Finite", 2.0f, {0.1f, -0.098f, 0}},
    };
    for (const Case& c : cases) {
        TestLevel world(Floor());
        Recorder* a = world.AddBall({0, 10, 0}, 0.5f, 1.0f);
        a->physics->SetMass(c.mass);
        a->physics->gravity = 1.0f;
        a->physics->velocity = Vec3{1, 0, 0};
        a->SetCollidable(false);
        a->Update(0.1f);
        ExpectNear(a->position - Vec3{0, 10, 0}, c.expectMotion, 1e-4f, c.name);
    }
}

// A creature type may hold any mass: at the smallest ones (a subnormal,
// the smallest normal float) a push of 2e4 each frame leaves the actor's
// velocity and place numbers, its speed at the body's limit.
TEST(ActorPhysics, TheLightestBodiesPushedHardStayNumbers)
{
    for (const float mass : {1e-40f, std::numeric_limits<float>::min(), 1.2e-38f, 1e-36f}) {
        SCOPED_TRACE(mass);
        TestLevel world(Floor());
        Recorder* a = world.AddBall({0, 10, 0}, 0.5f, 1.0f);
        a->physics->SetMass(mass);
        a->physics->gravity = 1.0f;
        a->SetCollidable(false);
        for (int frame = 0; frame < 5; ++frame) {
            a->physics->AddForce(Vec3{2e4f, -2e4f, 0}, 1.0f);
            a->Update(1.0f / 30.0f);
            const Vec3 v = a->physics->velocity;
            ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << frame;
            ASSERT_TRUE(std::isfinite(a->position.x) && std::isfinite(a->position.y) && std::isfinite(a->position.z))
                << frame;
            EXPECT_NEAR(v.Length(), a->physics->maxSpeed, 1e-2f) << frame;
        }
    }
}

TEST(ActorPhysics, ComputeImpulse)
{
    TestLevel world(Floor());
    Recorder* fixed = world.AddBall({0, 10, 0}, 0.5f, 1e30f);
    ContactRecord contact;
    contact.Set(nullptr, nullptr);
    contact.GetNormal() = Vec3{0, 1, 0};
    EXPECT_EQ(fixed->ComputeImpulse(world.root, &contact), -1.0f);

    Recorder* ball = world.AddBall({5, 10, 0}, 0.5f, 1.0f);
    ball->physics->velocity = Vec3{3, -4, 0};
    ball->physics->elasticity = 0.5f;
    world.root->physics->elasticity = 1.0f;
    // Elasticity: the other's times its own.
    EXPECT_EQ(ball->ComputeImpulse(world.root, &contact), 0.5f);
    ExpectNear(ball->physics->velocity, {3, 2, 0}, 1e-5f, "bounced");
}

TEST(ActorPhysics, PushesAreClampedAndSmallOnesDropped)
{
    TestLevel world(Floor());
    Actor* a = new Actor("a", "", "");
    a->SetPosition({0, 5, 0});
    Level::AddAndInitialiseActor(&world.level, a, nullptr);
    a->push = Vec3{3, 0, 0};
    a->behaviourFlags |= Actor::kBehaviourPushPending;
    a->Update(0.1f);
    ExpectNear(a->position, {1, 5, 0}, 1e-5f, "at most 1 per update");
    EXPECT_FALSE(a->behaviourFlags & Actor::kBehaviourPushPending);
    a->push = Vec3{0.0223f, 0, 0};  // squared length about 0.0005
    a->behaviourFlags |= Actor::kBehaviourPushPending;
    a->Update(0.1f);
    ExpectNear(a->position, {1, 5, 0}, 1e-5f, "ignored");
    EXPECT_EQ(a->push.LengthSquared(), 0.0f);
}

TEST(ActorPhysics, LandingNotifications)
{
    TestLevel world(Floor());
    Recorder* ball = world.AddBall({0, 0.5f, 0}, 0.5f, 1.0f);
    ball->stateFlags |= Actor::kStateLands;
    Recorder* platform = world.AddBall({10, 5, 0}, 0.5f, 1e30f, 4, 0);
    platform->stateFlags |= Actor::kStatePlatform;

    // The push grows and loses a hundredth of the normal; the ground is set.
    Vec3 up{0, 1, 0};
    ball->OnLanded({0, -0.5f, 0}, platform, &up);
    ExpectNear(ball->push, {0, -0.51f, 0}, 1e-5f, "push");
    EXPECT_TRUE(ball->behaviourFlags & Actor::kBehaviourPushPending);
    EXPECT_EQ(ball->GetGround(), platform);
    EXPECT_TRUE(ball->landedOn.empty());
    // A push against the stored one lands the actor: the platform hears it.
    ball->OnLanded({0, 0.2f, 0}, platform, nullptr);
    ASSERT_EQ(ball->landedOn.size(), 1u);
    EXPECT_EQ(ball->landedOn[0], platform);
    ASSERT_EQ(platform->landedOnBy.size(), 1u);
    EXPECT_EQ(platform->landedOnBy[0], ball);

    // Held or without a finite mass nothing is recorded.
    Recorder* held = world.AddBall({-10, 0.5f, 0}, 0.5f, 1.0f);
    held->Hold(-1.0f);
    held->OnLanded({0, -1, 0}, platform, nullptr);
    EXPECT_EQ(held->push.LengthSquared(), 0.0f);

    // A push into the floor is blocked: the landing check finds the actor
    // still on the ground and lands it.
    ball->push = Vec3{0, 0, 0};
    ball->landedOn.clear();
    ball->OnLanded({0, -0.5f, 0}, nullptr, nullptr);
    ball->Update(0.1f);
    ASSERT_EQ(ball->landedOn.size(), 1u);
    EXPECT_EQ(ball->landedOn[0], nullptr);
    EXPECT_TRUE(ball->behaviourFlags & Actor::kBehaviourPushPending);  // armed again
}

TEST(ActorPhysics, APushBetweenMasses)
{
    TestLevel world(Floor());
    // Equal masses: the normal speeds are exchanged; the mover stops at the
    // contact, the other takes its speed.
    Recorder* a = world.AddBall({0, 5, 0}, 0.5f, 1.0f, 1, 2 | 1);
    Recorder* b = world.AddBall({2, 5, 0}, 0.5f, 1.0f, 1, 2 | 1);
    a->physics->velocity = Vec3{20, 0, 0};
    a->Update(0.1f);
    ASSERT_EQ(a->collidedWith.size(), 1u);
    EXPECT_EQ(a->collidedWith[0], b);
    EXPECT_NEAR(a->position.x, 1.0f, 0.01f);
    ExpectNear(a->physics->velocity, {0, 0, 0}, 1e-4f, "mover");
    ExpectNear(b->physics->velocity, {20, 0, 0}, 1e-4f, "other");

    // A pusher five times as heavy moves a light actor out of its way: the
    // light one is given a push and lands on the pusher.
    Recorder* heavy = world.AddBall({0, 5, 10}, 0.5f, 10.0f, 1, 2 | 1);
    Recorder* light = world.AddBall({2, 5, 10}, 0.5f, 2.0f, 1, 2 | 1);
    heavy->stateFlags |= Actor::kStatePushes;
    heavy->physics->velocity = Vec3{20, 0, 0};
    heavy->Update(0.1f);
    EXPECT_TRUE(light->behaviourFlags & Actor::kBehaviourPushPending);
    EXPECT_EQ(light->GetGround(), heavy);
    EXPECT_GT(light->push.x, 0.0f);
    float before = light->position.x;
    light->Update(0.1f);
    EXPECT_GT(light->position.x, before);
    EXPECT_TRUE(Actor::IsPushedBy(light, heavy));
    EXPECT_FALSE(Actor::IsPushedBy(heavy, light));
}

TEST(ActorPhysics, SlidePlane)
{
    Actor a("a", "", "");
    ContactRecord wall;
    wall.Set(nullptr, nullptr);
    wall.GetNormal() = Vec3{-1, 0.5f, 0};
    Vec3 m{2, 1, 3};
    EXPECT_TRUE(a.SlidePlane(1, &wall, m));
    // Flattened normal (-1, 0, 0): along the wall, out of it by a hundredth.
    ExpectNear(m, {-0.02f, 0, 3}, 1e-5f, "into the wall");
    m = Vec3{-2, 1, 3};
    EXPECT_FALSE(a.SlidePlane(2, &wall, m));
    ExpectNear(m, {0, 0, 0}, 1e-6f, "away from the wall");
    m = Vec3{2, 1, 3};
    EXPECT_FALSE(a.SlidePlane(3, &wall, m));
    ExpectNear(m, {0, 0, 0}, 1e-6f, "other kinds");
    // A floor or ceiling flattens to nothing: no wall to slide along.
    ContactRecord floor;
    floor.Set(nullptr, nullptr);
    for (float y : {1.0f, -1.0f}) {
        floor.GetNormal() = Vec3{0, y, 0};
        m = Vec3{2, -1, 3};
        EXPECT_FALSE(a.SlidePlane(1, &floor, m));
        ExpectNear(m, {0, 0, 0}, 1e-6f, "flat normal");
    }
}

TEST(ActorPhysics, StartFalling)
{
    Actor a("a", "", "");
    a.StartFalling();
    ASSERT_NE(a.physics, nullptr);
    EXPECT_EQ(a.physics->mass, 100.0f);
    EXPECT_EQ(a.physics->gravity, 1.0f);
    a.physics->SetMass(3.0f);
    a.physics->gravity = 0.5f;
    a.StartFalling();
    EXPECT_EQ(a.physics->mass, 3.0f);
    EXPECT_EQ(a.physics->gravity, 0.5f);
}

TEST(ActorVolumes, EnteringLeavingAndFluidFromTheSecondUpdate)
{
    TestLevel world(Floor());
    // Water from y = -2 to 2 over x in [-5, 5].
    Recorder* water = world.AddVolume({0, 0, 0}, {10, 4, 10}, 1.0f);
    Recorder* swimmer = world.AddBall({0, 1, 0}, 0.5f, 1.0f, 1, 0);
    swimmer->stateFlags |= Actor::kStateTrackVolumes;
    FluidState* fluid = swimmer->GetFluidState();
    fluid->bounceFactor = 0.5f;
    fluid->entryFactor = 0.5f;
    swimmer->physics->velocity = Vec3{0, -4, 0};

    SweepQuery query;
    swimmer->UpdateVolumes(&query);
    ASSERT_EQ(swimmer->entered.size(), 1u);
    EXPECT_EQ(swimmer->entered[0], water);
    EXPECT_FALSE(swimmer->contactFlags & 0x20);  // not yet a fluid
    EXPECT_EQ(swimmer->physics->velocity.y, -4.0f);

    swimmer->UpdateVolumes(&query);
    EXPECT_TRUE(swimmer->contactFlags & 0x20);
    EXPECT_EQ(swimmer->physics->velocity.y, -2.0f);  // the entry factor, once
    EXPECT_EQ(fluid->immersion, 0.3f);
    swimmer->UpdateVolumes(&query);
    EXPECT_EQ(swimmer->physics->velocity.y, -2.0f);
    EXPECT_EQ(swimmer->entered.size(), 1u);

    swimmer->SetPosition({20, 1, 0});
    SweepQuery away;
    swimmer->UpdateVolumes(&away);
    ASSERT_EQ(swimmer->exited.size(), 1u);
    EXPECT_EQ(swimmer->exited[0], water);
    EXPECT_FALSE(swimmer->contactFlags & 0x20);
    EXPECT_EQ(fluid->immersion, 0.0f);
}

TEST(ActorVolumes, FluidDepthByBisection)
{
    TestLevel world(Floor());
    // The surface at y = 0.
    Recorder* water = world.AddVolume({0, -1, 0}, {10, 2, 10}, 1.0f);
    Actor probe("probe", "", "");
    PtrVector<Actor> candidates;
    candidates.PushBack(water);
    struct Case {
        float y;
        float depth;
    };
    // Deeper than 0.3: 0.3; then the bisection's last middle; above: 0.
    const Case cases[] = {{-0.5f, 0.3f}, {-0.25f, 0.25f}, {-0.1f, 0.09375f}, {-0.02f, 0.0175f}, {0.1f, 0.0f}};
    for (const Case& c : cases)
        EXPECT_NEAR(probe.MeasureFluidDepth(candidates, {0, c.y, 0}), c.depth, 0.015f) << c.y;
    // A fluid volume that is turned off is no fluid.
    water->TurnOff();
    EXPECT_EQ(probe.MeasureFluidDepth(candidates, {0, -0.5f, 0}), 0.0f);
}

TEST(ActorPhysics, AMoverSetsASpinningBodyTurning)
{
    TestLevel world(Floor());
    // A body that turns about y only, struck at (1, 0, 0) from +z.
    Recorder* wheel = world.AddBall({0, 5, 0}, 1.0f, 0.0f, 4, 0);
    wheel->spinInertia = WorldNew<SpinInertiaComponent>();
    wheel->spinInertia->inertia = Vec3{0, 1, 0};
    Recorder* mover = world.AddBall({1, 5, 2}, 0.5f, 1.0f, 1, 2 | 4);
    mover->physics->velocity = Vec3{0, 0, -2};

    ContactRecord contact;
    HitInfo hit{0.5f, {1, 5, 0}, {0, 0, 1}};
    contact.Set(&hit, nullptr);
    contact.m_self = mover;
    contact.m_other = wheel;
    EXPECT_EQ(mover->RespondToCollision(wheel, &contact, 0), 0.0f);
    // Equal mass and inertia at unit distance: the mover stops, the wheel
    // takes the motion as a turn of 2 about +y (its point at +x moves to -z).
    ExpectNear(mover->physics->velocity, {0, 0, 0}, 1e-4f, "mover");
    ExpectNear(wheel->spinInertia->angularVelocity, {0, 2, 0}, 1e-4f, "wheel");
    // Only axes of finite inertia turn.
    EXPECT_EQ(wheel->spinInertia->angularVelocity.x, 0.0f);
}

namespace {

// A region whose field cancels gravity, recording the buoyancy weights.
class Weightless : public Region {
public:
    Weightless() : Region("weightless", "", "", Region::kBox) {}
    int32_t ApplyFields(Actor*, float, Vec3& gravity, float factor) override
    {
        gravity = Vec3{0, 0, 0};
        factors.push_back(factor);
        return 1;
    }
    std::vector<float> factors;
};

} // namespace

TEST(ActorPhysics, RegionFieldsActOnTheGravityOfTheActorsInside)
{
    TestLevel world(Floor());
    auto* region = new Weightless();
    region->SetPosition({0, 5, 0});
    Level::AddAndInitialiseActor(&world.level, region, nullptr);
    region->collisionShapes = new CollisionShapeList();
    region->collisionShapes->AddBox({10, 10, 10});
    region->UpdateBoundingRadius();
    region->TurnOn();

    Recorder* ball = world.AddBall({0, 5, 0}, 0.5f, 1.0f, 1, 2);
    ball->physics->gravity = 1.0f;
    ball->stateFlags |= Actor::kStateTrackVolumes;
    ball->Update(0.1f);  // finds the region
    ball->Update(0.1f);
    ball->Update(0.1f);
    ASSERT_EQ(region->factors.size(), 2u);
    EXPECT_EQ(region->factors[0], 1.0f);
    // The first update fell before the region was known; then no more.
    float speed = ball->physics->velocity.y;
    EXPECT_LT(speed, 0.0f);
    ball->Update(0.1f);
    EXPECT_EQ(ball->physics->velocity.y, speed);

    // A floating actor is weighted by its immersion: ((h - 0.1) / 0.2)^2.
    ball->GetFluidState()->immersion = 0.2f;
    ball->Update(0.1f);
    EXPECT_NEAR(region->factors.back(), 0.25f, 1e-5f);
}
