// The follow camera: its start beside the followed actor, the orbit and its
// easing, the hot point, the pull-in ahead of an obstruction and the last
// point kept once the actor goes. The free-follow camera: its behaviour, its
// controls, its history and its own action map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "../Player/PlayerTestSupport.h"
#include "App/Input/PadState.h"
#include "Game/Actors/Cameras/FollowCamera.h"
#include "Game/Actors/Cameras/FreeFollowCamera.h"
#include "Shared/World/Simulation/Cameras/FreeFollowCameraBehavior.h"
#include "Game/Actors/Cameras/PlayerViewCamera.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"
#include "Shared/World/Events/Causes/CauseId.h"

using PlayerTest::PlayerWorld;

namespace {

// Records the causes it raises.
class CauseRecordingFollowCamera : public FollowCamera {
public:
    void FireCause(int32_t id, Actor* other, const void* argument) override
    {
        fired.push_back(id);
        FollowCamera::FireCause(id, other, argument);
    }
    std::vector<int32_t> fired;
};

class FollowCameras : public ::testing::Test {
protected:
    void SetUp() override
    {
        player = world.AddPlayer({0, 0.01f, 0});
        camera = player->GetViewCamera();
        target = new Actor("target", nullptr, nullptr);
        Level::AddAndInitialiseActor(world.level, target, nullptr);
        target->SetPosition(Vec3{0, 1, 0});
    }
    // A follow camera on the target, the view camera's override.
    FollowCamera* Install(Actor* followed, int32_t hotPoint = -1)
    {
        auto* follow = new FollowCamera();
        follow->Follow(followed, hotPoint);
        camera->RemoveAttractors();
        follow->SetCamera(camera);
        camera->SetOverrideAttractor(follow);
        Level::AddAndInitialiseActor(world.level, follow, nullptr);
        return follow;
    }

    PlayerWorld world;
    Player* player = nullptr;
    PlayerViewCamera* camera = nullptr;
    Actor* target = nullptr;
};

TEST_F(FollowCameras, ANewCameraHoldsZeroesAndItsSetUpTurnsItOnWithoutATurnOff)
{
    auto* follow = new CauseRecordingFollowCamera();
    EXPECT_EQ(follow->m_orbitRate, 0.0f);
    EXPECT_EQ(follow->m_wantedDistance, 0.0f);
    EXPECT_EQ(follow->m_distance, 0.0f);
    EXPECT_EQ(follow->m_started, 0);
    EXPECT_EQ(follow->m_targetPoint.Length(), 0.0f);
    EXPECT_EQ(follow->GetFollowed(), nullptr);
    EXPECT_EQ(follow->GetHotPoint(), 0);
    follow->Follow(target, -1);
    camera->RemoveAttractors();
    follow->SetCamera(camera);
    camera->SetOverrideAttractor(follow);
    Level::AddAndInitialiseActor(world.level, follow, nullptr);
    EXPECT_NE(follow->behaviourFlags & Actor::kBehaviourStartOn, 0u);
    EXPECT_EQ(follow->on, 1);
    const auto count = [&](int32_t id) { return std::count(follow->fired.begin(), follow->fired.end(), id); };
    EXPECT_EQ(count(CauseId::TurnedOn), 1);
    EXPECT_EQ(count(CauseId::TurnedOff), 0);
}

TEST_F(FollowCameras, ItStartsBehindTheActorAndCirclesItAtFifteenDegreesASecond)
{
    FollowCamera* follow = Install(target);
    // The actor's +z is (0, 0, 1): 20 along it and 10 up.
    EXPECT_NEAR(follow->position.x, 0.0f, 1e-5f);
    EXPECT_NEAR(follow->position.y, 11.0f, 1e-5f);
    EXPECT_NEAR(follow->position.z, 20.0f, 1e-5f);
    EXPECT_EQ(camera->GetPositionTargetCount(), 1u);
    const float distance = std::sqrt(20.0f * 20.0f + 10.0f * 10.0f);
    for (int i = 0; i < 600; ++i)
        world.Step();
    EXPECT_NEAR(follow->m_orbitRate, FollowCamera::kOrbitRate, 1e-6f);
    EXPECT_NEAR(follow->m_wantedDistance, distance, 1e-3f);
    EXPECT_NEAR((follow->position - target->position).Length(), distance, 1e-2f);
    // The orbit keeps the height and turns about the vertical.
    const Vec3 before = follow->position - target->position;
    world.Step(0.5f);
    const Vec3 after = follow->position - target->position;
    const float turned = std::atan2(before.x, before.z) - std::atan2(after.x, after.z);
    EXPECT_NEAR(std::fabs(std::remainder(turned, 6.2831853f)), 0.5f * FollowCamera::kOrbitRate, 2e-3f);
    // The player's view camera looks at the followed point.
    EXPECT_NEAR(camera->lookAt.y, 1.0f, 1e-3f);
    EXPECT_EQ(camera->GetPlayerAttractor(), nullptr) << "no player attractor under an override";
}

TEST_F(FollowCameras, WithoutAPositiveTimeItOnlyFeedsItsPosition)
{
    FollowCamera* follow = Install(target);
    for (int i = 0; i < 5; ++i)
        world.Step(0.0f);
    EXPECT_EQ(follow->m_orbitRate, 0.0f);
    EXPECT_EQ(follow->m_started, 0);
    EXPECT_NEAR(follow->position.z, 20.0f, 1e-5f);
}

TEST_F(FollowCameras, AStartedCameraWithoutOrbitRateFeedsItsPositionAtItsFullWeight)
{
    FollowCamera* follow = Install(target);
    for (int i = 0; i < 120; ++i)
        world.Step();
    ASSERT_EQ(follow->strength, 1.0f);
    // Weighted by strength times MaxStrength, and at its own position even
    // when its base would hold a fixed point.
    follow->MaxStrength = 0.5f;
    follow->attractorFlags |= CameraAttractorBase::kHoldFixedPoint;
    follow->fixedPoint = Vec3{100.0f, 0.0f, 0.0f};
    follow->m_orbitRate = 0.0f;
    follow->m_started = 1;
    const size_t before = camera->GetPositionTargetCount();
    follow->Update(0.0f);
    ASSERT_EQ(camera->GetPositionTargetCount(), before + 1);
    const BlendTarget& fed = camera->GetPositionTarget(before);
    EXPECT_EQ(fed.type, 3);
    EXPECT_FLOAT_EQ(fed.weight, 0.5f);
    EXPECT_FLOAT_EQ((fed.position - follow->position).Length(), 0.0f);
    EXPECT_EQ(follow->m_started, 0);
}

TEST_F(FollowCameras, AnObstructionAheadPullsItInNoCloserThanThreeQuarters)
{
    FollowCamera* follow = Install(target);
    world.Step();
    for (int i = 0; i < 300; ++i)
        world.Step();
    // A wall the orbit is about to pass behind: between the target and the
    // points 0.1 to 0.5 s ahead, 3 from the target.
    camera->collisionShapes = new CollisionShapeList();
    camera->collisionShapes->AddSphere(0.25f);
    camera->SetCollidable(true);
    auto* wall = new Actor("wall", nullptr, nullptr);
    wall->collisionShapes = new CollisionShapeList();
    wall->collisionShapes->AddSphere(2.0f);
    wall->UpdateBoundingRadius();
    wall->category = 2;
    wall->stateFlags |= Actor::kStateCollides;
    wall->GetPhysicsBody()->SetMass(1e30f);
    Level::AddAndInitialiseActor(world.level, wall, nullptr);
    Vec3 ahead = CameraAttractorBase::RotateAboutY(follow->position, target->position, follow->m_orbitRate * 0.5f)
        - target->position;
    ahead.SetLength(5.0f);
    wall->SetPosition(target->position + ahead);
    // It pulls in before it passes the wall and eases out again after.
    const float start = follow->m_distance;
    float closest = start;
    for (int i = 0; i < 240; ++i) {
        world.Step();
        EXPECT_GE(follow->m_distance, FollowCamera::kClosest);
        closest = std::fmin(closest, follow->m_distance);
    }
    EXPECT_LT(closest, 5.0f);
    EXPECT_GT(follow->m_distance, closest);
}

TEST_F(FollowCameras, AnObstructionHalfASecondAheadTakesAThirtiethOfTheGapAFrameAtSixtyFramesASecond)
{
    FollowCamera* follow = Install(target);
    for (int i = 0; i < 300; ++i)
        world.Step();
    camera->collisionShapes = new CollisionShapeList();
    camera->collisionShapes->AddSphere(0.25f);
    camera->SetCollidable(true);
    // A thin post on the line to the last probe (0.5 s of orbit ahead), far
    // enough out that the probe before it passes by.
    const Vec3 centre = target->position;
    const float rate = follow->m_orbitRate;
    Vec3 toPost = CameraAttractorBase::RotateAboutY(follow->position, centre, rate * 0.5f) - centre;
    toPost.SetLength(20.0f);
    auto* post = new Actor("post", nullptr, nullptr);
    post->collisionShapes = new CollisionShapeList();
    post->collisionShapes->AddSphere(0.05f);
    post->UpdateBoundingRadius();
    post->category = 2;
    post->stateFlags |= Actor::kStateCollides;
    Level::AddAndInitialiseActor(world.level, post, nullptr);
    post->SetPosition(centre + toPost);

    float hitDistance = 0.0f;
    for (int i = 1; i <= 5; ++i) {
        ContactRecord hit;
        const Vec3 probe = CameraAttractorBase::RotateAboutY(follow->position, centre, rate * 0.1f * float(i));
        const bool found = world.level->CastRay(&hit, nullptr, FollowCamera::kProbeMask, centre, probe - centre,
                                                FollowCamera::kProbeRadius);
        ASSERT_EQ(found, i == 5) << "probe " << i;
        if (found)
            hitDistance = (hit.GetPosition() - centre).Length();
    }
    const float before = follow->m_distance;
    ASSERT_LT(hitDistance, before);
    follow->Update(1.0f / 60.0f);
    const float gap = before - (hitDistance - FollowCamera::kObstructionMargin);
    EXPECT_NEAR(follow->m_distance, before - gap / 30.0f, 1e-4f);
}

// An obstruction right beside the target: without frame time the camera
// takes the whole gap at once, but stops 0.75 from the target. The post is
// of a category only the probes see, so the ray that places the camera
// afterwards does not move it.
TEST_F(FollowCameras, AnObstructionAtTheTargetLeavesItThreeQuartersAway)
{
    FollowCamera* follow = Install(target);
    for (int i = 0; i < 300; ++i)
        world.Step();
    camera->collisionShapes = new CollisionShapeList();
    camera->collisionShapes->AddSphere(0.25f);
    camera->SetCollidable(true);
    const Vec3 centre = target->position;
    Vec3 toPost = CameraAttractorBase::RotateAboutY(follow->position, centre, follow->m_orbitRate * 0.1f) - centre;
    toPost.SetLength(0.6f);
    auto* post = new Actor("post", nullptr, nullptr);
    post->collisionShapes = new CollisionShapeList();
    post->collisionShapes->AddSphere(0.1f);
    post->UpdateBoundingRadius();
    post->category = 0x100;
    post->stateFlags |= Actor::kStateCollides;
    Level::AddAndInitialiseActor(world.level, post, nullptr);
    post->SetPosition(centre + toPost);
    ASSERT_GT(follow->m_distance, 2.0f);
    follow->Update(0.0f);
    EXPECT_FLOAT_EQ(follow->m_distance, FollowCamera::kClosest);
    EXPECT_NEAR((follow->position - centre).Length(), FollowCamera::kClosest, 1e-4f);
}

TEST_F(FollowCameras, ItFollowsAHotPointAndKeepsTheLastPointOnceTheActorGoes)
{
    FollowCamera* follow = Install(target, 0); // no hot points: the identity, the origin
    for (int i = 0; i < 10; ++i)
        world.Step();
    EXPECT_NEAR(follow->m_targetPoint.y, 0.0f, 1e-5f);
    follow->Follow(target, -1);
    world.Step();
    EXPECT_NEAR(follow->m_targetPoint.y, 1.0f, 1e-5f);
    target->SetPosition(Vec3{4, 2, 0});
    world.Step();
    const Vec3 last = follow->m_targetPoint;
    EXPECT_NEAR(last.x, 4.0f, 1e-5f);
    world.level->RemoveActor(target);
    delete target;
    target = nullptr;
    for (int i = 0; i < 10; ++i)
        world.Step();
    EXPECT_EQ(follow->GetFollowed(), nullptr);
    EXPECT_EQ(follow->m_targetPoint.x, last.x);
    EXPECT_EQ(follow->m_targetPoint.y, last.y);
}

TEST_F(FollowCameras, TheFreeFollowCameraComesBehindItsTargetThroughItsBehaviour)
{
    auto* free = new FreeFollowCamera();
    free->SetPosition(Vec3{0.0f, 3.0f, 12.0f});
    Level::AddAndInitialiseActor(world.level, free, nullptr);
    world.level->AddCamera(free);
    free->SetTarget(target, false);
    FreeFollowCameraBehavior* behaviour = free->GetBehavior();
    ASSERT_NE(behaviour, nullptr);
    EXPECT_EQ(behaviour->GetCamera(), free);
    EXPECT_EQ(free->GetPhysicsBody()->mass, FreeFollowCamera::kBodyMass);
    EXPECT_EQ(free->collideMask, 3u);
    // Its own rows: one held while button 0x10 is.
    ActionRow row;
    row.requiredMask = 0x10;
    free->GetActionMap().SetActionTable(&row, 1);
    world.Pad(0x10);
    for (int i = 0; i < 240; ++i)
        world.Step();
    EXPECT_EQ(free->GetActionMap().State(0).active, 1);
    // Pulled from 12 into the behaviour's distance band, and looking at the target.
    const Vec3 off = free->position - target->position;
    const float flat = std::sqrt(off.x * off.x + off.z * off.z);
    EXPECT_LT(flat, 8.0f);
    EXPECT_GT(flat, 2.0f);
    // The history of the last frames: where it stood before each of them.
    const Vec3 before = free->position;
    world.Step();
    const int32_t frame = world.level->frameCount;
    const bool recorded = (free->GetHistory(frame).position - before).Length() < 1e-4f
        || (free->GetHistory(frame - 1).position - before).Length() < 1e-4f;
    EXPECT_TRUE(recorded);
    // The controls reach the behaviour.
    free->SetFollowTuning(3.0f, -1.0f, -1.0f, -1.0f);
    EXPECT_EQ(behaviour->distanceGoals[0], 3.0f);
    EXPECT_EQ(behaviour->distanceGoals[1], FreeFollowCameraBehavior::kDefaultDistances[1]);
    behaviour->groupFalloff = 0.0f;
    EXPECT_EQ(free->AddFramedActor(player, 0, 1.0f, 1.0f), 1);
    EXPECT_EQ(behaviour->groupFalloff, 10.0f);
    EXPECT_EQ(behaviour->GetFramedActorCount(), 1u);
    free->ClearFramedActors();
    EXPECT_EQ(behaviour->GetFramedActorCount(), 0u);
    // The behaviour goes with the camera.
    ActorRef kept;
    kept.Set(behaviour);
    world.level->RemoveCamera(free);
    free->Destroy();
    world.Step();
    EXPECT_EQ(kept.Get(), nullptr);
}

} // namespace

TEST_F(FollowCameras, TheFreeFollowCamerasAvoidAndTuningControlsReachItsBehaviour)
{
    auto* free = new FreeFollowCamera();
    free->SetPosition(Vec3{1.0f, 3.0f, 12.0f});
    Level::AddAndInitialiseActor(world.level, free, nullptr);
    free->SetTarget(target, false);
    FreeFollowCameraBehavior* behaviour = free->GetBehavior();
    ASSERT_NE(behaviour, nullptr);
    behaviour->groupFalloff = 0.0f;
    EXPECT_EQ(free->AddAvoidActor(player), 1);
    EXPECT_EQ(free->AddAvoidActor(player), 0);
    EXPECT_EQ(behaviour->GetFramedActorCount(), 1u);
    EXPECT_EQ(behaviour->groupFalloff, 10.0f);
    EXPECT_EQ(free->RemoveAvoidActor(player), 1);
    EXPECT_EQ(free->RemoveAvoidActor(player), 0);
    EXPECT_EQ(behaviour->AddAvoidActor(target), 1);
    EXPECT_EQ(behaviour->AddAvoidActor(player), 1);
    EXPECT_EQ(behaviour->RemoveAvoidActor(target), 1);
    EXPECT_EQ(behaviour->GetFramedActorCount(), 1u);
    free->ClearAvoidActors();
    EXPECT_EQ(behaviour->GetFramedActorCount(), 0u);
    free->SetTuningB(3.0f, -1.0f, 5.0f, -1.0f);
    EXPECT_EQ(behaviour->distanceGoals[0], 3.0f);
    EXPECT_EQ(behaviour->distanceGoals[1], FreeFollowCameraBehavior::kDefaultDistances[1]);
    EXPECT_EQ(behaviour->distanceGoals[2], 5.0f);
    free->SetTuningA(-1.0f, 4.0f);
    EXPECT_EQ(behaviour->heightGoals[0], FreeFollowCameraBehavior::kDefaultHeights[0]);
    EXPECT_EQ(behaviour->heightGoals[1], 4.0f);
    free->ResetPosition();
    EXPECT_EQ(behaviour->position.x, free->position.x);
    EXPECT_EQ(behaviour->position.z, free->position.z);
}
