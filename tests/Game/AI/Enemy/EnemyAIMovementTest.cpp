// How a creature moves: paces and the locomotion and idle states, turning
// and rotating in place, moving toward the move target by the angle to it,
// the leash, water, falls (with the measure of a fall without a frame),
// wall contacts that start a climb, landings, the world's bottom and the
// stuck check.
#include <gtest/gtest.h>

#include <string>

#include "Engine/Core/Math/FloatMath.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/Movement/FluidState.h"
#include "Shared/World/Core/Movement/SweepState.h"
#include "Shared/World/Core/MovementTestSupport.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/Collision/GroundContact.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"
#include "Shared/World/Simulation/Collision/SurfaceType.h"
#include "Shared/World/Simulation/Navigation/NavData.h"
#include "Shared/World/Simulation/Navigation/NavNode.h"
#include "EnemyAITestSupport.h"

using AITest::Creature;
using AITest::Frames;
using GameTest::World;

namespace {

// Radians per degree (pi / 180), because the yaw, the turn rate and the angle TurnToward returns
// are all in radians.
constexpr float kDegree = 0.017453292f;

// The creature faces -z; a point at `degrees` to its left (positive yaw).
Vec3 PointAt(float degrees, float distance = 10.0f)
{
    const float a = degrees * kDegree;
    // At 0 degrees this is (0, 0, -10), straight ahead; at 90 it is about (-10, 0, 0), so left is
    // -x. The point is measured from the origin, so the angle only holds for a creature standing
    // there with yaw zero.
    return Vec3{-Sin(a) * distance, 0.0f, -Cos(a) * distance};
}

} // namespace

TEST(EnemyAIMovement, PacesWithAlwaysRunAndAlwaysWalk)
{
    struct Case {
        uint8_t alwaysRun, alwaysWalk;
        uint8_t afterWalk, afterRun;
    };
    // The last two columns are m_running after SetWalkPace and then after SetRunPace. With both
    // flags set the result is 1 either way: always-run wins over always-walk.
    const Case cases[] = {{0, 0, 0, 1}, {1, 0, 1, 1}, {0, 1, 0, 0}, {1, 1, 1, 1}};
    World world;
    EnemyAI* ai = Creature(world, {0, 0, 0});
    for (const Case& c : cases) {
        ai->m_alwaysRun = c.alwaysRun;
        ai->m_alwaysWalk = c.alwaysWalk;
        // One creature goes through all the rows, so m_running carries over. The second row leaves
        // it at 1 and the third expects 0 here, which shows that the walk pace really writes the
        // flag.
        ai->SetWalkPace();
        // The casts make the flags print as digits; a uint8_t would go to the stream as a
        // character.
        EXPECT_EQ(ai->m_running, c.afterWalk) << int(c.alwaysRun) << int(c.alwaysWalk);
        ai->SetRunPace();
        EXPECT_EQ(ai->m_running, c.afterRun) << int(c.alwaysRun) << int(c.alwaysWalk);
    }
}

TEST(EnemyAIMovement, TheLocomotionAndIdleStates)
{
    World world;
    EnemyAI* ai = Creature(world, {0, 0, 0});
    // Starts from idle, so the state returned is the one StartLocomotion chose and not one left by
    // the step before.
    auto locomotion = [&]() {
        ai->SetMode0(EnemyAI::kIdle);
        ai->StartLocomotion();
        return ai->GetStateId();
    };
    // The reverse: starts from walking, so a GoIdle that changed nothing would show up as kWalk.
    auto idle = [&]() {
        ai->SetMode0(EnemyAI::kWalk);
        ai->GoIdle();
        return ai->GetStateId();
    };
    // The flags below pile up from step to step unless a line clears them, so the order of the
    // steps shows which flag wins. Moving a step changes what it tests.
    ai->m_running = 0;
    EXPECT_EQ(locomotion(), EnemyAI::kWalk);
    EXPECT_EQ(idle(), EnemyAI::kIdle);
    ai->m_alertLevel = 2;
    EXPECT_EQ(locomotion(), EnemyAI::kAlertWalk);
    EXPECT_EQ(idle(), EnemyAI::kAlertIdle);
    ai->m_running = 1;
    EXPECT_EQ(locomotion(), EnemyAI::kAlertRun);
    // The alert level is still 2 here, so crouching takes precedence over the alert idle.
    ai->m_stance = EnemyAI::kCrouching;
    EXPECT_EQ(idle(), EnemyAI::kCrouchIdle);
    // Ducking comes on top of the crouching stance, the alert and the run pace, and decides both
    // the moving and the idle state.
    ai->m_ducking = 1;
    EXPECT_EQ(locomotion(), EnemyAI::kProneCrawl);
    EXPECT_EQ(idle(), EnemyAI::kProneIdle);
    ai->m_ducking = 0;
    ai->SetMoveStateOverride(EnemyAI::kFireRun);
    EXPECT_EQ(locomotion(), EnemyAI::kFireRun);
    // Clearing the flag is enough to drop the override. The water state that follows then has to
    // win over alert, running and crouching, which are all still set.
    ai->m_moveStateOverrideOn = 0;
    ai->m_onWaterSurface = 1;
    EXPECT_EQ(locomotion(), EnemyAI::kWatersurfaceSwim);
    EXPECT_EQ(idle(), EnemyAI::kWatersurfaceIdle);
    ai->m_onWaterSurface = 0;
    ai->m_underwater = 1;
    EXPECT_EQ(idle(), EnemyAI::kUnderwaterIdle);
    ai->m_underwater = 0;
    ai->ForceBehaviour(EnemyAI::kLookAt);
    EXPECT_EQ(idle(), EnemyAI::kIdle) << "LookAt idles plain whatever the alert";
}

TEST(EnemyAIMovement, TurningTowardAPointRotatesInPlaceBeyondFifteenDegrees)
{
    World world;
    EnemyAI* ai = Creature(world, {0, 0, 0});
    ai->ForceBehaviour(EnemyAI::kDoNothing);
    // Pi radians a second over a frame of 1/30 s is a step of about 6 degrees a call.
    ai->m_yawTurnRate = kPi;
    const float dt = 1.0f / 30.0f;
    const float yaw0 = ai->orientation.PeekEulerAngles().y;
    // The return value is the signed angle to the point, given even when the creature does not
    // turn: 10 degrees to the left is about 0.1745.
    EXPECT_NEAR(ai->TurnToward(PointAt(10.0f), dt), 10.0f * kDegree, 1e-3f);
    EXPECT_FLOAT_EQ(ai->orientation.PeekEulerAngles().y, yaw0) << "10 degrees: no turn at all";
    EXPECT_EQ(ai->GetStateId(), EnemyAI::kIdle);
    ai->TurnToward(PointAt(60.0f), dt);
    EXPECT_EQ(ai->GetStateId(), EnemyAI::kRotateLeft);
    // The point is now on the right, but a rotation under way keeps its state: the side is chosen
    // when the rotation starts, not again on each call.
    ai->TurnToward(PointAt(-60.0f), dt);
    EXPECT_EQ(ai->GetStateId(), EnemyAI::kRotateLeft) << "already rotating: it turns";
    // Sixty steps of up to 6 degrees could cover a full circle, far more than the turn needs, so
    // the rotation has ended well before the loop does.
    for (int i = 0; i < 60; ++i)
        ai->TurnToward(PointAt(30.0f, 1000.0f), dt);
    EXPECT_EQ(ai->GetStateId(), EnemyAI::kIdle) << "within 2 degrees the rotation ends";
    ai->m_alertLevel = 1;
    // The sign of the angle picks the side, negative being right, and an alert level of 1 already
    // picks the alert variant.
    ai->StartRotate(-0.5f);
    EXPECT_EQ(ai->GetStateId(), EnemyAI::kAlertRotateRight);
}

TEST(EnemyAIMovement, MovingRotatesFarOffTargetsUnlessRunning)
{
    World world;
    EnemyAI* ai = Creature(world, {0, 0, 0});
    ai->ForceBehaviour(EnemyAI::kDoNothing);
    const float dt = 1.0f / 30.0f;
    // The yaw is not put back between the steps of this test, so whatever one call turns carries
    // over into the angles of the next.
    ai->SetMoveTarget(PointAt(150.0f));
    ai->MoveToMoveTarget(dt);
    EXPECT_EQ(ai->GetStateId(), EnemyAI::kRotateLeft) << "standing at 150 degrees";
    ai->SetMoveTarget(PointAt(-150.0f));
    // The call before left the creature rotating; without this it would be tested as already
    // rotating instead of as walking.
    ai->SetMode0(EnemyAI::kWalk);
    ai->MoveToMoveTarget(dt);
    EXPECT_EQ(ai->GetStateId(), EnemyAI::kRotateRight) << "walking at 150 degrees the other way";
    ai->SetMoveTarget(PointAt(150.0f));
    ai->SetMode0(EnemyAI::kWalk);
    ai->MoveToMoveTarget(dt);
    EXPECT_EQ(ai->GetStateId(), EnemyAI::kRotateLeft) << "walking at 150 degrees";
    // The target is the same as in the step before. Only the running state and pace differ, so
    // they alone account for the missing rotation in place.
    ai->SetMode0(EnemyAI::kRun);
    ai->m_running = 1;
    ai->MoveToMoveTarget(dt);
    EXPECT_EQ(ai->GetStateId(), EnemyAI::kRun) << "running at 150 degrees: it turns on the run";
    ai->SetMode0(EnemyAI::kIdle);
    ai->m_running = 0;
    // From idle, 100 degrees starts a walk where 150 started a rotation, so the limit for rotating
    // in place lies between the two.
    ai->SetMoveTarget(PointAt(100.0f));
    ai->MoveToMoveTarget(dt);
    EXPECT_EQ(ai->GetStateId(), EnemyAI::kWalk) << "at 100 degrees it walks on and turns";
}

TEST(EnemyAIMovement, ALeashedCreatureKeepsItsMoveTargetAndInvestigationIdles)
{
    World world;
    EnemyAI* ai = Creature<EnemyAI>(world, {0, 0, 0}, [](EnemyAI& a) {
        a.m_leashed = 1;
        a.m_leashRadius = 8.0f;
    });
    ai->SetMoveTarget(Vec3{0, 0, -5});
    EXPECT_EQ(ai->m_leashBlocked, 0);
    // 20 units away is past the leash of 8. The target is refused, not pulled in to the edge: the
    // earlier z of -5 stays, where clamping would give -8.
    ai->SetMoveTarget(Vec3{0, 0, -20});
    EXPECT_EQ(ai->m_leashBlocked, 1);
    EXPECT_FLOAT_EQ(ai->m_moveTarget.z, -5.0f);
    // 30 units out, beyond the leash, so the walking creature has to give up the approach and go
    // idle.
    ai->m_investigatePoint = Vec3{0, 0, -30};
    ai->ForceBehaviour(EnemyAI::kInvestigate);
    ai->SetMode0(EnemyAI::kWalk);
    ai->UpdateInvestigate(1.0f / 30.0f);
    EXPECT_EQ(ai->GetStateId(), EnemyAI::kIdle);
    EXPECT_TRUE(ai->IsOutsideLeash(Vec3{9, 0, 0}));
    EXPECT_FALSE(ai->IsOutsideLeash(Vec3{7, 0, 0}));
}

TEST(EnemyAIMovement, ACreatureThatCannotSwimDrownsOnEnteringWater)
{
    World world;
    EnemyAI* swimmer = Creature<EnemyAI>(world, {0, 0, 0}, [](EnemyAI& a) { a.m_canSwim = 1; });
    EnemyAI* sinker = Creature(world, {3, 0, 0});
    Actor water("water", "", "");
    water.category = Actor::kCategoryVolume;
    // Giving the volume a density makes it a fluid. The dry volume further down has the same
    // category but is given none, and entering it does not count as being in water.
    water.GetFluidState()->density = 1.0f;
    swimmer->OnEnterVolume(&water);
    sinker->OnEnterVolume(&water);
    EXPECT_TRUE(swimmer->IsUnderwater());
    EXPECT_EQ(swimmer->GetStateId(), EnemyAI::kUnderwaterIdle);
    EXPECT_FALSE(swimmer->IsDead());
    EXPECT_TRUE(sinker->IsDead()) << "damage of kind 4 equal to its health";
    Actor dry("dry", "", "");
    dry.category = Actor::kCategoryVolume;
    EnemyAI* walker = Creature(world, {6, 0, 0});
    walker->OnEnterVolume(&dry);
    EXPECT_FALSE(walker->IsInWater()) << "a volume without a fluid";
}

TEST(EnemyAIMovement, FallingStartsThreeQuartersBelowThePeakAndMeasuresOverTheFrame)
{
    World world;
    EnemyAI* ai = Creature(world, {0, 10, 0});
    ai->previousPosition = Vec3{0, 10.5f, 0};
    // The fall speed comes from the move over the frame: (10 - 10.5) / 0.1 = -5.
    ai->StartFalling(0.1f);
    EXPECT_EQ(ai->GetStateId(), EnemyAI::kFall);
    EXPECT_FLOAT_EQ(ai->GetVelocity().y, -5.0f);
    ai->SetMode0(EnemyAI::kIdle);
    ai->SetVelocity(Vec3{4, -2, 6});
    // A frame of zero length cannot be divided by, so the body's own velocity is used. Its
    // horizontal part is halved (4 to 2, 6 to 3) and the vertical -2 is kept.
    ai->StartFalling(0.0f);
    EXPECT_EQ(ai->GetStateId(), EnemyAI::kFall) << "without a frame: the body's velocity";
    EXPECT_FLOAT_EQ(ai->GetVelocity().x, 2.0f);
    EXPECT_FLOAT_EQ(ai->GetVelocity().y, -2.0f);
    EXPECT_FLOAT_EQ(ai->GetVelocity().z, 3.0f);
    ai->SetMode0(EnemyAI::kLimbo);
    // Limbo is not left for a fall, even with a frame to measure over.
    ai->StartFalling(0.1f);
    EXPECT_EQ(ai->GetStateId(), EnemyAI::kLimbo);
}

TEST(EnemyAIMovement, AFallStartsThreeQuartersBelowThePeakAndExaggeratesPastTen)
{
    World world;
    EnemyAI* ai = AITest::Animated(world, {0, 10, 0}, {"Idle", "Fall", "ExaggeratedFall"});
    ai->ForceBehaviour(EnemyAI::kDoNothing);
    ai->EnableContactRecording(true);
    ai->SetGroundMovement(1);
    // The next line writes through this pointer, so the test has to stop here if it is null.
    ASSERT_NE(ai->extras->groundContact, nullptr);
    ai->extras->groundContact->count = 10;  // long off the ground
    ai->m_onGround = 0;
    const float dt = 0.1f;
    struct Case {
        // The first loop uses this as the highest height reached, the second as the vertical
        // speed.
        float peak;
        int32_t state;
    };
    // The creature is at height 10, so the drops are 0.75 and 0.8. Exactly 0.75 does not start a
    // fall; it takes more.
    for (const Case c : {Case{10.75f, EnemyAI::kIdle}, Case{10.8f, EnemyAI::kFall}}) {
        ai->SetMode0(EnemyAI::kIdle);
        ai->m_highestPointOffGround = c.peak;
        ai->previousPosition = Vec3{0, 10.1f, 0};
        ai->SetVelocity(Vec3{0, -1, 0});
        ai->CheckFalling(dt);
        EXPECT_EQ(ai->GetStateId(), c.state) << "peak " << c.peak;
    }
    // The speed limit is strict as well: at exactly -10 the plain fall goes on, and -10.5 turns it
    // into the exaggerated one.
    for (const Case c : {Case{-10.0f, EnemyAI::kFall}, Case{-10.5f, EnemyAI::kExaggeratedFall}}) {
        ai->SetMode0(EnemyAI::kFall);
        ai->SetVelocity(Vec3{0, c.peak, 0});
        ai->UpdateFall(dt);
        EXPECT_EQ(ai->GetStateId(), c.state) << "falling at " << c.peak;
    }
}

TEST(EnemyAIMovement, AClimbableWallAheadStartsAClimbAndAHardLandingHurts)
{
    World world;
    EnemyAI* ai = Creature<EnemyAI>(world, {0, 0, 0}, [](EnemyAI& a) { a.m_canClimb = 1; });
    Actor wall("wall", "", "");
    wall.category = 2;
    wall.a_fl = 0x1;  // climbable
    ContactRecord contact;
    // The normal points out of the wall, back toward the creature. Facing the wall means looking
    // along its opposite, (-Sin(0.3), 0, -Cos(0.3)), which is a yaw of 0.3.
    contact.GetNormal() = Vec3{Sin(0.3f), 0.0f, Cos(0.3f)};  // the wall 17 degrees off ahead
    ai->OnCollision(&wall, &contact, nullptr);
    EXPECT_EQ(ai->GetStateId(), EnemyAI::kClimb);
    EXPECT_NEAR(WrapAnglePi(ai->orientation.PeekEulerAngles().y), 0.3f, 1e-3f) << "turned to face the wall";

    EnemyAI* other = Creature<EnemyAI>(world, {5, 0, 0}, [](EnemyAI& a) { a.m_canClimb = 1; });
    // This wall lies toward -x, 90 degrees to the left of a creature that faces -z.
    contact.GetNormal() = Vec3{1.0f, 0.0f, 0.0f};  // a wall to the side
    other->OnCollision(&wall, &contact, nullptr);
    EXPECT_EQ(other->GetStateId(), EnemyAI::kIdle) << "not facing it";
    EXPECT_EQ(other->m_blockedByWall, 1) << "a climbable wall it does not climb blocks";
    EXPECT_EQ(ai->m_blockedByWall, 0) << "the wall it climbs does not";

    Actor floor("floor", "", "");
    floor.category = 2;
    contact.GetNormal() = Vec3{0, 1, 0};
    // The landing speed is read from the contact, not from the creature's own velocity, which this
    // test does not set.
    contact.m_velocity = Vec3{0, -40, 0};
    other->OnCollision(&floor, &contact, nullptr);
    EXPECT_TRUE(other->IsDead()) << "landing at -40 deals 100";
}

TEST(EnemyAIMovement, LandingDamageFromTheImpactSpeed)
{
    struct Case {
        float speed;
        float damage;
    };
    // The damages fit (speed - 10) * 100 / 30: 40 gives 30 * 100 / 30 = 100 and 12 gives 2 * 100 /
    // 30, about 6.67. At 10 and below there is none.
    for (const Case c : {Case{-40.0f, 100.0f}, Case{-12.0f, 200.0f / 30.0f}, Case{-9.0f, 0.0f}, Case{-10.0f, 0.0f}}) {
        World world;
        // Health of 150 outlasts the largest damage of 100, so the health lost equals the damage
        // dealt.
        EnemyAI* ai = Creature(world, {0, 0, 0}, {}, 150.0f);
        ContactRecord contact;
        contact.m_velocity = Vec3{0, c.speed, 0};
        ai->TakeFallDamage(contact);
        EXPECT_NEAR(150.0f - ai->GetHealth(), c.damage, 1e-3f) << c.speed;
    }
}

TEST(EnemyAIMovement, BelowTheWorldsBottomACreatureDiesIntoLimbo)
{
    // Declared before the world that takes its address, so it is destroyed after it.
    const Tools::StaticGeometryWriter ground = AITest::Ground();
    World world(&ground);
    EnemyAI* ai = Creature(world, {0, -50, 0});
    ai->CheckEnvironment(0.0f);
    EXPECT_EQ(ai->GetStateId(), EnemyAI::kIdle);
    // One call at -50 left the creature idle and one at -101 sends it to limbo, so the bottom lies
    // between these heights.
    ai->SetPosition(Vec3{0, -101, 0});
    ai->CheckEnvironment(0.0f);
    EXPECT_EQ(ai->GetStateId(), EnemyAI::kLimbo);
}

TEST(EnemyAIMovement, PressedAgainstAWallItSteersToItsNodeAndRoundABlockingAI)
{
    World world;
    auto* graph = new NavData;
    auto* node = new NavNode;
    node->position = Vec3{7, 0, 0};
    graph->AddNode(node);
    world.level.navData = graph;
    EnemyAI* ai = Creature(world, {0, 0, 0});
    ai->ForceBehaviour(EnemyAI::kDoNothing);
    ai->m_navNode = 0;
    ai->SetMode0(EnemyAI::kWalk);
    for (int i = 0; i < 6; ++i) {
        // Checked before the sixth call, when five samples have been taken.
        if (i == 5) {
            EXPECT_FLOAT_EQ(ai->m_avoidTimer, 0.0f) << "five samples: half a second is not enough";
        }
        // Equal positions mean no progress in this sample. Together with the wall flag, set again
        // on every pass, this is what the check counts.
        ai->previousPosition = ai->position;
        ai->m_blockedByWall = 1;
        ai->UpdateStuckCheck();
    }
    EXPECT_FLOAT_EQ(ai->m_avoidTimer, 0.5f) << "six samples without progress: half a second to the node";
    EXPECT_FLOAT_EQ(ai->m_avoidPoint.x, 7.0f);

    EnemyAI* walker = Creature(world, {0, 0, 10});
    // Half a unit to the right and one unit ahead of the walker, so the way round is on the left,
    // at negative x.
    EnemyAI* blocker = Creature(world, {0.5f, 0, 9});
    walker->SetMode0(EnemyAI::kWalk);
    walker->m_blockedByActor = 1;
    walker->m_blockingActor.Set(blocker);
    // A blocking creature is steered round on the first call, where the wall took six samples.
    walker->UpdateStuckCheck();
    EXPECT_GT(walker->m_avoidTimer, 0.0f);
    EXPECT_LT(walker->m_avoidPoint.x, 0.0f) << "round the side away from the blocker";
    EXPECT_LT(walker->m_avoidPoint.z, 10.0f) << "and ahead";
}

TEST(EnemyAIMovement, OnTheGroundOutOfAnyFluidItLeavesTheWater)
{
    struct Case {
        uint8_t onGround, underwater, surface;
    };
    // Walked out onto a shore, or still falling out of a volume: no fluid
    // at the position clears both water flags either way.
    const Case cases[] = {{1, 0, 1}, {1, 1, 0}, {0, 0, 1}};
    for (const Case& c : cases) {
        World world;
        EnemyAI* ai = Creature<EnemyAI>(world, {0, 0, 0}, [](EnemyAI& a) { a.m_canSwim = 1; });
        ai->m_onGround = c.onGround;
        ai->m_underwater = c.underwater;
        ai->m_onWaterSurface = c.surface;
        // Starting in a water state shows that the check also changes the state back to idle,
        // besides clearing the flags.
        ai->SetMode0(EnemyAI::kWatersurfaceIdle);
        ai->CheckEnvironment(0.0f);
        EXPECT_FALSE(ai->IsInWater()) << int(c.onGround) << int(c.underwater) << int(c.surface);
        EXPECT_EQ(ai->GetStateId(), EnemyAI::kIdle) << int(c.onGround) << int(c.underwater) << int(c.surface);
    }
}

TEST(EnemyAIMovement, EveryCollisionLeavesTheSweepGoingOn)
{
    World world;
    EnemyAI* ai = Creature<EnemyAI>(world, {0, 0, 0}, [](EnemyAI& a) { a.m_canClimb = 1; });
    EnemyAI* other = Creature(world, {3, 0, 0});
    Actor wall("wall", "", "");
    wall.category = 2;
    Actor climbable("climbable", "", "");
    climbable.category = 2;
    climbable.a_fl = 0x1;
    struct Case {
        Actor* hit;
        Vec3 normal;
    };
    const Case cases[] = {
        {&wall, Vec3{1, 0, 0}},       // a wall to the side
        {&wall, Vec3{0, 1, 0}},       // the floor
        {&climbable, Vec3{0, 0, 1}},  // a wall ahead it climbs
        {other, Vec3{-1, 0, 0}},      // another creature
    };
    for (const Case& c : cases) {
        ContactRecord contact;
        contact.GetNormal() = c.normal;
        SweepState state;
        // Cleared first, so that a 1 afterwards can only have been written by OnCollision.
        state.keepGoing = 0;
        EXPECT_EQ(ai->OnCollision(c.hit, &contact, &state), 1) << c.hit->GetName();
        EXPECT_EQ(state.keepGoing, 1) << c.hit->GetName();
    }
}

TEST(EnemyAIMovement, GravityLetsGoOfAHangingCreatureUntilItDrops)
{
    World world;
    EnemyAI* ai = Creature(world, {0, 5, 0});
    // Without gravity at the start, finding it cleared below would prove nothing.
    ASSERT_NE(ai->stateFlags & Actor::kStateGravity, 0u);
    // Kept to check that switching gravity touches stateFlags alone and leaves this word as it
    // was, both on hanging and on letting go.
    const uint32_t word = ai->word12;
    ai->SetModeByName0("HangClimb");
    // The mode was set by name, so this makes sure the name led to the hanging state before its
    // effect is checked.
    ASSERT_EQ(ai->GetStateId(), EnemyAI::kHangClimb);
    EXPECT_EQ(ai->stateFlags & Actor::kStateGravity, 0u) << "hanging from the ceiling";
    EXPECT_EQ(ai->word12, word);
    ai->SetMode0(EnemyAI::kIdle);
    EXPECT_NE(ai->stateFlags & Actor::kStateGravity, 0u) << "let go";
    EXPECT_EQ(ai->word12, word);
}

TEST(EnemyAIMovement, ASlowTurnerTurnsAtAQuarterWhileMovingNearATargetAndNeverPastTheAngle)
{
    World world;
    // The quarter rate needs slowTurn, a moving state and a near target together: 0.2 / 4 = 0.05.
    // The rows after the first two each drop one condition and get the full 0.2; the last three
    // check the cap at the asked angle and a frame of no time.
    struct Case {
        const char* what;
        uint8_t slowTurn;
        int32_t state;
        float targetDistance; // 0: no target
        float delta, dt;
        float turned;
    };
    // Rate 2 rad/s: a step of 0.2 in 0.1 s.
    const Case cases[] = {
        {"walking near", 1, EnemyAI::kWalk, 5.0f, 1.0f, 0.1f, 0.05f},
        {"to the right", 1, EnemyAI::kWalk, 5.0f, -1.0f, 0.1f, -0.05f},
        {"walking far", 1, EnemyAI::kWalk, 15.0f, 1.0f, 0.1f, 0.2f},
        {"standing near", 1, EnemyAI::kIdle, 5.0f, 1.0f, 0.1f, 0.2f},
        {"without the key", 0, EnemyAI::kWalk, 5.0f, 1.0f, 0.1f, 0.2f},
        {"without a target", 1, EnemyAI::kWalk, 0.0f, 1.0f, 0.1f, 0.2f},
        {"a smaller angle", 0, EnemyAI::kIdle, 0.0f, 0.05f, 0.1f, 0.05f},
        {"a smaller angle right", 0, EnemyAI::kIdle, 0.0f, -0.05f, 0.1f, -0.05f},
        {"no time", 0, EnemyAI::kIdle, 0.0f, 1.0f, 0.0f, 0.0f},
    };
    float at = 0.0f;
    for (const Case& c : cases) {
        // Creatures from earlier rows stay in the world, so each row gets its own place 50 units
        // further on, clear of the 15 units to the farthest target.
        at += 50.0f;
        EnemyAI* ai = Creature(world, {at, 0, 0});
        ai->m_yawTurnRate = 2.0f;
        ai->m_slowTurn = c.slowTurn;
        ai->SetMode0(c.state);
        if (c.targetDistance > 0.0f) {
            EnemyAI* target = Creature(world, {at, 0, -c.targetDistance});
            target->ForceBehaviour(EnemyAI::kDoNothing);
            ai->SetTarget(target);
        }
        const float before = ai->orientation.PeekEulerAngles().y;
        ai->TurnYawBy(c.delta, c.dt);
        // The difference is wrapped so that a yaw crossing from pi to -pi still compares as a
        // small turn.
        EXPECT_NEAR(WrapAnglePi(ai->orientation.PeekEulerAngles().y - before), c.turned, 1e-5f) << c.what;
    }
}
