// The armed flyer: its keys and states, the formation offsets pushed out
// of ten, the ray probes round a blocked goal, the gun's cone, reach and
// alternating muzzles, the climb states, the wreck, and destruction on
// touch.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Math/Random.h"
#include "Game/AI/Flyers/FlyingEnemyAI.h"
#include "Shared/World/Simulation/Paths/Path.h"
#include "Shared/World/Simulation/Paths/PathNode.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/Components/HealthInfo.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"
#include "../Enemy/EnemyAITestSupport.h"

using AITest::Creature;
using GameTest::World;

namespace {

constexpr float kDt = 1.0f / 30.0f;

// The base keys go in first and the caller's after them, so a test can override any of them. Later
// tests lean on these numbers: sight 100, a gun cone of 30 degrees and a plan time of 3 seconds.
FlyingEnemyAI* Flyer(World& world, const Vec3& at, const std::function<void(FlyingEnemyAI&)>& keys = {})
{
    return Creature<FlyingEnemyAI>(world, at, [&keys](FlyingEnemyAI& a) {
        a.m_sightRadius = 100.0f;
        a.m_moveSpeed = 10.0f;
        a.m_targetAngle = 30;
        a.m_planTime = 3.0f;
        if (keys)
            keys(a);
    });
}

// A live game actor of AI type 2 (what flyers hunt).
GameActor* Quarry(World& world, const Vec3& at)
{
    auto* quarry = new GameActor("quarry", "Actor", "");
    World::GiveHealth(quarry, 100.0f);
    quarry->SetKavanAIType(2);
    return world.Add(quarry, at);
}

// Counts every gun effect spawned since the world was made. Tests therefore compare running
// totals: a refused shot shows as a total that did not change.
size_t Shots(World& world)
{
    size_t n = 0;
    for (const auto& particle : world.behaviour.particles.spawned)
        n += particle->name == FlyingEnemyAI::kGunEffect;
    return n;
}

} // namespace

TEST(FlyingEnemies, StartsInFreeFlightWithItsOwnStatesOnly)
{
    World world;
    FlyingEnemyAI* flyer = Flyer(world, {0, 10, 0});
    EXPECT_EQ(AsEnemyAI(flyer), flyer);
    // The flyer shares the creature's class record, so the class info cannot tell the two apart.
    EXPECT_EQ(flyer->GetClassInfo(), &EnemyAI::s_classInfo) << "no class record of its own";
    EXPECT_EQ(flyer->m_freeFlight, 1);
    EXPECT_FLOAT_EQ(flyer->m_offsetZMin, 91.0f);
    EXPECT_FLOAT_EQ(flyer->m_offsetZMax, 121.0f);
    EXPECT_FLOAT_EQ(flyer->m_velocityBlend, 1.1f);
    EXPECT_EQ(flyer->m_keepPath, 1);
    // The wreck test below counts out these 8 seconds.
    EXPECT_FLOAT_EQ(flyer->m_deadTime, 8.0f);
    EXPECT_STREQ(flyer->GetModeName(), "FlyUp");
    EXPECT_EQ(flyer->FindModeId("Collsion"), FlyingEnemyAI::kCollision);
    // An id below 1 means the name was not found; a flyer looks no further than its own table.
    EXPECT_LT(flyer->FindModeId("Idle"), 1) << "the creature's states are not chained";
    EXPECT_EQ(flyer->ReviewCombat(), 1);
}

TEST(FlyingEnemies, FormationOffsetsArePushedOutOfTen)
{
    const struct {
        float in, out;
    } cases[] = {{3.0f, 10.0f}, {-0.5f, -10.0f}, {0.0f, 0.0f}, {9.99f, 10.0f}, {12.0f, 12.0f}, {-15.0f, -15.0f}};
    // A size under 10 becomes 10 with its sign kept, so -0.5 gives -10, while 12 passes unchanged.
    // An exact 0 has no side to be pushed to and stays 0.
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(FlyingEnemyAI::PushedOut(c.in), c.out) << c.in;

    World world;
    FlyingEnemyAI* flyer = Flyer(world, {0, 10, 0}, [](FlyingEnemyAI& a) { a.m_offsetInterval = 4.0f; });
    // A fixed seed keeps the draw the same from run to run.
    SeedRandom(7);
    flyer->UpdateFormationOffset(kDt);
    EXPECT_FLOAT_EQ(flyer->m_desiredOffset.x, 0.0f) << "no width: an exact 0 stays";
    EXPECT_FLOAT_EQ(flyer->m_desiredOffset.y, 0.0f);
    EXPECT_GE(flyer->m_desiredOffset.z, 91.0f);
    EXPECT_LE(flyer->m_desiredOffset.z, 121.0f);
    EXPECT_FLOAT_EQ(flyer->m_offsetTime, 4.0f);
    const Vec3 kept = flyer->m_desiredOffset;
    // One second is less than the interval of 4, so the second call must leave z exactly as it
    // was.
    flyer->UpdateFormationOffset(1.0f);
    EXPECT_EQ(flyer->m_desiredOffset.z, kept.z) << "the offset holds until its interval has run";
}

TEST(FlyingEnemies, ABlockedGoalTurnsTheFlightForTwoSecondsOrStopsIt)
{
    const Tools::StaticGeometryWriter ground = AITest::Ground();
    World world(&ground);
    // Straight at the goal goes through the floor; 45 degrees up is clear.
    FlyingEnemyAI* flyer = Flyer(world, {0, 3, 0});
    // The line falls 4 over 30, so from height 3 it meets the floor three quarters of the way
    // along, at z = -22.5.
    flyer->m_goal = Vec3{0, -1, -30};
    EXPECT_EQ(flyer->ProbeGoal(), FlyingEnemyAI::kProbeTurned);
    // The expected goal is the way to the old one, (0, -4, -30), turned 45 degrees, stretched by
    // 1.5 and added to the flyer's position. Its y comes to about (30 - 4) * 0.707 * 1.5 = 27.6,
    // which puts the new goal near height 30.6.
    const Vec3 turned = FlyingEnemyAI::Turned(Vec3{0, -4, -30}, 0.7853982f, 0.0f) * 1.5f;
    EXPECT_NEAR(flyer->m_goal.y, 3.0f + turned.y, 1e-4f);
    EXPECT_GT(flyer->m_goal.y, 3.0f) << "the first clear probe pitches up";

    flyer->m_goal = Vec3{0, 10, -30};
    EXPECT_EQ(flyer->ProbeGoal(), FlyingEnemyAI::kProbeClear);

    // Close over the floor with the goal beneath it, every probe is blocked.
    FlyingEnemyAI* low = Flyer(world, {0, 1, 20});
    low->m_goal = Vec3{0, -10, 20};
    EXPECT_EQ(low->ProbeGoal(), FlyingEnemyAI::kProbeBlocked);

    // Free flight plans by the probe: 2 s on a turned probe, "TAUPDT" on a
    // clear one, and a dead stop in the air when all are blocked.
    GameActor* quarry = Quarry(world, {0, -1, -30});
    flyer->SetPosition(Vec3{0, 3, 0});
    flyer->SetFlightTarget(quarry);
    // With no plan running, the step has to make a new one from the target's position. The same
    // reset is needed before the next case, or the old plan would simply go on.
    flyer->m_steering = 0;
    flyer->FreeFlightStep(kDt);
    EXPECT_EQ(flyer->m_steering, 1);
    EXPECT_FLOAT_EQ(flyer->m_steerTime, 2.0f);
    quarry->SetPosition(Vec3{0, 10, -30});
    flyer->m_steering = 0;
    flyer->FreeFlightStep(kDt);
    // 3 is the plan time set in Flyer.
    EXPECT_FLOAT_EQ(flyer->m_steerTime, 3.0f);
    quarry->SetPosition(Vec3{0, -10, 20});
    low->SetFlightTarget(quarry);
    // Starts with some speed, so that the dead stop can be seen.
    low->GetPhysicsBody()->velocity = Vec3{5, 0, 0};
    low->FreeFlightStep(kDt);
    EXPECT_EQ(low->m_steering, 0);
    EXPECT_EQ(low->GetPhysicsBody()->velocity.Length(), 0.0f);
}

TEST(FlyingEnemies, SteeringBlendsTheVelocityAndNeverDividesByZero)
{
    World world;
    FlyingEnemyAI* flyer = Flyer(world, {0, 10, 0}, [](FlyingEnemyAI& a) { a.m_velocityBlend = 3.0f; });
    flyer->GetPhysicsBody()->velocity = Vec3{0, 0, 0};
    // The blend is the rate times the time, 3 * 0.1 = 0.3, and the goal speed is 10 however long
    // the direction is: 0.3 * -10 = -3.
    flyer->Steer(Vec3{0, 0, -20}, 0.1f, 10.0f);
    EXPECT_NEAR(flyer->GetPhysicsBody()->velocity.z, -3.0f, 1e-5f) << "0.3 of the way to 10 along the direction";
    // No direction: toward rest, without a turn.
    Vec3 before;
    flyer->GetRotationEuler(before);
    // The same 0.3 now pulls toward zero, so 0.7 of -3 is left, which is -2.1. A zero vector has
    // no heading, so the yaw must stay as it was.
    flyer->Steer(Vec3{0, 0, 0}, 0.1f, 10.0f);
    EXPECT_NEAR(flyer->GetPhysicsBody()->velocity.z, -2.1f, 1e-5f);
    Vec3 after;
    flyer->GetRotationEuler(after);
    EXPECT_EQ(after.y, before.y);

    // A target on top of the flyer: no extra speed, no NaN.
    GameActor* quarry = Quarry(world, {0, 10, 0});
    flyer->SetFlightTarget(quarry);
    // Extra speed is set high with a plan already running, so the step has to cope with a distance
    // of zero to the target.
    flyer->m_extraSpeed = 50.0f;
    flyer->m_steering = 1;
    flyer->m_steerTime = 5.0f;
    flyer->m_goal = Vec3{0, 10, 1};
    flyer->m_steerDirection = Vec3{0, 0, 1};
    flyer->FreeFlightStep(kDt);
    const Vec3 v = flyer->GetPhysicsBody()->velocity;
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
}

TEST(FlyingEnemies, APlanThatCannotGoOnEndsTheStepBeforeTheOffsetEases)
{
    // Steering without a target, or toward no goal, stops the plan and ends
    // the step: the formation offset does not move toward the chosen one.
    const struct {
        bool target;
        Vec3 goal;
        const char* what;
    } cases[] = {{false, Vec3{0, 10, -30}, "no target"}, {true, Vec3{0, 0, 0}, "a goal at the origin"}};
    for (const auto& c : cases) {
        World world;
        FlyingEnemyAI* flyer = Flyer(world, {0, 10, 0});
        if (c.target)
            flyer->SetFlightTarget(Quarry(world, {0, 10, -30}));
        // The plan is running with 3 seconds left, so it cannot end by running out; only the
        // missing target or the zero goal can stop it.
        flyer->m_steering = 1;
        flyer->m_steerTime = 3.0f;
        flyer->m_goal = c.goal;
        flyer->m_desiredOffset = Vec3{20, 20, 100};
        // Offset and blend start at zero, far from the desired offset, so even one step of easing
        // would show.
        flyer->m_formationOffset = Vec3{0, 0, 0};
        flyer->m_offsetBlend = 0.0f;
        flyer->FreeFlightStep(kDt);
        EXPECT_EQ(flyer->m_steering, 0) << c.what;
        EXPECT_EQ(flyer->m_offsetBlend, 0.0f) << c.what;
        EXPECT_EQ(flyer->m_formationOffset.Length(), 0.0f) << c.what;
    }
    // A plan that goes on eases the offset in the same step.
    World world;
    FlyingEnemyAI* flyer = Flyer(world, {0, 10, 0});
    flyer->SetFlightTarget(Quarry(world, {0, 10, -30}));
    flyer->m_steering = 1;
    flyer->m_steerTime = 3.0f;
    // Ten seconds left on the interval keep the desired offset below from being drawn anew during
    // the step.
    flyer->m_offsetTime = 10.0f;
    flyer->m_goal = Vec3{0, 10, -30};
    flyer->m_steerDirection = Vec3{0, 0, -1};
    flyer->m_desiredOffset = Vec3{20, 20, 100};
    flyer->FreeFlightStep(kDt);
    // The blend grows by 2 per second, so one frame gives 2/30 = 0.067. The offset follows the
    // sine of the blend: 100 * sin(0.067) is about 6.66.
    EXPECT_FLOAT_EQ(flyer->m_offsetBlend, 2.0f * kDt);
    EXPECT_NEAR(flyer->m_formationOffset.z, 100.0f * std::sin(2.0f * kDt), 1e-3f);
}

TEST(FlyingEnemies, TheGunFiresOnlyAtATargetInItsConeAndReach)
{
    World world;
    FlyingEnemyAI* flyer = Flyer(world, {0, 10, 0});
    // Without a target it takes one and holds its fire this time.
    GameActor* ahead = Quarry(world, {0, 10, -20});
    flyer->FireGun();
    EXPECT_EQ(flyer->GetFlightTarget(), ahead);
    EXPECT_EQ(Shots(world), 0u);
    flyer->FireGun();
    EXPECT_EQ(Shots(world), 1u) << "straight ahead";

    // Each row breaks one condition while the target stays the same actor. The second is
    // atan(20/20) = 45 degrees to the side, and the third lies at 150 against a sight of 100.
    const struct {
        Vec3 at;
        const char* what;
    } refused[] = {
        {{0, 10, 5}, "behind, however close"},
        {{20, 10, -20}, "45 degrees off a 30-degree cone"},
        {{0, 10, -150}, "beyond its sight"},
        {{0, 10, -5}, "on the muzzle: no aim"},
    };
    for (const auto& c : refused) {
        ahead->SetPosition(c.at);
        flyer->FireGun();
        EXPECT_EQ(Shots(world), 1u) << c.what;
    }
    // atan(5/20) is about 14 degrees seen from the flyer. From the muzzle, 5 further ahead, it is
    // atan(5/15), about 18, so the target is inside 30 either way.
    ahead->SetPosition(Vec3{5, 10, -20});
    flyer->FireGun();
    EXPECT_EQ(Shots(world), 2u) << "14 degrees off: inside the cone";
}

TEST(FlyingEnemies, AShotLeavesTheMuzzleWithItsFrontTowardTheAim)
{
    // Flying level at 10, facing -z; without a "fire" hot point the muzzle
    // is 5 ahead, at (0, 10, -5). No aim error; the engine's fast angles
    // leave a little in the direction.
    const Vec3 muzzle{0, 10, -5};
    const Vec3 targets[] = {{0, 10, -20}, {4, 10, -20}, {0, 3, -15}, {-3, 4, -18}};
    for (const Vec3& at : targets) {
        World world;
        // Without aim error the shot's direction can be compared with the exact line from muzzle
        // to target.
        FlyingEnemyAI* flyer = Flyer(world, {0, 10, 0}, [](FlyingEnemyAI& a) { a.m_targetError = 0.0f; });
        Quarry(world, at);
        flyer->FireGun();
        // The first call only takes the target; this second one fires.
        flyer->FireGun();
        // Must stop the test here, since back() on an empty list below is undefined.
        ASSERT_EQ(Shots(world), 1u) << at.x << " " << at.y << " " << at.z;
        const EffectSpawnRequest& shot = world.behaviour.particles.spawned.back()->request;
        Vec3 toAim = at - muzzle;
        toAim.Normalize();
        // An effect's front is its -z axis, so the third row of the matrix is negated. For the
        // target straight ahead the aim is (0, 0, -1) and that row holds (0, 0, 1).
        const Vec3 front{-shot.matrix.m[2][0], -shot.matrix.m[2][1], -shot.matrix.m[2][2]};
        EXPECT_NEAR(front.x, toAim.x, 2e-3f) << at.x << " " << at.y << " " << at.z;
        EXPECT_NEAR(front.y, toAim.y, 2e-3f) << at.x << " " << at.y << " " << at.z;
        EXPECT_NEAR(front.z, toAim.z, 2e-3f) << at.x << " " << at.y << " " << at.z;
        EXPECT_NEAR(shot.position.x, muzzle.x, 1e-4f);
        EXPECT_NEAR(shot.position.y, muzzle.y, 1e-4f);
        EXPECT_NEAR(shot.position.z, muzzle.z, 1e-4f);
    }
}

TEST(FlyingEnemies, TheClimbPicksTheFlightState)
{
    const struct {
        float y;
        int32_t state;
    } cases[] = {{-0.95f, 6}, {-0.8f, 5}, {-0.5f, 4}, {-0.2f, 0}, {0.2f, 0}, {0.5f, 1}, {0.8f, 2}, {0.95f, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(FlyingEnemyAI::StateForClimb(c.y), c.state) << c.y;
}

TEST(FlyingEnemies, AKilledFlyerFallsAsAWreckAndATouchRemovesItAtOnce)
{
    World world;
    FlyingEnemyAI* flyer = Flyer(world, {0, 50, 0});
    flyer->health->health = 0.0f;
    // The flight update itself notices the empty health and switches to the wreck.
    flyer->UpdateFlight(kDt);
    EXPECT_STREQ(flyer->GetModeName(), "Dead");
    flyer->m_flightDirection = Vec3{0, 0, -1};
    flyer->GetPhysicsBody()->velocity = Vec3{10, 0, 0};
    Vec3 before;
    flyer->GetRotationEuler(before);
    flyer->UpdateWreck(0.1f);
    // A tenth of a second takes a quarter of the speed, 10 to 7.5, while the fall builds up
    // separately in m_fall.
    EXPECT_NEAR(flyer->GetPhysicsBody()->velocity.x, 7.5f, 1e-5f);
    EXPECT_NEAR(flyer->m_fall.y, 0.06f, 1e-6f);
    Vec3 after;
    flyer->GetRotationEuler(after);
    EXPECT_NEAR(after.z - before.z, 0.6f, 1e-5f) << "the wreck spins";
    // With the step above this makes 80 steps of 0.1, the full 8 seconds. The wreck still holds at
    // that point and gives way on the step after it.
    for (int32_t i = 0; i < 79; ++i)
        flyer->UpdateWreck(0.1f);
    EXPECT_STREQ(flyer->GetModeName(), "Dead") << "8 seconds of wreck";
    flyer->UpdateWreck(0.1f);
    EXPECT_STREQ(flyer->GetModeName(), "DeadGib");

    // A healthy flyer, so the change of state below comes from the contact alone and not from lost
    // health.
    FlyingEnemyAI* whole = Flyer(world, {30, 50, 0});
    GameActor* other = Quarry(world, {30, 60, 0});
    ContactRecord contact;
    contact.m_hit.normal = Vec3{0, 1, 0};
    whole->OnCollision(other, &contact, nullptr);
    EXPECT_STREQ(whole->GetModeName(), "DeadGib") << "no wreck phase";
    // The raw pointer is of no use once the actor is destroyed. The reference is taken while it
    // still lives and reads null afterwards.
    ActorRef watched;
    watched.Set(whole);
    world.Frame(kDt);
    world.Frame(kDt);
    EXPECT_EQ(watched.Get(), nullptr) << "destroyed";
}

TEST(FlyingEnemies, OnAPathItFliesAlongTheCurveAndLeavesItForATargetInSight)
{
    World world;
    // Steeply up: the way along the path, not where the path is, sets the
    // climb state.
    auto path = std::make_unique<Path>();
    for (int32_t i = 0; i < 3; ++i) {
        auto* node = new PathNode;
        // Each node is 10 higher and 3 further along -z, so the direction's y is near 10 /
        // sqrt(109) = 0.96, steep enough for the fullest climb.
        node->position = Vec3{0.0f, 10.0f * float(i), -3.0f * float(i)};
        path->GetSpline().AddNode(node);
    }
    path->GetSpline().type = PathSpline::kOpen;
    // Tangents and times are worked out from the nodes, so they come after the last node and the
    // type.
    path->GetSpline().ComputeTangents();
    path->GetSpline().ComputeTimes();
    // The default is 1, which would hold the flyer on its path even with a target in sight.
    FlyingEnemyAI* flyer = Flyer(world, {0, 0, 0}, [](FlyingEnemyAI& a) { a.m_keepPath = 0; });
    // The test keeps ownership of the path, so it must live for as long as the flyer follows it.
    flyer->FollowPath(path.get());
    EXPECT_EQ(flyer->m_freeFlight, 0);
    flyer->UpdateFlight(kDt);
    EXPECT_GT(flyer->m_flightDirection.y, 0.92f);
    EXPECT_STREQ(flyer->GetModeName(), "FlyUpFull");
    // "NLP" 0: a target within sight sends it into free flight.
    GameActor* quarry = Quarry(world, {0, 0, -40});
    flyer->SetFlightTarget(quarry);
    flyer->UpdateFlight(kDt);
    EXPECT_STREQ(flyer->GetModeName(), "FreeFlight");
    // The mode changes at once, but the flag and the path are checked only after the level has run
    // a frame.
    world.Frame(kDt);
    EXPECT_EQ(flyer->m_freeFlight, 1);
    // An actor without extras has no follower either, so both forms count as dropped.
    EXPECT_TRUE(flyer->extras == nullptr || flyer->extras->pathFollower == nullptr) << "the path is dropped";
}
