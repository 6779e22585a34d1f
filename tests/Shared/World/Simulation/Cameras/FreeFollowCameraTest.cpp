// The free-follow behaviour: frame-time smoothing, settling in the distance
// band, the vertical rates, the way back when blocked and the jump after
// 1.25 s, the framed group, the tuning, and the direction fan.
#include "Shared/World/Simulation/Cameras/FreeFollowCameraBehavior.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/MovementTestSupport.h"
#include "Shared/World/Simulation/Cameras/CameraTestSupport.h"
#include "Shared/World/Simulation/Cameras/DirectionFan.h"
#include "Shared/World/Simulation/Collision/ActorGrid.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"
#include "tools/StaticGeometryWriter.h"

using CameraTest::CountingTargetCamera;
using CameraTest::Near;
using MovementTest::AddFloor;
using MovementTest::AddWallZ;
using MovementTest::TestLevel;
using Tools::StaticGeometryWriter;

namespace CameraTests {

constexpr float kStep = 1.0f / 60.0f;

// An actor that moves by its velocity in its own update, as a walking
// target does.
class Walker : public Actor {
public:
    Walker()
        : Actor("walker", "", "")
    {
    }
    void Update(float dt) override
    {
        Actor::Update(dt);
        SetPosition(position + velocity * dt);
    }
    Vec3 velocity{0.0f, 0.0f, 0.0f};
};

StaticGeometryWriter Ground(bool wall)
{
    StaticGeometryWriter w;
    AddFloor(w, -10.0f, 50.0f);
    if (wall) { // x in [-1, 1], y in [0, 3] at z = 4, seen from both sides
        AddWallZ(w, 4.0f, false, 3.0f, 1.0f);
        AddWallZ(w, 4.0f, true, 3.0f, 1.0f);
    }
    return w;
}

// A level with a floor far below (and a wall), a walking target, a target
// camera and the behaviour.
class FollowRig {
public:
    explicit FollowRig(bool wall)
        : world(Ground(wall), kStep)
    {
        // The probes ask the actor grid, where the level's geometry sits too.
        world.level.actorGrid->Build(Vec3{-60, -60, -60}, Vec3{60, 60, 60});
        world.root->boundingRadius = 80.0f; // the floor's extent
        world.root->RefreshSpatialHandle();
    }

    // The target at `at`, the camera and the behaviour at `from`, on.
    void SetUpFollow(const Vec3& at, const Vec3& from)
    {
        target = new Walker();
        target->category = Actor::kCategoryPlayer;
        target->collideMask = 1;
        target->SetPosition(at);
        Level::AddAndInitialiseActor(&world.level, target, nullptr);
        target->SetBoundingRadius(0.3f, true);
        camera = new CountingTargetCamera();
        camera->SetPosition(from);
        Level::AddAndInitialiseActor(&world.level, camera, nullptr);
        world.level.AddCamera(camera);
        camera->SetTarget(target, false);
        camera->positionBlendRate.Start(1.0f, 1.0f, 0.0f);
        behaviour = new FreeFollowCameraBehavior("follow");
        behaviour->TimeToReachMaxStrength = 0.0f;
        behaviour->SetCamera(camera);
        Level::AddAndInitialiseActor(&world.level, behaviour, nullptr);
        behaviour->TurnOn();
    }
    float HorizontalDistance() const
    {
        Vec3 d = behaviour->position - target->position;
        return std::sqrt(d.x * d.x + d.z * d.z);
    }

    TestLevel world;
    Walker* target = nullptr;
    CountingTargetCamera* camera = nullptr;
    FreeFollowCameraBehavior* behaviour = nullptr;
};

class FreeFollowCamera : public ::testing::Test {
protected:
    explicit FreeFollowCamera(bool wall = false)
        : rig(wall)
    {
    }
    void SetUpFollow(const Vec3& at, const Vec3& from) { rig.SetUpFollow(at, from); }
    float HorizontalDistance() const { return rig.HorizontalDistance(); }

    FollowRig rig;
    TestLevel& world = rig.world;
    Walker*& target = rig.target;
    CountingTargetCamera*& camera = rig.camera;
    FreeFollowCameraBehavior*& behaviour = rig.behaviour;
};

class BlockedFollow : public FreeFollowCamera {
protected:
    BlockedFollow()
        : FreeFollowCamera(true)
    {
    }
};

TEST_F(FreeFollowCamera, ItIsASmallBodyUpdatedBeforeTheCameras)
{
    SetUpFollow(Vec3{0, 1, 0}, Vec3{0, 3, 8});
    EXPECT_EQ(behaviour->updateOrder, 126);
    EXPECT_EQ(behaviour->collideMask, 3u);
    ASSERT_NE(behaviour->physics, nullptr);
    EXPECT_EQ(behaviour->physics->mass, 10.0f);
    EXPECT_EQ(behaviour->physics->gravity, 0.0f);
    EXPECT_FLOAT_EQ(behaviour->physics->elasticity, 0.01f);
    EXPECT_FLOAT_EQ(behaviour->boundingRadius, 0.15f);
    EXPECT_EQ(behaviour->fan.count, 3);
    EXPECT_EQ(behaviour->fan.level, &world.level);
    EXPECT_TRUE(Near(behaviour->position, Vec3{0, 3, 8}, 0.0f)); // turned on at the camera
    // Not collidable while its camera is not.
    world.level.Update(kStep);
    EXPECT_FALSE(behaviour->IsCollidable());
}

TEST_F(FreeFollowCamera, AJumpInTheFrameTimeIsTakenGently)
{
    SetUpFollow(Vec3{0, 1, 0}, Vec3{0, 3, 8});
    behaviour->Update(0.016f);
    EXPECT_FLOAT_EQ(behaviour->prevDt, 0.016f);
    behaviour->Update(0.1f);
    EXPECT_NEAR(behaviour->prevDt, 0.0202f, 1e-5f);
    behaviour->Update(0.0f); // a shorter frame is taken as it is
    EXPECT_EQ(behaviour->prevDt, 0.0f);
}

TEST_F(FreeFollowCamera, WithTheTargetStillItSettlesMidBandAtTheSlowRate)
{
    SetUpFollow(Vec3{0, 1, 0}, Vec3{0, 3, 8});
    behaviour->SetTuningB(-1.0f, 3.0f, 5.0f, -1.0f);
    for (int i = 0; i < 60; ++i)
        world.level.Update(kStep);
    // The band is 3 to 5 now, but a target at rest is framed at its middle.
    EXPECT_NEAR(behaviour->distances[1], 3.0f, 1e-2f);
    EXPECT_NEAR(behaviour->GetNear(), 4.0f, 1e-2f);
    EXPECT_NEAR(behaviour->GetFar(), 4.0f, 1e-2f);

    // One step: 0.006 of the way, averaged over the ten empty slots.
    behaviour->SetPosition(Vec3{0, 3, 8});
    world.level.Update(kStep);
    EXPECT_NEAR(HorizontalDistance(), 8.0f - 4.0f * 0.006f / 10.0f, 1e-4f);

    for (int i = 0; i < 3000; ++i)
        world.level.Update(kStep);
    EXPECT_NEAR(HorizontalDistance(), 4.0f, 0.05f);
    EXPECT_NEAR(behaviour->position.y, 1.0f + 2.0f, 0.1f); // the far height above the target
    // The camera rides the behaviour and looks at the target.
    EXPECT_TRUE(Near(camera->position, behaviour->position, 1e-3f));
    EXPECT_NEAR(camera->lookAt.x, 0.0f, 1e-3f);
    EXPECT_NEAR(camera->lookAt.z, 0.0f, 1e-3f);
}

// One step toward the band (4 to 4 with the shipped distances) at the rate
// the distance gives, for a target that moves (here only up, so the band
// stays the midpoint): the ten empty history slots divide the step by ten.
TEST_F(FreeFollowCamera, TheApproachRateByDistance)
{
    struct Case {
        float distance;
        float rate;
    };
    const Case cases[] = {
        {1.0f, 1.0f}, {2.5f, 0.5f}, {3.25f, 0.25f}, {4.0f, 0.0f}, {5.0f, 0.25f}, {6.0f, 0.5f}, {8.0f, 0.5f},
    };
    for (const Case& c : cases) {
        FollowRig fixture(false);
        fixture.SetUpFollow(Vec3{0, 1, 0}, Vec3{0, 3, c.distance});
        fixture.target->previousPosition = Vec3{0, 0.9f, 0};
        EXPECT_EQ(fixture.behaviour->GetNear(), 4.0f) << c.distance;
        fixture.behaviour->Update(kStep);
        EXPECT_NEAR(fixture.HorizontalDistance(), c.distance + (4.0f - c.distance) * c.rate / 10.0f, 1e-4f)
            << c.distance;
    }
}

// The camera looks at the target's eye through one "FFollow" target of
// type 1, its height eased from the current look-at height unless the
// look-at snaps; the position target follows the behaviour while it has
// strength and the frame has time.
TEST_F(FreeFollowCamera, TheTargetsItFeedsTheCamera)
{
    struct Case {
        const char* what;
        bool snap;
        float strength;
        float dt;
        size_t positions;
    };
    const Case cases[] = {
        {"eased", false, 1.0f, kStep, 1},
        {"snapping", true, 1.0f, kStep, 1},
        {"no strength", false, 0.0f, kStep, 0},
        {"no time", false, 1.0f, 0.0f, 0},
    };
    for (const Case& c : cases) {
        FollowRig fixture(false);
        fixture.SetUpFollow(Vec3{0, 1, 0}, Vec3{0, 3, 8});
        CountingTargetCamera* view = fixture.camera;
        view->LookAt(Vec3{0, -5, 0});
        view->ClearPositionTargets();
        if (c.snap)
            view->cameraFlags |= ::BlendedCamera::kSnapLookAt;
        fixture.behaviour->MaxStrength = c.strength;
        fixture.behaviour->TurnOn();
        fixture.behaviour->Update(c.dt);
        const Vec3 eye = view->GetTargetEyePosition();
        ASSERT_EQ(view->GetLookAtTargetCount(), 1u) << c.what;
        const BlendTarget& look = view->GetLookAtTarget(0);
        EXPECT_STREQ(look.name, "FFollow") << c.what;
        EXPECT_EQ(look.type, 1) << c.what;
        EXPECT_EQ(look.weight, 1.0f) << c.what;
        EXPECT_EQ(look.position.x, eye.x) << c.what;
        EXPECT_EQ(look.position.z, eye.z) << c.what;
        if (c.snap) {
            EXPECT_EQ(look.position.y, eye.y) << c.what;
        } else {
            EXPECT_GT(look.position.y, -5.0f) << c.what;
            EXPECT_LT(look.position.y, -4.0f) << c.what; // a small step at the look rate
        }
        ASSERT_EQ(view->GetPositionTargetCount(), c.positions) << c.what;
        if (c.positions) {
            EXPECT_STREQ(view->GetPositionTarget(0).name, "FFollow") << c.what;
            EXPECT_EQ(view->GetPositionTarget(0).type, 1) << c.what;
            EXPECT_TRUE(Near(view->GetPositionTarget(0).position, fixture.behaviour->position, 0.0f)) << c.what;
        }
    }
}

TEST_F(FreeFollowCamera, TheVerticalRateFollowsTheHeightAboveOrBelowAMovingTarget)
{
    struct Case {
        float below; // the behaviour's height minus the target's
        bool moving;
        float goal;
    };
    const Case cases[] = {
        {2.0f, false, 0.003f},
        {-5.0f, false, 0.003f},
        {-1.0f, true, 0.003f},
        {2.0f, true, 0.0265f},
        {5.0f, true, 0.05f},
        {-2.5f, true, 0.4015f},
        {-5.0f, true, 0.8f},
    };
    for (const Case& c : cases) {
        FollowRig fixture(false);
        fixture.SetUpFollow(Vec3{0, 10, 0}, Vec3{0, 10 + c.below, 8});
        if (c.moving)
            fixture.target->velocity = Vec3{6, 0, 0};
        fixture.world.level.Update(kStep);
        EXPECT_NEAR(fixture.behaviour->verticalRateGoal, c.goal, 2e-3f) << c.below << " " << c.moving;
        EXPECT_NEAR(fixture.behaviour->verticalRate, 0.003f + (c.goal - 0.003f) * 0.1f, 2e-3f) << c.below;
    }
}

TEST_F(BlockedFollow, BlockedItHeadsBackAndAfterASecondAndAQuarterJumpsToAnOpenPlace)
{
    SetUpFollow(Vec3{0, 1, 0}, Vec3{0, 1, 8});
    world.level.Update(kStep);
    EXPECT_EQ(behaviour->blocked, 1);
    EXPECT_NEAR(behaviour->blockedTime, kStep, 1e-6f);
    EXPECT_LT(behaviour->position.z, 8.0f); // on its way back toward the target's side
    EXPECT_EQ(behaviour->trail.Count(), 1u);

    behaviour->SetPosition(Vec3{0, 1, 8});
    behaviour->blockedTime = 1.25f;
    world.level.Update(kStep);
    // The first candidate open from the target: near + 0.25 along its x.
    EXPECT_TRUE(Near(behaviour->position, Vec3{4.25f, 1, 0}, 1e-3f));
    EXPECT_TRUE(Near(camera->position, behaviour->position, 1e-3f)); // the camera snapped
    EXPECT_EQ(camera->cameraFlags, 0u);
    world.level.Update(kStep);
    EXPECT_EQ(behaviour->blocked, 0);
    EXPECT_EQ(behaviour->blockedTime, 0.0f);
    EXPECT_EQ(behaviour->trail.Count(), 0u);
    EXPECT_TRUE(Near(behaviour->returnPoint, target->position, 0.0f));
}

// The candidates in order: the current place (its hit point when the hit
// lies beyond near, 4), then near + 0.25 along the target's own x, then
// near - 0.25 below it. The wall stands at z = 4.
TEST(FreeFollowRecovery, TheFirstCandidateTakenInOrder)
{
    struct Case {
        const char* what;
        Vec3 target;
        bool xTowardTheWall;
        Vec3 expected;
        float tolerance;
    };
    const Case cases[] = {
        {"the hit beyond near, at the wall", {0, 1, -0.5f}, false, {0, 1, 3.95f}, 0.06f},
        {"along the target's x", {0, 1, 0}, false, {4.25f, 1, 0}, 0.02f},
        {"its x blocked: below it", {0, 1, 0}, true, {0, -2.75f, 0}, 0.02f},
    };
    for (const Case& c : cases) {
        FollowRig rig(true);
        rig.SetUpFollow(c.target, Vec3{0, 1, 8});
        if (c.xTowardTheWall) {
            for (float yaw : {1.5707964f, -1.5707964f}) {
                rig.target->SetRotationEuler(Vec3{0, yaw, 0});
                Vec3 x;
                rig.target->LocalToWorldDirection(x, Vec3{1, 0, 0});
                if (x.z > 0.5f)
                    break;
            }
        }
        rig.behaviour->blockedTime = 1.25f;
        rig.behaviour->Update(kStep);
        EXPECT_EQ(rig.behaviour->blocked, 1) << c.what;
        EXPECT_TRUE(Near(rig.behaviour->position, c.expected, c.tolerance)) << c.what;
        EXPECT_TRUE(rig.camera->cameraFlags & ::BlendedCamera::kSnapPosition) << c.what;
        EXPECT_TRUE(rig.camera->cameraFlags & ::BlendedCamera::kNoCollision) << c.what;
    }
}

TEST_F(FreeFollowCamera, TheFramedGroup)
{
    SetUpFollow(Vec3{0, 1, 0}, Vec3{0, 3, 8});
    Actor* a = new Actor("a", "", "");
    a->SetPosition(Vec3{4, 1, 0});
    Level::AddAndInitialiseActor(&world.level, a, nullptr);
    Actor* b = new Actor("b", "", "");
    b->SetPosition(Vec3{0, 5, 0});
    Level::AddAndInitialiseActor(&world.level, b, nullptr);

    camera->LookAt(Vec3{1, 2, 3});
    EXPECT_EQ(behaviour->AddFramedActor(a, 0, 1.0f, 1.0f), 1);
    EXPECT_TRUE(Near(behaviour->groupPoint, Vec3{1, 2, 3}, 0.0f));
    EXPECT_EQ(behaviour->AddFramedActor(a, 0, 1.0f, 1.0f), 0);
    EXPECT_EQ(behaviour->AddFramedActor(nullptr, 0, 1.0f, 1.0f), 0);
    EXPECT_EQ(behaviour->RemoveFramedActor(b), 0);

    // Without a weighted actor the group point is the plain mean.
    behaviour->Update(kStep);
    EXPECT_NEAR(behaviour->groupPoint.x, 2.0f, 1e-4f);
    EXPECT_NEAR(behaviour->groupPoint.z, 0.0f, 1e-4f);
    ASSERT_EQ(camera->GetLookAtTargetCount(), 1u);
    EXPECT_STREQ(camera->GetLookAtTarget(0).name, "FFollow(Ave"); // cut to 11 characters
    EXPECT_EQ(behaviour->ComputeHeight(0.0f, 4.0f), behaviour->groupPoint.y + 2.5f);
    EXPECT_NEAR(behaviour->groupExtraDistance, 2.0f * (behaviour->groupPoint - Vec3{0, 1, 0}).Length(), 1e-4f);

    // A weighted actor 4 away (falloff 10): weight 0.36, in y at half.
    camera->ClearPositionTargets();
    behaviour->ClearFramedActors();
    EXPECT_EQ(behaviour->AddFramedActor(b, 1, 1.0f, 1.0f), 1);
    behaviour->groupPoint.y = 1.0f + 0.36f * 4.0f * 0.5f;
    behaviour->Update(kStep);
    EXPECT_TRUE(Near(behaviour->groupPoint, Vec3{0, 1.72f, 0}, 1e-3f));

    // A framed actor that dies leaves the group.
    b->SetAlive(false);
    behaviour->Update(kStep);
    EXPECT_EQ(behaviour->GetFramedActorCount(), 0u);
    EXPECT_EQ(behaviour->groupExtraDistance, 0.0f);
    EXPECT_EQ(behaviour->ComputeHeight(1.0f, 4.0f), 3.0f);
}

TEST_F(FreeFollowCamera, TuningGoalsAndTheirDefaults)
{
    SetUpFollow(Vec3{0, 1, 0}, Vec3{0, 3, 8});
    behaviour->SetTuningA(1.0f, -1.0f);
    behaviour->SetTuningB(2.0f, -1.0f, 5.0f, 9.0f);
    EXPECT_EQ(behaviour->heightGoals[0], 1.0f);
    EXPECT_EQ(behaviour->heightGoals[1], 2.0f);
    EXPECT_EQ(behaviour->distanceGoals[0], 2.0f);
    EXPECT_EQ(behaviour->distanceGoals[1], 4.0f);
    EXPECT_EQ(behaviour->distanceGoals[3], 9.0f);
    world.level.Update(kStep);
    EXPECT_FLOAT_EQ(behaviour->distances[3], 6.0f + 0.3f);
    EXPECT_FLOAT_EQ(behaviour->heights[0], 0.1f);
}

TEST_F(FreeFollowCamera, TheDirectionFanRingsTheEndOfALine)
{
    DirectionFan fan;
    fan.SetUp(&world.level, 2.0f, 3, true, false);
    fan.Build(Vec3{0, 1, -10}, Vec3{0, 1, 0});
    fan.Place();
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_NEAR((fan.points[i] - Vec3{0, 1, 0}).Length(), 2.0f, 1e-3f) << i;
        EXPECT_NEAR(fan.points[i].z, 0.0f, 1e-3f) << i; // perpendicular to the line
    }
    EXPECT_GT(fan.points[0].y, 2.9f); // aligned: the first point straight up
    Vec3 average;
    EXPECT_EQ(fan.Probe(&average), DirectionFan::kAllOpen);

    // A vertical line rings horizontally; a line of no length leaves the
    // points on its end.
    fan.Build(Vec3{0, 10, 0}, Vec3{0, 1, 0});
    fan.Place();
    EXPECT_NEAR(fan.points[0].y, 1.0f, 1e-3f);
    fan.Build(Vec3{0, 1, 0}, Vec3{0, 1, 0});
    fan.Place();
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_TRUE(Near(fan.points[i], Vec3{0, 1, 0}, 0.0f)) << i;

    // Under a floor none can see the point above it.
    fan.Build(Vec3{0, 0, 0}, Vec3{0, -12, 0});
    fan.Place();
    EXPECT_EQ(fan.Probe(&average), DirectionFan::kNoneOpen);
}

TEST_F(BlockedFollow, TheFanClipsAtTheLevelAndAveragesTheOpenPoints)
{
    DirectionFan fan;
    fan.SetUp(&world.level, 1.5f, 3, false, true);
    // Around a point just behind the wall's edge, seen from in front of it.
    fan.Build(Vec3{1.2f, 1, 0}, Vec3{1.2f, 1, 5});
    fan.Place();
    Vec3 average{0, 0, 0};
    int32_t result = fan.Probe(&average);
    EXPECT_EQ(result, DirectionFan::kSomeOpen);
    EXPECT_GT(average.x, 1.0f);
}

} // namespace CameraTests
