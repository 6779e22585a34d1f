// The blended camera: its eased values and easing helpers, the weighted
// centres, the approach steps, snaps, look smoothing, field of view, roll
// and the projection of points onto its view.
#include "Shared/World/Simulation/Cameras/BlendedCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Engine/Core/Math/FloatMath.h"
#include "Shared/World/Simulation/Cameras/CameraEasing.h"
#include "Shared/World/Simulation/Cameras/CameraTestSupport.h"
#include "Shared/World/Simulation/Cameras/TimedEase.h"

using CameraTest::CameraHost;
using CameraTest::Near;

namespace CameraTests {

// The fixture has the same name as the class under test, so the tests have to write
// ::BlendedCamera when they mean the camera.
class BlendedCamera : public ::testing::Test {
protected:
    // At (0, 0, 10) looking at the origin, blend rate 0.5.
    ::BlendedCamera* MakeCamera(float rate = 0.5f)
    {
        return host.AddCamera(new ::BlendedCamera(), Vec3{0.0f, 0.0f, 10.0f}, Vec3{0.0f, 0.0f, 0.0f}, rate);
    }
    CameraHost host;
};

// Radians in one degree, pi / 180.
constexpr float kDegrees = 0.017453292f;

TEST_F(BlendedCamera, TimedEaseStartsAtOnceWithNoTimeAndRefusesANegativeOne)
{
    TimedEase ease;
    // With a duration of 0 the value is at its end before any update, and later updates leave it
    // there.
    EXPECT_TRUE(ease.Start(2.0f, 7.0f, 0.0f));
    EXPECT_EQ(ease.current, 7.0f);
    EXPECT_EQ(ease.Update(0.5f), 7.0f);

    // A refused start changes nothing: the 2 and 7 of the earlier call are still in place.
    EXPECT_FALSE(ease.Start(0.0f, 1.0f, -1.0f));
    EXPECT_EQ(ease.from, 2.0f);
    EXPECT_EQ(ease.to, 7.0f);
    EXPECT_EQ(ease.current, 7.0f);

    ASSERT_TRUE(ease.Start(0.0f, 10.0f, 2.0f));
    EXPECT_EQ(ease.current, 0.0f);
    // The curve is from + (to - from) * (1 - cos(pi * elapsed / duration)) / 2. Half a second of
    // two is a quarter of the way, which gives about 1.46 instead of the 2.5 of a straight line.
    EXPECT_NEAR(ease.Update(0.5f), 10.0f * (1.0f - std::cos(3.14159265f * 0.25f)) / 2.0f, 1e-4f);
    EXPECT_NEAR(ease.Update(0.5f), 5.0f, 1e-4f);
    EXPECT_EQ(ease.Update(5.0f), 10.0f); // lands on the end, elapsed never past it
    EXPECT_EQ(ease.elapsed, 2.0f);
    EXPECT_FALSE(ease.HasTimeLeft());
}

TEST_F(BlendedCamera, EasingHelpers)
{
    Vec3 out;
    // Each step covers the given fraction of what is left: 0 to 5, then 5 to 7.5.
    ApproachVector(&out, Vec3{0, 0, 0}, Vec3{10, 0, 0}, 0.5f, 2);
    EXPECT_FLOAT_EQ(out.x, 7.5f);
    ApproachVector(&out, Vec3{0, 0, 0}, Vec3{10, 0, 0}, 0.5f, 0); // raised to one step
    EXPECT_FLOAT_EQ(out.x, 5.0f);
    // Rate 0 returns the start however many steps are asked for, and rate 1 returns the end in one
    // step.
    ApproachVector(&out, Vec3{1, 2, 3}, Vec3{10, 0, 0}, 0.0f, 9);
    EXPECT_TRUE(Near(out, Vec3{1, 2, 3}, 0.0f));
    ApproachVector(&out, Vec3{1, 2, 3}, Vec3{10, 0, 0}, 1.0f, 1);
    EXPECT_TRUE(Near(out, Vec3{10, 0, 0}, 0.0f));

    float value = 0.0f;
    ApproachFloat(0.0f, 10.0f, &value, 0.5f, 2);
    EXPECT_FLOAT_EQ(value, 7.5f);
    ApproachFloat(9.9995f, 10.0f, &value, 0.1f, 1); // within 0.001: lands
    EXPECT_EQ(value, 10.0f);
    // A negative step count is also raised to one: a tenth of the way from 0 to 10 is 1.
    ApproachFloat(0.0f, 10.0f, &value, 0.1f, -3);
    EXPECT_FLOAT_EQ(value, 1.0f);

    // A last argument of 0 gives the end value instead of dividing by zero, and a negative third
    // argument gives it too instead of taking the root of a negative number.
    EXPECT_EQ(CosineEaseSqrt(1.0f, 3.0f, 0.5f, 0.0f), 3.0f);
    EXPECT_EQ(CosineEaseSqrt(1.0f, 3.0f, -2.0f, 1.0f), 3.0f);
    EXPECT_NEAR(CosineEaseSqrt(0.0f, 2.0f, 0.25f, 1.0f), 1.0f, 1e-5f); // sqrt(0.25) is half way
    // The line through (0, 0.003) and (4, 0.05), read at 2: 0.003 + 0.047 * 0.5 = 0.0265.
    EXPECT_FLOAT_EQ(LinearRemap(0.0f, 0.003f, 4.0f, 0.05f, 2.0f), 0.0265f);

    Vec3 halved{2, 4, -6};
    DivideBy(halved, 2.0f);
    EXPECT_TRUE(Near(halved, Vec3{1, 2, -3}, 0.0f));
    float clamped = 0.5f;
    SetClamped01(clamped, 1.5f);
    EXPECT_EQ(clamped, 1.0f);
    SetClamped01(clamped, -0.5f);
    EXPECT_EQ(clamped, 0.0f);
    SetClamped01(clamped, 0.25f);
    EXPECT_EQ(clamped, 0.25f);

    // 0.034 seconds hold two whole sixtieths and 0.01 holds none. The approach helpers raise that
    // 0 to one step, so a short frame still moves the camera.
    EXPECT_EQ(CameraStepCount(0.034f), 2);
    EXPECT_EQ(CameraStepCount(0.01f), 0);
}

TEST_F(BlendedCamera, InitialisationPlacesItAndUpdatesItLast)
{
    ::BlendedCamera* camera = host.Add(new ::BlendedCamera());
    EXPECT_EQ(camera->updateOrder, 127);
    EXPECT_EQ(camera->stateFlags & 0x803Cu, 0u);
    EXPECT_TRUE(Near(camera->lookAt, Vec3{0, 0, 0}, 0.0f));
    // The blend rate is itself an eased value: it starts at 0.01 and takes 2 seconds to reach its
    // end.
    EXPECT_EQ(camera->positionBlendRate.from, 0.01f);
    EXPECT_EQ(camera->positionBlendRate.duration, 2.0f);
    EXPECT_FLOAT_EQ(camera->defaultFieldOfView, 75.0f * kDegrees);
    EXPECT_EQ(std::string(camera->GetName()), "BlendedCamera");
}

TEST_F(BlendedCamera, WeightedCentres)
{
    struct Target {
        Vec3 at;
        float weight;
        int32_t type;
    };
    // One frame's targets with the centre they should produce. The limit applies to type 1 alone.
    struct Case {
        const char* what;
        std::vector<Target> targets;
        float limitType1; // position scale of type 1 this frame
        Vec3 expected; // with blend rate 1, the camera lands on it
    };
    // The centre is the weighted sum divided by the total weight: two weights of 0.25 on (4, 0, 0)
    // and (0, 8, 0) sum to (1, 2, 0), and dividing by 0.5 gives (2, 4, 0). A total of 0 leaves the
    // camera where it is, except that a lone target counts even with weight 0.
    const Case cases[] = {
        {"no target stays", {}, 1.0f, Vec3{0, 0, 10}},
        {"a single weight-0 target still pulls", {{Vec3{4, 0, 0}, 0.0f, 1}}, 1.0f, Vec3{4, 0, 0}},
        {"weights 0 and 1: only the 1 counts", {{Vec3{4, 0, 0}, 0.0f, 1}, {Vec3{0, 8, 0}, 1.0f, 1}}, 1.0f,
            Vec3{0, 8, 0}},
        {"two half weights: the centroid", {{Vec3{4, 0, 0}, 0.5f, 1}, {Vec3{0, 8, 0}, 0.5f, 1}}, 1.0f, Vec3{2, 4, 0}},
        {"small weights stay near the mean", {{Vec3{4, 0, 0}, 0.25f, 1}, {Vec3{0, 8, 0}, 0.0f + 0.25f, 1}}, 1.0f,
            Vec3{2, 4, 0}},
        {"all weights 0: stays (no NaN)", {{Vec3{4, 0, 0}, 0.0f, 1}, {Vec3{0, 8, 0}, 0.0f, 2}}, 1.0f, Vec3{0, 0, 10}},
        {"a damped type drops out", {{Vec3{4, 0, 0}, 1.0f, 1}, {Vec3{0, 8, 0}, 1.0f, 3}}, 0.0f, Vec3{0, 8, 0}},
        {"damped to nothing: stays", {{Vec3{4, 0, 0}, 1.0f, 1}, {Vec3{0, 8, 0}, 1.0f, 1}}, 0.0f, Vec3{0, 0, 10}},
        {"type 4 is never scaled", {{Vec3{4, 0, 0}, 1.0f, 4}, {Vec3{0, 8, 0}, 1.0f, 1}}, 0.0f, Vec3{4, 0, 0}},
    };
    for (const Case& c : cases) {
        // A new host for each case, so each camera starts from (0, 0, 10) again.
        CameraHost host2;
        ::BlendedCamera* camera = host2.AddCamera(new ::BlendedCamera(), Vec3{0, 0, 10}, Vec3{0, 0, 0}, 1.0f);
        for (const Target& t : c.targets)
            camera->AddPositionTarget(t.at, t.weight, t.type, "case");
        camera->LimitPositionWeightScale(1, c.limitType1);
        camera->Update(1.0f / 60.0f);
        EXPECT_TRUE(Near(camera->position, c.expected)) << c.what;
        // An update uses up the targets and puts the scale back to 1, so both have to be supplied
        // again each frame.
        EXPECT_EQ(camera->GetPositionTargetCount(), 0u) << c.what;
        EXPECT_EQ(camera->positionScale1, 1.0f) << c.what;
    }
}

TEST_F(BlendedCamera, ScalesAreOnlyLoweredAndLookAtScalesMultiply)
{
    ::BlendedCamera* camera = MakeCamera();
    // The smaller limit wins whatever the order: 0.8 after 0.5 changes nothing. Type 4 has no
    // scale to lower, so the limit of 0 leaves the 0.5 of type 2 alone.
    camera->LimitPositionWeightScale(2, 0.5f);
    camera->LimitPositionWeightScale(2, 0.8f);
    camera->LimitPositionWeightScale(4, 0.0f);
    EXPECT_EQ(camera->positionScale2, 0.5f);
    // Unlike the position limits, these factors accumulate: 0.5 * 0.5 = 0.25. The call for type 3
    // leaves the scale of type 2 at 1.
    camera->ScaleLookAtWeight(1, 0.5f);
    camera->ScaleLookAtWeight(1, 0.5f);
    camera->ScaleLookAtWeight(3, 0.0f);
    EXPECT_EQ(camera->lookAtScale1, 0.25f);
    EXPECT_EQ(camera->lookAtScale2, 1.0f);
}

TEST_F(BlendedCamera, ApproachStepsFollowTheFrameTime)
{
    struct Case {
        float rate;
        float dt;
        float expectedX;
    };
    // At rate 0.5 one step goes from 0 to 5 and two steps go to 7.5. The 0.01 second frame has no
    // whole step but still gets one.
    const Case cases[] = {
        {0.5f, 1.0f / 60.0f, 5.0f},
        {0.5f, 0.01f, 5.0f},
        {0.5f, 0.034f, 7.5f},
        {1.0f, 0.01f, 10.0f},
        {0.0f, 0.05f, 0.0f},
    };
    for (const Case& c : cases) {
        CameraHost host2;
        ::BlendedCamera* camera = host2.AddCamera(new ::BlendedCamera(), Vec3{0, 0, 0}, Vec3{0, 0, -5}, c.rate);
        camera->AddPositionTarget(Vec3{10, 0, 0}, 1.0f, 1, nullptr);
        camera->Update(c.dt);
        EXPECT_FLOAT_EQ(camera->position.x, c.expectedX) << c.rate << " " << c.dt;
    }
}

TEST_F(BlendedCamera, ASnapLandsExactlyForOneFrame)
{
    ::BlendedCamera* camera = MakeCamera(0.1f);
    // Blending at rate 0.1 would barely move the camera, so landing exactly on the target shows
    // that the snap bypasses the rate. The low weight does not matter either.
    camera->AddPositionTarget(Vec3{3.3f, 1.7f, -2.9f}, 0.2f, 1, "snap");
    camera->cameraFlags |= ::BlendedCamera::kSnapPosition;
    camera->Update(1.0f / 60.0f);
    EXPECT_EQ(camera->position.x, 3.3f);
    EXPECT_EQ(camera->position.y, 1.7f);
    EXPECT_EQ(camera->position.z, -2.9f);
    // The update clears the snap flag, so the next frame blends again.
    EXPECT_EQ(camera->cameraFlags, 0u);

    camera->AddPositionTarget(Vec3{13.3f, 1.7f, -2.9f}, 1.0f, 1, "blend");
    camera->Update(1.0f / 60.0f);
    // One step of a tenth of the way from 3.3 to 13.3 gives 4.3.
    EXPECT_FLOAT_EQ(camera->position.x, 4.3f);
}

TEST_F(BlendedCamera, LookAtFollowsHeightAtOnceAndLagsSideways)
{
    ::BlendedCamera* camera = MakeCamera();
    // The height is taken over in a single frame while x is smoothed. The bounds only demand that
    // x has moved by about a third of a unit and has not reached 4.
    camera->AddLookAtTarget(Vec3{4, 5, 0}, 1.0f, 1, "rise");
    camera->Update(1.0f / 60.0f);
    EXPECT_EQ(camera->lookAt.y, 5.0f);
    EXPECT_GT(camera->lookAt.x, 4.0f * 0.25f / 3.0f - 1e-5f);
    EXPECT_LT(camera->lookAt.x, 4.0f);
    // The motion is the change of the look-at point in this frame; it started at the origin, so it
    // equals the point itself.
    EXPECT_TRUE(Near(camera->lookAtMotion, camera->lookAt - Vec3{0, 0, 0}));

    // A look-at snap faces the centroid at once and forgets the history.
    camera->AddLookAtTarget(Vec3{-6, 1, 2}, 1.0f, 1, "snap");
    camera->cameraFlags |= ::BlendedCamera::kSnapLookAt;
    camera->Update(1.0f / 60.0f);
    EXPECT_TRUE(Near(camera->lookAt, Vec3{-6, 1, 2}, 0.0f));
    EXPECT_TRUE(Near(camera->lookHistory[0], Vec3{0, 0, 0}, 0.0f));
    EXPECT_TRUE(Near(camera->lookHistory[1], Vec3{0, 0, 0}, 0.0f));
    // In view space a point ahead lies on +z, while in the actor's own space it lies on -z, as the
    // LookAt test further down expects.
    Vec3 ahead = CameraHost::InView(camera, Vec3{-6, 1, 2});
    EXPECT_TRUE(Near(ahead, Vec3{0, 0, (Vec3{-6, 1, 2} - camera->position).Length()}, 1e-2f));
}

TEST_F(BlendedCamera, LookAtTargetsWithoutWeightLeaveTheLookAtPoint)
{
    ::BlendedCamera* camera = MakeCamera();
    camera->AddLookAtTarget(Vec3{4, 5, 0}, 1.0f, 1, "a");
    camera->AddLookAtTarget(Vec3{-4, 1, 2}, 1.0f, 2, "b");
    // Both weights are scaled to 0, which leaves no centroid to face. Even a snap then keeps the
    // old look-at point at the origin.
    camera->ScaleLookAtWeight(1, 0.0f);
    camera->ScaleLookAtWeight(2, 0.0f);
    camera->cameraFlags |= ::BlendedCamera::kSnapLookAt;
    camera->Update(1.0f / 60.0f);
    EXPECT_TRUE(Near(camera->lookAt, Vec3{0, 0, 0}, 0.0f));
}

TEST_F(BlendedCamera, LookAtTurnsTheActorSoThePointLiesAhead)
{
    ::BlendedCamera* camera = MakeCamera();
    // Seen from the camera at (0, 0, 10), these include a point exactly sideways, (10, 0, 10), and
    // one straight behind, (0, 0, 20).
    const Vec3 points[] = {Vec3{0, 0, 0}, Vec3{10, 0, 10}, Vec3{-3, 4, 10}, Vec3{2, -7, 3}, Vec3{0, 0, 20}};
    for (const Vec3& p : points) {
        camera->LookAt(p);
        Vec3 local;
        // The point is taken into the actor's space, where facing it means x and y vanish and the
        // whole distance lies on -z.
        camera->WorldToLocalPointUnscaled(local, p);
        float distance = (p - camera->position).Length();
        EXPECT_TRUE(Near(local, Vec3{0, 0, -distance}, 1e-2f)) << p.x << " " << p.y << " " << p.z;
    }
    camera->LookAt(camera->position); // no direction: faces -z, no NaN
    EXPECT_FALSE(std::isnan(camera->orientation.euler.x) || std::isnan(camera->orientation.euler.y));
}

TEST_F(BlendedCamera, ProjectPoint)
{
    ::BlendedCamera* camera = MakeCamera(); // looks along -z
    float fov = camera->GetFieldOfView();
    float halfH = fov * 0.5f;
    // The vertical angle of view is three quarters of the horizontal one.
    float halfV = fov * 0.75f * 0.5f;
    struct Case {
        Vec3 offset; // from the camera
        float h, v;
    };
    // Results are fractions of the half angle: an offset of 5 * tan(halfH / 2) at depth 5 lies at
    // half of halfH and gives 0.5. The horizontal result has no sign, so left and right agree,
    // while the vertical one is negative below. An offset of 50 at depth 5 is about 84 degrees
    // aside and is cut to 1.
    const Case cases[] = {
        {Vec3{0, 0, -5}, 0.0f, 0.0f}, {Vec3{5 * std::tan(halfH * 0.5f), 0, -5}, 0.5f, 0.0f},
        {Vec3{-5 * std::tan(halfH * 0.5f), 0, -5}, 0.5f, 0.0f}, {Vec3{50, 0, -5}, 1.0f, 0.0f},
        {Vec3{0, 5 * std::tan(halfV * 0.5f), -5}, 0.0f, 0.5f}, {Vec3{0, -5 * std::tan(halfV * 0.5f), -5}, 0.0f, -0.5f},
        {Vec3{0, 0, 5}, 1.0f, 1.0f}, // behind
        {Vec3{0, 4, 0}, 0.0f, 1.0f}, // straight up: no horizontal part
        {Vec3{0, 0, 0}, 0.0f, 0.0f}, // the camera's own place: no NaN
        {Vec3{5, 0, 0}, 1.0f, 0.0f},  // level and sideways: no vertical part
    };
    for (const Case& c : cases) {
        // Starting from -9, which no case expects, an output that is never written fails the
        // comparison.
        float h = -9.0f;
        float v = -9.0f;
        camera->ProjectPoint(camera->position + c.offset, &h, &v, 1.0f, 1.0f);
        EXPECT_NEAR(h, c.h, 1e-3f) << c.offset.x << " " << c.offset.y << " " << c.offset.z;
        EXPECT_NEAR(v, c.v, 1e-3f) << c.offset.x << " " << c.offset.y << " " << c.offset.z;
    }
    float v = -9.0f;
    // The horizontal output may be null. The last argument divides the vertical result: 0.5 / 2 =
    // 0.25.
    camera->ProjectPoint(camera->position + Vec3{0, 5 * std::tan(halfV * 0.5f), -5}, nullptr, &v, 1.0f, 2.0f);
    EXPECT_NEAR(v, 0.25f, 1e-3f);
}

TEST_F(BlendedCamera, FieldOfViewChangesAndReturnsToItsDefault)
{
    ::BlendedCamera* camera = MakeCamera();
    float initial = camera->defaultFieldOfView;
    // The angle is given in degrees and stored in radians. With no time it is fully applied by the
    // next update.
    camera->StartFieldOfViewChange(30.0f, 0.0f);
    camera->Update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(CameraHost::ViewFieldOfView(camera), 30.0f * kDegrees);

    // A negative angle asks for the default again. Halfway through the second, the eased value is
    // the mean of both ends.
    camera->StartFieldOfViewChange(-1.0f, 1.0f);
    camera->Update(0.5f);
    EXPECT_NEAR(CameraHost::ViewFieldOfView(camera), (30.0f * kDegrees + initial) * 0.5f, 1e-4f);
    camera->Update(0.5f);
    EXPECT_FLOAT_EQ(CameraHost::ViewFieldOfView(camera), initial);
}

TEST_F(BlendedCamera, RollEasesAndWrapsAndTurnsTheView)
{
    ::BlendedCamera* camera = MakeCamera();
    // Direction 0 turns downward from 0. After half the time the roll is -0.5, kept as 2 pi - 0.5
    // because the roll stays within 0 to 2 pi.
    camera->ChangeViewAngle(1.0f, 0, 0.5f);
    camera->Update(0.25f);
    EXPECT_NEAR(camera->GetViewAngle(), 2.0f * 3.14159265f - 0.5f, 1e-4f);
    camera->Update(0.25f);
    EXPECT_NEAR(camera->roll, 2.0f * 3.14159265f - 1.0f, 1e-4f);
    // The view is turned about its viewing axis: its side axis tilts.
    Matrix axes;
    camera->view.GetOrientation(&axes);
    // A roll about the viewing axis gives the side axis a vertical part of sin(roll). Absolute
    // values leave the sign open.
    EXPECT_NEAR(std::fabs(axes.m[0][1]), std::fabs(std::sin(camera->roll)), 1e-3f);

    // Direction 1 adds: 2 pi - 1 + 7 = 2 pi + 6, which wraps to 6, just below 2 pi.
    camera->ChangeViewAngle(7.0f, 1, 0.0f); // no time: at once, wrapped
    EXPECT_NEAR(camera->roll, WrapAngle2Pi(2.0f * 3.14159265f + 6.0f), 1e-4f);
    EXPECT_GE(camera->roll, 0.0f);
    EXPECT_LT(camera->roll, 2.0f * 3.14159265f);
    // Eased past 2 pi, it wraps on the way.
    float from = camera->roll;
    // From 6 the end is 13, and taking off two full turns (12.566) leaves about 0.434.
    camera->ChangeViewAngle(7.0f, 1, 1.0f);
    camera->Update(1.0f);
    EXPECT_NEAR(camera->roll, WrapAngle2Pi(from + 7.0f), 1e-4f);
    EXPECT_GE(camera->roll, 0.0f);
    EXPECT_LT(camera->roll, 2.0f * 3.14159265f);
    float before = camera->roll;
    camera->ChangeViewAngle(1.0f, 2, 1.0f); // no such direction
    camera->Update(0.5f);
    EXPECT_EQ(camera->roll, before);
}

TEST_F(BlendedCamera, TargetNamesAreCutAndDefaulted)
{
    ::BlendedCamera* camera = MakeCamera();
    camera->AddPositionTarget(Vec3{0, 0, 0}, 1.0f, 1, nullptr);
    camera->AddLookAtTarget(Vec3{0, 0, 0}, 1.0f, 1, "AVeryLongTargetName");
    // Read before any update, which would empty both target lists. A null name becomes "UnSpec.",
    // and a long one keeps its first 11 characters.
    EXPECT_STREQ(camera->GetPositionTarget(0).name, "UnSpec.");
    EXPECT_STREQ(camera->GetLookAtTarget(0).name, "AVeryLongTa");
}

} // namespace CameraTests
