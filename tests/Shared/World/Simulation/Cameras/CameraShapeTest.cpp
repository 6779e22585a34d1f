// The camera shapes: the circle around its actor on the player's side, the
// vector offset from the player, and the keys they read.
#include "Shared/World/Simulation/Cameras/CameraCircle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Math/FloatMath.h"
#include "Shared/World/Simulation/Cameras/CameraTestSupport.h"
#include "Shared/World/Simulation/Cameras/CameraPath.h"
#include "Shared/World/Simulation/Cameras/CameraVector.h"
#include "tools/PropertyNode.h"

using CameraTest::CameraHost;
using CameraTest::CountingTargetCamera;
using CameraTest::Near;
using Tools::PropertyNode;
using WorldTest::EntryReader;
using WorldTest::Form;

namespace CameraTests {

// Serves both as an angle in radians and as the circle's top speed in radians a second.
constexpr float kQuarterTurn = 1.5707963f;

// Each test starts with the player at (10, 1, 0) as the camera's target. The shapes find the
// player through that target, so moving hero moves their goal.
class CameraShapes : public ::testing::Test {
protected:
    CameraShapes()
    {
        hero = host.Add(new Actor("hero", "", ""), Vec3{10, 1, 0});
        camera = host.AddCamera(new CountingTargetCamera(), Vec3{0, 5, 20}, Vec3{0, 0, 0}, 1.0f);
        camera->SetTarget(hero, false);
    }
    // A circle of radius 5 around the origin.
    CameraCircle* MakeCircle()
    {
        CameraCircle* circle = new CameraCircle("ring", "CameraCircle", "");
        // The radius is half the x scale: 10 gives 5.
        circle->SetScale(10.0f, 1.0f, 1.0f);
        circle->TimeToReachMaxStrength = 0.0f;
        // The circle's own height of 3 matters only when CameraYLocked is set; otherwise the point
        // takes its height from the player.
        return host.Add(circle, Vec3{0, 3, 0});
    }
    CameraHost host;
    Actor* hero = nullptr;
    CountingTargetCamera* camera = nullptr;
};

TEST_F(CameraShapes, ACircleTurnedOnStartsOnThePlayersSide)
{
    CameraCircle* circle = MakeCircle();
    EXPECT_EQ(circle->updateOrder, 126);
    EXPECT_TRUE(circle->attractorFlags & CameraAttractorBase::kResetOnTurnOff);
    circle->PlayerVerticalDifference = 2.0f;
    circle->TurnOn();
    // The player stands along +x from the centre, so the nearest point is 5 out on x, at height 1
    // + 2 = 3.
    EXPECT_TRUE(Near(circle->currentPoint, Vec3{5, 3, 0}, 1e-3f)); // the player's height + 2
    circle->Update(1.0f / 60.0f);
    ASSERT_EQ(camera->GetPositionTargetCount(), 1u);
    EXPECT_EQ(camera->GetPositionTarget(0).type, 3);
    EXPECT_STREQ(camera->GetPositionTarget(0).name, "Circle");
    // The circle's update only hands the camera a target; the camera moves in its own update. At
    // full strength it arrives at once.
    camera->Update(1.0f / 60.0f);
    EXPECT_TRUE(Near(camera->position, Vec3{5, 3, 0}, 1e-3f));

    // Locked, the point keeps the circle's height of 3; following the player it would be 40 + 2 =
    // 42. The zero time step leaves no room for turning.
    circle->CameraYLocked = 1;
    hero->SetPosition(Vec3{10, 40, 0});
    EXPECT_EQ(circle->ComputeCirclePoint(0.0f).y, 3.0f);
}

TEST_F(CameraShapes, TheCircleTravelsAQuarterTurnASecondAndSlowsNearThePlayer)
{
    CameraCircle* circle = MakeCircle();
    circle->TurnOn();
    float start = circle->AngleOf(circle->currentPoint);
    // Either way round is equally short, so the check below takes the size of the turn and not its
    // sign. Half a second at full speed gives 45 degrees.
    hero->SetPosition(Vec3{-10, 1, 0}); // half a turn away
    circle->ComputeCirclePoint(0.5f);
    EXPECT_NEAR(std::fabs(WrapAnglePi(circle->AngleOf(circle->currentPoint) - start)), kQuarterTurn * 0.5f, 1e-3f);
    // Measured from height 1, the player's own, since PlayerVerticalDifference is left at 0 here.
    EXPECT_NEAR((circle->currentPoint - Vec3{0, 1, 0}).Length(), 5.0f, 1e-3f);

    // Within 15 degrees it eases: ten degrees away it moves slower than a
    // quarter turn a second, and it never passes the goal.
    float goal = circle->AngleOf(Vec3{-10, 1, 0});
    // Inside the 15 degree easing zone. The differences are wrapped so that a jump between -pi and
    // pi is not taken for a full turn.
    float tenDegrees = 0.17453292f;
    circle->currentPoint = circle->CirclePoint(goal - tenDegrees);
    circle->ComputeCirclePoint(0.01f);
    float moved = WrapAnglePi(circle->AngleOf(circle->currentPoint) - (goal - tenDegrees));
    EXPECT_GT(moved, 0.0f);
    EXPECT_LT(moved, kQuarterTurn * 0.01f);
    // Ten seconds at full speed would be two and a half turns, so a step this long must be cut off
    // at the goal.
    circle->ComputeCirclePoint(10.0f);
    EXPECT_NEAR(WrapAnglePi(circle->AngleOf(circle->currentPoint) - goal), 0.0f, 1e-4f);

    // With cinematic priority it jumps and snaps the camera.
    circle->CinematicPriority = 1;
    // The new goal is a quarter turn away. At the usual speed 1/60 s would cover only 1.5 degrees,
    // so arriving in one call proves the jump.
    hero->SetPosition(Vec3{0, 1, 10});
    circle->ComputeCirclePoint(1.0f / 60.0f);
    EXPECT_TRUE(Near(circle->currentPoint, Vec3{0, 1, 5}, 1e-3f));
    EXPECT_TRUE(camera->cameraFlags & ::BlendedCamera::kSnapPosition);
}

TEST_F(CameraShapes, ALookAtCircleTurnsTheCamera)
{
    CameraCircle* circle = MakeCircle();
    circle->AffectsTarget = 1;
    // With no horizontal offset there is no player-offset point, which is why no position target
    // is expected below. The half-strength test leaves the offset at its default and gets one.
    circle->PlayerCameraHorzOffset = 0.0f;
    circle->TurnOn();
    circle->Update(1.0f / 60.0f);
    ASSERT_EQ(camera->GetLookAtTargetCount(), 1u);
    EXPECT_EQ(camera->GetLookAtTarget(0).type, 2);
    EXPECT_EQ(camera->GetPositionTargetCount(), 0u);
    // Full strength damps the lower look-at type by 1 - 1 = 0.
    EXPECT_EQ(camera->lookAtScale1, 0.0f);
}

// At half strength, by AffectsTarget and CinematicPriority: the circle's
// look-at and player-offset targets keep type 2 (no cinematic raise), its
// position target rises to 4; each damps the lower types by 1 - w.
TEST_F(CameraShapes, TheCirclesTargetsAndDampingAtHalfStrength)
{
    struct Case {
        int32_t affectsTarget;
        int32_t cinematic;
        size_t lookAts;
        int32_t positionType;
        // The factors expected to be left on the camera's lower target types; 1 means untouched.
        float lookAt1, position1, position2, position3;
    };
    // In the second row the position target rises to type 4, so position types 1 to 3 all drop to
    // 1 - 0.5 = 0.5 while the look-at side stays at 1. In the last two rows both targets are type
    // 2, so only type 1 is damped on each side.
    const Case cases[] = {
        {0, 0, 0, 3, 1.0f, 0.5f, 0.5f, 1.0f},
        {0, 1, 0, 4, 1.0f, 0.5f, 0.5f, 0.5f},
        {1, 0, 1, 2, 0.5f, 0.5f, 1.0f, 1.0f},
        {1, 1, 1, 2, 0.5f, 0.5f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        // A fresh rig for each case, so that targets and damping from one case can't carry over
        // into the next.
        CameraHost rig;
        Actor* player = rig.Add(new Actor("hero", "", ""), Vec3{10, 1, 0});
        CountingTargetCamera* view = rig.AddCamera(new CountingTargetCamera(), Vec3{0, 5, 20}, Vec3{0, 0, 0});
        view->SetTarget(player, false);
        CameraCircle* circle = new CameraCircle("ring", "CameraCircle", "");
        circle->SetScale(10.0f, 1.0f, 1.0f);
        circle->TimeToReachMaxStrength = 0.0f;
        circle->MaxStrength = 0.5f;
        circle->AffectsTarget = c.affectsTarget;
        circle->CinematicPriority = c.cinematic;
        rig.Add(circle, Vec3{0, 3, 0});
        circle->TurnOn();
        circle->Update(1.0f / 60.0f);
        // Labels a failure with the two switches: "01" is AffectsTarget 0 with CinematicPriority
        // 1.
        const std::string what = std::to_string(c.affectsTarget) + std::to_string(c.cinematic);
        ASSERT_EQ(view->GetLookAtTargetCount(), c.lookAts) << what;
        if (c.lookAts) {
            EXPECT_EQ(view->GetLookAtTarget(0).type, 2) << what;
            // Exact comparison works because 0.5 and 1 have exact float values.
            EXPECT_EQ(view->GetLookAtTarget(0).weight, 0.5f) << what;
            EXPECT_STREQ(view->GetLookAtTarget(0).name, "Circle") << what;
        }
        ASSERT_EQ(view->GetPositionTargetCount(), 1u) << what; // with AffectsTarget: the player-offset point
        EXPECT_EQ(view->GetPositionTarget(0).type, c.positionType) << what;
        EXPECT_EQ(view->GetPositionTarget(0).weight, 0.5f) << what;
        EXPECT_STREQ(view->GetPositionTarget(0).name, "Circle") << what;
        EXPECT_EQ(view->lookAtScale1, c.lookAt1) << what;
        EXPECT_EQ(view->positionScale1, c.position1) << what;
        EXPECT_EQ(view->positionScale2, c.position2) << what;
        EXPECT_EQ(view->positionScale3, c.position3) << what;
        EXPECT_TRUE(view->cameraFlags & ::BlendedCamera::kNoCollision) << what;
    }
}

// Without a target camera's target the circle point stays where it is.
TEST_F(CameraShapes, WithoutATargetTheCirclePointStays)
{
    CameraCircle* circle = MakeCircle();
    circle->TurnOn();
    Vec3 before = circle->currentPoint;
    camera->SetTarget(nullptr, false);
    hero->SetPosition(Vec3{-10, 1, 0});
    // A full second would otherwise carry the point a quarter turn round. The zero tolerance
    // demands that it doesn't move at all.
    EXPECT_TRUE(Near(circle->ComputeCirclePoint(1.0f), before, 0.0f));
    EXPECT_TRUE(Near(circle->currentPoint, before, 0.0f));
}

// Each shape asks for the target camera's reset on turning off exactly when
// it moves the camera (AffectsTarget 0).
TEST_F(CameraShapes, ShapesThatMoveTheCameraResetItWhenTurnedOff)
{
    for (int32_t affects : {0, 1}) {
        CameraAttractorBase* shapes[] = {
            new CameraCircle("ring", "CameraCircle", ""),
            new CameraPath("ride", "CameraPath", ""),
            new CameraVector("arm", "CameraVector", ""),
        };
        for (CameraAttractorBase* shape : shapes) {
            // Must come before Add, the step by which the reset flag has to agree with
            // AffectsTarget.
            shape->AffectsTarget = affects;
            host.Add(shape);
            // The mask result is compared with 1, so this also relies on kResetOnTurnOff being the
            // lowest bit.
            EXPECT_EQ(shape->attractorFlags & CameraAttractorBase::kResetOnTurnOff, affects ? 0u : 1u)
                << shape->GetTypeKey() << " " << affects;
        }
    }
}

// These shapes never join a level, so the values are those the constructors leave.
TEST_F(CameraShapes, FreshShapesHoldTheirDefaults)
{
    CameraCircle circle("ring", "CameraCircle", "");
    EXPECT_EQ(circle.CameraYLocked, 0);
    EXPECT_EQ(circle.PlayerVerticalDifference, 0.0f);
    CameraPath ride("ride", "CameraPath", "");
    EXPECT_EQ(ride.Behavior, 0);
    EXPECT_EQ(ride.path, nullptr);
    CameraVector vector("arm", "CameraVector", "");
    EXPECT_TRUE(Near(vector.offset, Vec3{0, 0, -5}, 0.0f));
    EXPECT_EQ(vector.WorldRelative, 1);
}

TEST_F(CameraShapes, AVectorHoldsTheCameraAtItsOffsetFromThePlayer)
{
    CameraVector* vector = new CameraVector("arm", "CameraVector", "");
    // Rotation is set before Add, because the offset is worked out from it there and replaces the
    // default of (0, 0, -5).
    vector->SetRotationEuler(Vec3{0, kQuarterTurn, 0});
    vector->TimeToReachMaxStrength = 0.0f;
    host.Add(vector, Vec3{0, 0, 0});
    Vec3 expected;
    // The offset is the actor's local -z direction turned into the world, of length 1 at the
    // unscaled size. After a quarter turn about y it lies almost wholly along x.
    vector->LocalToWorldDirection(expected, Vec3{0, 0, -1});
    EXPECT_TRUE(Near(vector->offset, expected, 0.0f));
    EXPECT_GT(std::fabs(vector->offset.x), 0.99f);
    vector->TurnOn();
    vector->Update(1.0f / 60.0f);
    EXPECT_TRUE(Near(vector->position, hero->position + vector->offset));
    ASSERT_EQ(camera->GetPositionTargetCount(), 1u);
    EXPECT_EQ(camera->GetPositionTarget(0).type, 2);
    EXPECT_STREQ(camera->GetPositionTarget(0).name, "Vector");
    EXPECT_EQ(camera->positionScale1, 0.0f);
}

TEST_F(CameraShapes, AnOrbitingVectorTurnsSlowlyTowardThePlayersHeading)
{
    CameraVector* vector = new CameraVector("arm", "CameraVector", "");
    vector->WorldRelative = 0;
    vector->TimeToReachMaxStrength = 0.0f;
    vector->SetScale(1.0f, 1.0f, 6.0f);
    host.Add(vector, Vec3{0, 0, 0});
    // Set after Add, which would otherwise overwrite it with the offset derived from rotation and
    // scale.
    vector->offset = Vec3{0, 2, 6};
    vector->TurnOn();
    // The look-at point is the origin; the actor sits 6 away along +x.
    vector->SetPosition(Vec3{6, 0, 0});
    vector->Update(1.0f / 60.0f);
    Vec3 p = vector->position;
    float turned = ATan2(p.x, p.z);
    // The bearing starts a quarter turn from the offset's bearing of 0 and closes 0.5 percent of
    // the gap in one update, from 1.5708 to about 1.5629. That step of 0.0079 is well above the
    // tolerance, so standing still would fail.
    EXPECT_NEAR(turned, kQuarterTurn - 0.005f * kQuarterTurn, 1e-3f);
    EXPECT_NEAR(std::sqrt(p.x * p.x + p.z * p.z), 6.0f, 1e-3f);
    // The height is the look-at point's 0 plus the offset's 2.
    EXPECT_EQ(p.y, 2.0f);

    // On the look-at point itself there is no direction: it stays, no NaN.
    vector->SetPosition(Vec3{0, 0, 0});
    vector->Update(1.0f / 60.0f);
    // Even the offset's height of 2 is not applied here; the whole position is left alone.
    EXPECT_TRUE(Near(vector->position, Vec3{0, 0, 0}, 0.0f));
}

class ShapeKeys : public ::testing::TestWithParam<Form> {};

// MaxStrength belongs to the attractor settings rather than the circle's own, so reading it
// through the circle checks that both sets of keys are accepted.
TEST_P(ShapeKeys, TheShapesReadTheirKeysAndTheAttractors)
{
    CameraHost host;
    CameraCircle circle("ring", "CameraCircle", "");
    const std::vector<PropertyNode> nodes = {
        PropertyNode::Float("PlayerVerticalDifference", 1.5f),
        PropertyNode::Int("CameraYLocked", 1),
        PropertyNode::Float("MaxStrength", 0.5f),
    };
    EntryReader entries(GetParam(), nodes);
    for (size_t i = 0; i < nodes.size(); ++i) {
        EXPECT_TRUE(circle.ReadProperty(entries.Reader())) << i;
        // ReadProperty handles the current entry only; the caller has to step on to the next.
        entries.Reader().Next();
    }
    EXPECT_EQ(circle.PlayerVerticalDifference, 1.5f);
    EXPECT_EQ(circle.CameraYLocked, 1);
    EXPECT_EQ(circle.MaxStrength, 0.5f);

    CameraVector vector("arm", "CameraVector", "");
    // WorldRelative defaults to 1, so 0 is the value that shows the key was read.
    EntryReader vectorEntries(GetParam(), {PropertyNode::Int("WorldRelative", 0)});
    EXPECT_TRUE(vector.ReadProperty(vectorEntries.Reader()));
    EXPECT_EQ(vector.WorldRelative, 0);
}

// The path tests use the same prefix; the suite name keeps the full test names apart.
INSTANTIATE_TEST_SUITE_P(CameraShapes, ShapeKeys, ::testing::Values(Form::Text, Form::Binary));

} // namespace CameraTests
