// Swept moves with sliding and the corner nudge, steps up and down with
// ground movement, rotation with collision, riders carried along, and the
// nesting limit of sweeps.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Shared/World/Core/MovementTestSupport.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Actor/ActorRelations.h"
#include "Shared/World/Core/Movement/GroundMovement.h"
#include "Shared/World/Core/Math/OrientationMath.h"
#include "Shared/World/Core/Movement/SweepQuery.h"
#include "Shared/World/Core/Movement/SweepState.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"

using MovementTest::AddFloor;
using MovementTest::AddStep;
using MovementTest::AddWallX;
using MovementTest::AddWallZ;
using MovementTest::Recorder;
using MovementTest::TestLevel;
using Tools::StaticGeometryWriter;

namespace {

constexpr float kEps = 0.02f;

void ExpectNear(const Vec3& got, const Vec3& want, float eps, const std::string& what)
{
    EXPECT_NEAR(got.x, want.x, eps) << what;
    EXPECT_NEAR(got.y, want.y, eps) << what;
    EXPECT_NEAR(got.z, want.z, eps) << what;
}

// A floor with walls at x = 5 and z = 5, both facing the origin.
StaticGeometryWriter Corner()
{
    StaticGeometryWriter w;
    AddFloor(w, 0.0f, 20.0f);
    AddWallX(w, 5.0f, true, 10.0f, 20.0f);
    AddWallZ(w, 5.0f, true, 10.0f, 20.0f);
    return w;
}

} // namespace

TEST(ActorMovement, SlidesAlongAWall)
{
    TestLevel world(Corner());
    Recorder* ball = world.AddBall({0, 2, -10}, 0.5f, 1.0f);
    world.Move(ball, {10, 0, 5});
    // Stopped at the wall x = 5 (less the radius), the rest slid along z.
    ExpectNear(ball->position, {4.5f, 2.0f, -5.0f}, kEps, "after the slide");
    ASSERT_EQ(ball->collidedWith.size(), 1u);
    EXPECT_EQ(ball->collidedWith[0], world.root);
    EXPECT_TRUE(ball->contactFlags & 0x8);  // a wall

    // Without a body an actor stops at the contact: there is no slide.
    Recorder* crate = world.AddBall({0, 2, -15}, 0.5f, 0.0f);
    world.Move(crate, {10, 0, 5});
    ExpectNear(crate->position, {4.5f, 2.0f, -12.75f}, kEps, "stopped");
}

TEST(ActorMovement, SlidesIntoACornerAndIsNudgedOut)
{
    TestLevel world(Corner());
    Recorder* ball = world.AddBall({0, 2, 0}, 0.5f, 1.0f);
    world.Move(ball, {10, 0, 10});
    EXPECT_LE(ball->position.x, 4.5f + 0.001f);
    EXPECT_LE(ball->position.z, 4.5f + 0.001f);
    EXPECT_GT(ball->position.x, 4.4f);
    EXPECT_GT(ball->position.z, 4.4f);

    // Bouncing into the corner again: two contacts at fraction 0 in a row
    // (reflected off one wall into the other), and the third sweep carries
    // the reflection plus a nudge of 0.01 along the summed normals.
    ball->physics->elasticity = 1.0f;
    world.root->physics->elasticity = 1.0f;
    Vec3 before = ball->position;
    world.Move(ball, {1, 0, 1});
    Vec3 nudge = before - ball->position - Vec3{1, 0, 1};
    EXPECT_NEAR(nudge.x, 0.0070711f, 0.001f) << ball->position.x;
    EXPECT_NEAR(nudge.z, 0.0070711f, 0.001f) << ball->position.z;
    EXPECT_NEAR(nudge.y, 0.0f, 1e-5f);
}

TEST(ActorMovement, SweepTestReportsTheContactAndStopsThere)
{
    TestLevel world(Corner());
    Recorder* ball = world.AddBall({0, 2, 0}, 0.5f, 1.0f);
    ContactRecord contact;
    SweepState state;
    EXPECT_FALSE(ball->SweepTest({10, 0, 0}, &contact, &state, nullptr));
    EXPECT_NEAR(contact.m_hit.t, 0.45f, 0.005f);
    ExpectNear(contact.GetNormal(), {-1, 0, 0}, 0.001f, "normal");
    EXPECT_EQ(contact.m_self, ball);
    EXPECT_EQ(contact.m_other, world.root);
    ExpectNear(ball->position, {4.5f, 2, 0}, kEps, "at the contact");
    // Free of the walls the sweep completes and moves the whole way.
    EXPECT_TRUE(ball->SweepTest({-3, 0, -2}, &contact, &state, nullptr));
    ExpectNear(ball->position, {1.5f, 2, -2}, kEps, "moved");
}

TEST(ActorMovement, MotionsBelowTheFrameThresholdAreDropped)
{
    // 0.06 x the frame time: at 60 frames a second, 0.001.
    TestLevel world(Corner(), 1.0f / 60.0f);
    Recorder* ball = world.AddBall({0, 2, 0}, 0.5f, 0.0f);
    EXPECT_TRUE(ball->SweepTestSimple({0.001f, 0, 0}, nullptr, 0));
    EXPECT_NEAR(ball->position.x, 0.001f, 1e-6f);
    EXPECT_TRUE(ball->SweepTestSimple({0.0009f, 0, 0}, nullptr, 0));
    EXPECT_NEAR(ball->position.x, 0.001f, 1e-6f);
}

TEST(ActorMovement, NestedSweepsStopAtTheSeventh)
{
    StaticGeometryWriter w;
    AddFloor(w, 0.0f, 50.0f);
    TestLevel world(w);
    // A stack of eight carriers, each riding the one below.
    Recorder* stack[8];
    for (int i = 0; i < 8; ++i) {
        stack[i] = world.AddBall({0, 2.0f + 3.0f * float(i), 0}, 0.5f, 1.0f);
        if (i > 0)
            stack[i]->SetRideTarget(stack[i - 1]);
    }
    world.Move(stack[0], {2, 0, 0});
    // The bottom six move (sweep depths 1 to 6); the seventh sweep is refused.
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(stack[i]->position.x, 2.0f, kEps) << i;
    EXPECT_NEAR(stack[6]->position.x, 0.0f, kEps);
    EXPECT_NEAR(stack[7]->position.x, 0.0f, kEps);
}

TEST(ActorMovement, RidersAreCarriedAndBlockedRidersKeepTheRest)
{
    TestLevel world(Corner());
    Recorder* platform = world.AddBall({0, 2, 0}, 0.5f, 0.0f, 4, 2);
    Recorder* rider = world.AddBall({0, 3.2f, 0}, 0.5f, 1.0f);
    rider->SetRideTarget(platform);
    EXPECT_EQ(platform->relations->firstRider, rider);
    world.Move(platform, {2, 0, 1});
    ExpectNear(rider->position, {2, 3.2f, 1}, kEps, "carried");
    // The carrier keeps its collides flag; the rider gets its own back.
    EXPECT_TRUE(platform->IsCollidable());
    EXPECT_TRUE(rider->IsCollidable());

    // A wall in the rider's way: the rest waits in its motion request.
    rider->SetPosition({4.0f, 3.2f, 1});
    world.Move(platform, {2, 0, 0});
    EXPECT_NEAR(rider->position.x, 4.5f, kEps);
    EXPECT_GT(rider->motionRequest.Length(), 0.0f);
}

TEST(ActorMovement, StepsUpAndDownAtTheLimits)
{
    struct Case {
        const char* name;
        float height;  // of the step (negative: a drop at x = 3)
        float expectY;
        bool onTop;
    };
    const Case cases[] = {
        {"StepUpWithinTheLimit", 0.4f, 0.9f, true},
        {"StepUpAtTheLimit", 0.49f, 0.99f, true},
        {"StepTooHigh", 0.7f, 0.5f, false},
    };
    for (const Case& c : cases) {
        StaticGeometryWriter w;
        AddFloor(w, 0.0f, 50.0f);
        AddStep(w, 3.0f, 20.0f, c.height, 50.0f);
        TestLevel world(w);
        Recorder* walker = world.AddBall({0, 0.51f, 0}, 0.5f, 1.0f);
        walker->EnableContactRecording(true);
        walker->SetGroundMovement(1);
        walker->extras->groundMovement->stepUp = 0.5f;
        walker->extras->groundMovement->stepDown = 0.5f;
        walker->extras->groundMovement->stepLength = 0.5f;
        for (int i = 0; i < 10; ++i)
            world.Move(walker, {0.5f, 0, 0});
        EXPECT_NEAR(walker->position.y, c.expectY, 0.05f) << c.name;
        if (c.onTop)
            EXPECT_GT(walker->position.x, 3.0f) << c.name;
        else
            EXPECT_LT(walker->position.x, 3.0f) << c.name;
    }
}

TEST(ActorMovement, StepsDownAfterAStepWithinTheDrop)
{
    // A low bump at x = 3 (0.2 high, 0.2 deep); beyond it the floor lies
    // lower by the drop. A step over the bump lands on the lower floor when
    // the drop is within the step drop, else it is left at its height.
    struct Case {
        const char* name;
        float drop;
        float expectY;
    };
    const Case cases[] = {{"WithinTheDrop", 0.3f, 0.2f}, {"BeyondTheDrop", 0.8f, 0.51f}};
    for (const Case& c : cases) {
        StaticGeometryWriter w;
        MovementTest::AddQuad(w, Vec3{-50, 0, -50}, Vec3{0, 0, 100}, Vec3{53, 0, 0});
        AddStep(w, 3.0f, 3.2f, 0.2f, 50.0f);
        MovementTest::AddQuad(w, Vec3{3.2f, -c.drop, -50}, Vec3{0, 0, 100}, Vec3{47, 0, 0});
        TestLevel world(w);
        Recorder* walker = world.AddBall({2.4f, 0.51f, 0}, 0.5f, 1.0f);
        walker->SetGroundMovement(1);
        walker->extras->groundMovement->stepUp = 0.5f;
        walker->extras->groundMovement->stepDown = 0.5f;
        walker->extras->groundMovement->stepLength = 1.5f;
        world.Move(walker, {0.5f, 0, 0});
        EXPECT_NEAR(walker->position.x, 3.9f, kEps) << c.name;
        EXPECT_NEAR(walker->position.y, c.expectY, kEps) << c.name;
    }
}

// A walker held into a wall too high to step keeps to the wall: head on it
// stays still there, aslant it slides along at the move's own pace; never
// thrown a step length off it or along it.
TEST(ActorMovement, AWalkerHeldIntoAHighWallKeepsToIt)
{
    struct Case {
        const char* name;
        Vec3 move;
    };
    const Case cases[] = {{"HeadOn", {0.1f, 0, 0}}, {"Aslant", {0.1f, 0, 0.05f}}};
    for (const Case& c : cases) {
        StaticGeometryWriter w;
        AddFloor(w, 0.0f, 50.0f);
        AddWallX(w, 5.0f, true, 10.0f, 50.0f);
        TestLevel world(w);
        Recorder* walker = world.AddBall({0, 0.51f, 0}, 0.5f, 1.0f);
        walker->SetGroundMovement(1);
        walker->extras->groundMovement->stepUp = 0.5f;
        walker->extras->groundMovement->stepDown = 0.4f;
        // Up to the wall (x 4.5 at the ball's radius), then held into it.
        for (int i = 0; i < 50; ++i)
            world.Move(walker, c.move);
        for (int i = 0; i < 20; ++i) {
            const Vec3 was = walker->position;
            world.Move(walker, c.move);
            EXPECT_NEAR(walker->position.x, 4.5f, kEps) << c.name << " move " << i;
            EXPECT_NEAR(walker->position.y, 0.51f, kEps) << c.name << " move " << i;
            EXPECT_NEAR(walker->position.z - was.z, c.move.z, kEps) << c.name << " move " << i;
        }
    }
}

TEST(ActorMovement, RotationWithCollision)
{
    TestLevel world(Corner());
    // A long box whose end swings into the wall at x = 5.
    Recorder* bar = world.AddBall({3, 2, 0}, 0.5f, 0.0f);
    bar->collisionShapes->DeleteAll();
    bar->collisionShapes->AddSphereAt(0.5f, Vec3{0, 0, 1.5f});
    bar->RecomputeShapes();
    bar->stateFlags |= Actor::kStateMayRotate;
    // A quarter turn about y would carry the end to x = 4.5 + 0.5.
    EXPECT_FALSE(bar->RotateWithCollision(Vec3{0, 1.5707964f, 0}));
    Vec3 angles = bar->orientation.PeekEulerAngles();
    EXPECT_GT(angles.y, 0.0f);
    EXPECT_LT(angles.y, 1.5707964f);

    // Touching the wall with its end and turning into it: blocked at the
    // start, the orientation stays as it was.
    Recorder* touching = world.AddBall({3, 2, -1.5f}, 0.5f, 0.0f);
    touching->collisionShapes->DeleteAll();
    touching->collisionShapes->AddSphereAt(0.5f, Vec3{1.5f, 0, 1.5f});  // its centre at x = 4.5
    touching->RecomputeShapes();
    touching->stateFlags |= Actor::kStateMayRotate;
    EXPECT_FALSE(touching->RotateWithCollision(Vec3{0, 0.5f, 0}));
    EXPECT_EQ(touching->orientation.PeekEulerAngles().y, 0.0f);

    // With free rotation (spheres at the origin) nothing is tested.
    Recorder* ball = world.AddBall({4.4f, 2, 0}, 0.5f, 0.0f);
    ball->stateFlags |= Actor::kStateMayRotate;
    ball->behaviourFlags |= Actor::kBehaviourFreeRotation;
    EXPECT_TRUE(ball->RotateWithCollision(Vec3{0, 1.0f, 0}));
    EXPECT_NEAR(ball->orientation.PeekEulerAngles().y, 1.0f, 1e-5f);

    // Without flag 0x8000 the actor does not turn.
    Recorder* fixed = world.AddBall({-3, 2, 0}, 0.5f, 0.0f);
    fixed->stateFlags &= ~Actor::kStateMayRotate;
    EXPECT_TRUE(fixed->RotateWithCollision(Vec3{0, 1.0f, 0}));
    EXPECT_EQ(fixed->orientation.PeekEulerAngles().y, 0.0f);

    // A non-collidable actor's quaternion is turned by the delta as it is,
    // without normalising (a collidable one's result is normalised).
    for (bool collidable : {false, true}) {
        Recorder* loose = world.AddBall({-3, 2, -3}, 0.5f, 0.0f);
        loose->stateFlags |= Actor::kStateMayRotate;
        loose->behaviourFlags &= ~Actor::kBehaviourFreeRotation;
        loose->SetCollidable(collidable);
        loose->SetRotationQuat(Quaternion{0.0f, 0.0f, 0.0f, 2.0f});
        EXPECT_TRUE(loose->RotateWithCollision(Vec3{0, 1.0f, 0}));
        const Quaternion& q = loose->orientation.rotation;
        float length = collidable ? 1.0f : 2.0f;
        EXPECT_NEAR(q.y, length * std::sin(0.5f), 1e-3f) << collidable;
        EXPECT_NEAR(q.w, length * std::cos(0.5f), 1e-3f) << collidable;
    }
}

TEST(ActorMovement, FreeRotationAddsTheAnglesAndTurnsTheRiders)
{
    TestLevel world(Corner());
    const float pi = 3.14159265f;
    // Free rotation with a quaternion: the angles grow, each wrapped.
    Recorder* ball = world.AddBall({0, 2, 0}, 0.5f, 0.0f);
    ball->stateFlags |= Actor::kStateMayRotate;
    ball->behaviourFlags |= Actor::kBehaviourFreeRotation;
    Quaternion q;
    QuatFromEuler(q, Vec3{0, 0.5f, 0});
    ball->SetRotationQuat(q);
    EXPECT_TRUE(ball->RotateWithCollision(Vec3{0.3f, -1.0f, 0}));
    EXPECT_EQ(ball->orientation.quaternionValid, 0u);
    ExpectNear(ball->orientation.euler, {0.3f, 2 * pi - 0.5f, 0}, 1e-3f, "angles added");

    // The riders turn by the angle the direction (10, 0, 10) turns through,
    // signed by the cross product: a quarter pitch turns it by 60 degrees.
    Recorder* carrier = world.AddBall({-2, 2, -2}, 0.5f, 0.0f, 4, 2);
    carrier->stateFlags |= Actor::kStateMayRotate;
    carrier->behaviourFlags |= Actor::kBehaviourFreeRotation;
    Recorder* rider = world.AddBall({-2, 3.2f, -2}, 0.5f, 1.0f);
    rider->SetRideTarget(carrier);
    carrier->RotateWithCollision(Vec3{pi / 2, 0, 0});
    EXPECT_NEAR(rider->orientation.PeekEulerAngles().y, pi / 3, 1e-3f);
    EXPECT_NEAR((rider->position - carrier->position).Length(), 1.2f, kEps);

    // A rider the turn carries into a wall keeps only the rest of that
    // carry as its motion request.
    Recorder* spinner = world.AddBall({3.5f, 2, 0}, 0.5f, 0.0f, 4, 2);
    spinner->stateFlags |= Actor::kStateMayRotate;
    spinner->behaviourFlags |= Actor::kBehaviourFreeRotation;
    Recorder* blocked = world.AddBall({2.2f, 2, 0}, 0.5f, 1.0f);
    blocked->SetRideTarget(spinner);
    blocked->motionRequest = Vec3{0, 0, 7};
    spinner->RotateWithCollision(Vec3{0, pi, 0});
    EXPECT_NEAR(blocked->position.x, 4.5f, kEps);
    EXPECT_NEAR(blocked->motionRequest.Length(), 0.3f, kEps);
}

TEST(ActorMovement, MoveAndRotationRequests)
{
    TestLevel world(Corner());
    Recorder* ball = world.AddBall({0, 2, 0}, 0.5f, 1.0f);
    ball->RequestMoveTo({3, 2, 0});
    ExpectNear(ball->motionRequest, {3, 0, 0}, 1e-5f, "collidable: requested");
    ball->motionRequest = Vec3{0, 0, 0};
    ball->SetCollidable(false);
    ball->RequestMoveTo({3, 2, 0});
    ExpectNear(ball->position, {3, 2, 0}, 1e-5f, "not collidable: placed");
    ball->Hold(-1.0f);
    ball->RequestMoveTo({0, 2, 0});
    ExpectNear(ball->position, {3, 2, 0}, 1e-5f, "held: ignored");
}
