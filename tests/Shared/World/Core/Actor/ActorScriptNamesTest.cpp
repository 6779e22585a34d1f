// The names the game's scripts and docs use for the actor's, level's and
// camera's operations reach those operations.
#include <gtest/gtest.h>

#include <cstring>

#include "Engine/Core/Math/FloatMath.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Cameras/BlendedCamera.h"
#include "Shared/World/Core/WorldTestSupport.h"

using namespace WorldTest;

namespace {

class ActorScriptNames : public ::testing::Test {
protected:
    ServicesScope services;
    TestGame game;
};

void ExpectNear(const Vec3& a, const Vec3& b, float tolerance = 2e-3f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

} // namespace

// Each world axis read in the actor's frame comes back as that world axis,
// and the facing direction is the one the bearing measures from.
TEST_F(ActorScriptNames, FrameAxesAndFacingAgreeWithTheConversions)
{
    for (float yaw : {0.0f, 0.7f, -2.2f}) {
        SCOPED_TRACE(yaw);
        Actor actor("a", "", "");
        actor.SetPosition(Vec3{3, 1, -5});
        actor.SetRotationEuler(Vec3{0.2f, yaw, 0.1f});
        struct Row {
            Vec3 (Actor::*inLocal)();
            Vec3 world;
        };
        const Row rows[] = {
            {&Actor::WorldForwardInLocal, {0, 0, 1}}, {&Actor::WorldBackInLocal, {0, 0, -1}},
            {&Actor::WorldLeftInLocal, {-1, 0, 0}},   {&Actor::WorldRightInLocal, {1, 0, 0}},
            {&Actor::WorldUpInLocal, {0, 1, 0}},
        };
        for (const Row& row : rows) {
            Vec3 back;
            ExpectNear(actor.LocalDirectionToWorld(back, (actor.*row.inLocal)()), row.world);
        }
        Vec3 facing;
        actor.ForwardInWorld(facing);
        EXPECT_NEAR(actor.BearingToPoint(actor.position + facing * 10.0f), 0.0f, 2e-3f);
        Vec3 up;
        actor.UpInWorld(up);
        Vec3 upInLocal;
        ExpectNear(actor.WorldVectorToLocal(upInLocal, up), Vec3{0, 1, 0});
        Vec3 local;
        ExpectNear(actor.WorldPointToLocal(local, actor.position + up * 2.0f), Vec3{0, 2, 0});
    }
}

TEST_F(ActorScriptNames, BearingAndElevationTable)
{
    Actor actor("a", "", "");
    Actor other("b", "", "");
    struct Row {
        Vec3 point;
        float elevation;
    };
    const Row rows[] = {{{0, 0, -4}, 0.0f}, {{3, 3, 0}, kPi / 4}, {{0, -2, 2}, -kPi / 4}, {{-1, 0, 1}, 0.0f}};
    for (const Row& row : rows) {
        other.SetPosition(row.point);
        EXPECT_NEAR(actor.ElevationAngleTo(row.point), row.elevation, 2e-3f);
        EXPECT_NEAR(actor.ElevationAngleToActor(&other), row.elevation, 2e-3f);
        EXPECT_EQ(actor.BearingToActor(&other), actor.RelativeYawToActor(&other));
        EXPECT_EQ(actor.BearingTo(row.point.x, row.point.z), actor.BearingToPoint(row.point));
    }
}

TEST_F(ActorScriptNames, HierarchyHoldAndVisualNames)
{
    Actor parent("p", "", "");
    Actor* child = new Actor("c", "", "");
    child->AttachToParent(&parent);
    EXPECT_EQ(child->parent, &parent);
    parent.RemoveFromLevel(child);
    EXPECT_EQ(child->parent, nullptr);
    parent.AddChildActor(child);
    EXPECT_EQ(parent.firstChild, child);

    EXPECT_FALSE(parent.HasPendingHold());
    parent.Hold(1.0f);
    EXPECT_TRUE(parent.HasPendingHold());
    parent.Release();
    EXPECT_FALSE(parent.HasPendingHold());

    // Without a visual nothing takes a speed request or a bone override.
    EXPECT_EQ(parent.CallVisual(0.6f, 1), 0);
    parent.SetBoneCallback(3, nullptr, 7, 1);
    parent.DisableBoneCallback(3);
    parent.EnableBoneCallback(3);
    EXPECT_TRUE(parent.OnParticleHit(nullptr, nullptr));
}

TEST_F(ActorScriptNames, LevelAndCameraNames)
{
    Level level("names");
    Actor first("first", "", "");
    Actor second("second", "", "");
    level.AddListener(&first);
    level.AddListener(&second);
    level.ClearListeners(&second);
    ASSERT_EQ(level.GetListenerCount(), 1);
    EXPECT_EQ(level.GetListener(0), &second);
    Matrix out;
    EXPECT_EQ(level.GetCameraMatrix(out), level.GetCurrentCameraMatrix(out));

    EXPECT_EQ(game.FilterMaterialFlags(0x1234u), game.FilterEffectFlags(0x1234u));
    EXPECT_EQ(game.GetDefaultAuDelay(), 0.0f);
    EXPECT_EQ(game.GetQueuedLevelName(), nullptr);
    game.QueueLevelRequest("Two", 0, 0);
    EXPECT_STREQ(game.GetQueuedLevelName(), "Two");
    game.ClearLevelQueue();

    BlendedCamera camera;
    camera.roll = 1.25f;
    EXPECT_EQ(camera.GetRoll(), 1.25f);
    camera.SetPositionByValue(Vec3{4, 5, 6});
    ExpectNear(camera.position, Vec3{4, 5, 6}, 0.0f);
    camera.EaseLookAtBlendRate(1.0f);
    TimedEase eased = camera.positionBlendRate;
    camera.EasePositionBlendRate(1.0f);
    EXPECT_EQ(0, std::memcmp(&eased, &camera.positionBlendRate, sizeof eased));
}
