// The path camera on the real path classes: held at the start, run once and
// turned off at the end, and kept at a distance from the look-at point.
#include "Shared/World/Simulation/Cameras/CameraPath.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Simulation/Cameras/CameraTestSupport.h"
#include "Shared/World/Simulation/Paths/ActorPathFollower.h"
#include "Shared/World/Simulation/Paths/Path.h"
#include "Shared/World/Simulation/Paths/ReadPath.h"
#include "Shared/World/Simulation/RealPathsSimulation.h"
#include "tools/PathDataWriter.h"

using CameraTest::CameraHost;
using CameraTest::CountingTargetCamera;
using CameraTest::Near;
using Tools::PathDescription;
using Tools::PathNodeDescription;
using WorldTest::EntryReader;
using WorldTest::Form;

namespace CameraTests {

// A node's time is stored apart from its place, so a test can check distance and timing
// separately.
PathNodeDescription NodeAt(float x, float y, float z, float time)
{
    PathNodeDescription node;
    node.position = {x, y, z};
    node.time = time;
    return node;
}

class CameraPaths : public ::testing::Test {
protected:
    CameraPaths()
    {
        // Set before ReadPath runs and before a ride joins the level.
        GetWorldServices().simulation = &real;
        PathDescription d;
        d.name = "ride";
        d.type = "Open";
        // Two legs of 10 at right angles, both at height 2. The run-once test counts its frames
        // against the 3 s.
        d.nodes = {NodeAt(0, 2, 0, 0), NodeAt(10, 2, 0, 1), NodeAt(10, 2, 10, 2)}; // 3 s
        EntryReader entry(Form::Text, Tools::PathObject(d));
        path.reset(ReadPath(entry.Reader()));
        // The look-at point is the origin, from which the keep-distance test measures.
        camera = host.AddCamera(new CountingTargetCamera(), Vec3{0, 5, -20}, Vec3{0, 0, 0}, 1.0f);
    }
    // Placed at `at` when it takes the path (the follower keeps that offset).
    CameraPath* MakePathCamera(int32_t behaviour, const Vec3& at = Vec3{50, 0, 50})
    {
        // The position has to be set before FollowPath, because the follower takes its offset from
        // where the ride stands at that moment.
        CameraPath* ride = new CameraPath("ride", "CameraPath", "");
        ride->Behavior = behaviour;
        // With no ramp-up time, a single update is enough for the checks.
        ride->TimeToReachMaxStrength = 0.0f;
        ride->SetPosition(at);
        host.level.AddActor(ride, nullptr);
        ride->FollowPath(path.get());
        ride->Initialise();
        return ride;
    }

    // Outlive the level, which leaves its followers and path through them.
    SimulationTest::RealPathsSimulation real;
    // Members are destroyed in reverse order: host with its level first, then the path, then the
    // simulation. Moving host above these two would break that.
    std::unique_ptr<Path> path;
    CameraHost host;
    CountingTargetCamera* camera = nullptr;
};

// The ride is placed at (50, 0, 50), yet one update puts it on the first node (0, 2, 0): a held
// camera keeps no offset from the path.
TEST_F(CameraPaths, HeldAtTheStartOfAPathTimedByArcLength)
{
    CameraPath* ride = MakePathCamera(CameraPath::kHoldAtStart);
    EXPECT_EQ(ride->path, path.get());
    EXPECT_EQ(ride->extras->pathFollower, nullptr); // its own follower is dropped
    // The node times run to 2, but the period is 1 once the camera has taken the path.
    EXPECT_NEAR(path->GetSpline().period, 1.0f, 1e-4f);
    ride->TurnOn();
    ride->Update(1.0f / 60.0f);
    EXPECT_TRUE(Near(ride->position, Vec3{0, 2, 0}, 1e-4f));
    ASSERT_EQ(camera->GetPositionTargetCount(), 1u);
    EXPECT_STREQ(camera->GetPositionTarget(0).name, "Path");
    EXPECT_EQ(camera->GetPositionTarget(0).type, 3);
}

// Starting on the first node makes the kept offset zero, so the ride must finish on the last node
// itself.
TEST_F(CameraPaths, RunOnceTurnsItselfOffAtThePathsEnd)
{
    CameraPath* ride = MakePathCamera(CameraPath::kRunOnce, Vec3{0, 2, 0});
    ActorPathFollower* follower = ride->extras->pathFollower;
    ASSERT_NE(follower, nullptr);
    EXPECT_EQ(follower->paused, 1);
    ride->TurnOn();
    EXPECT_EQ(ride->on, 1);
    EXPECT_EQ(follower->paused, 0);
    EXPECT_EQ(follower->time, 0.0f);
    // 170 frames of 1/60 s come to 2.83 s, just short of the 3 s run, so the ride must still be on
    // and the follower not yet wrapped.
    for (int i = 0; i < 170 && ride->on; ++i) {
        host.level.Update(1.0f / 60.0f);
        EXPECT_EQ(follower->wrapped, 0) << i;
    }
    EXPECT_EQ(ride->on, 1);
    // Up to 60 more frames reach 3.83 s, past the end. The loop stops with the frame that turns
    // the ride off.
    for (int i = 0; i < 60 && ride->on; ++i)
        host.level.Update(1.0f / 60.0f);
    EXPECT_EQ(ride->on, 0);
    EXPECT_EQ(follower->paused, 1);
    EXPECT_TRUE(Near(ride->position, Vec3{10, 2, 10}, 0.05f));
}

TEST_F(CameraPaths, KeepingItsDistanceFromTheLookAtPoint)
{
    struct Case {
        float distance;
        float speed;
    };
    // Negative speeds back away and positive ones approach. Below 4 the speed is a flat -7.5; from
    // 4 to 6 the cases fit 5 * (distance - 4), so 5 gives 5, and beyond 6 it stays at 10.
    const Case cases[] = {{0.0f, -7.5f}, {3.9f, -7.5f}, {4.0f, 0.0f}, {5.0f, 5.0f}, {6.0f, 10.0f}, {30.0f, 10.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(CameraPath::KeepDistanceSpeed(c.distance), c.speed) << c.distance;

    // 2 from the look-at point (the origin), horizontally: it backs away.
    CameraPath* near = MakePathCamera(CameraPath::kKeepDistance, Vec3{2, 7, 0});
    near->TurnOn();
    near->Update(1.0f / 60.0f);
    EXPECT_TRUE(Near(near->GetVelocity(), Vec3{7.5f, 0, 0}, 0.1f));
    EXPECT_NEAR(near->GetVelocity().Length(), 7.5f, 1e-4f);
    // 5 away: it draws after the point at half speed.
    CameraPath* far = MakePathCamera(CameraPath::kKeepDistance, Vec3{0, 0, 5});
    far->TurnOn();
    far->Update(1.0f / 60.0f);
    EXPECT_TRUE(Near(far->GetVelocity(), Vec3{0, 0, -5.0f}, 0.1f));
}

class PathKeys : public ::testing::TestWithParam<Form> {};

TEST_P(PathKeys, TheBehaviourKey)
{
    CameraHost host;
    CameraPath ride("ride", "CameraPath", "");
    // Behavior starts at 0, so reading 2 shows that the key reached the field.
    EntryReader entries(GetParam(), {Tools::PropertyNode::Int("Behavior", 2)});
    EXPECT_TRUE(ride.ReadProperty(entries.Reader()));
    EXPECT_EQ(ride.Behavior, 2);
}

// Supplies the two runs of the TEST_P above, one for each form of the same entry.
INSTANTIATE_TEST_SUITE_P(CameraShapes, PathKeys, ::testing::Values(Form::Text, Form::Binary));

} // namespace CameraTests
