// The names the game's scripts and docs use for the actor's, level's,
// camera's, components' and paths' operations reach those operations.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "Engine/Core/Math/FloatMath.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Components/BounceComponent.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/MovementTestSupport.h"
#include "Shared/World/Simulation/Cameras/BlendedCamera.h"
#include "Shared/World/Simulation/Collision/CollisionPart.h"
#include "Shared/World/Simulation/Collision/CollisionProbe.h"
#include "Shared/World/Simulation/Paths/Path.h"
#include "Shared/World/Simulation/Paths/ReadPath.h"
#include "Shared/World/Core/WorldTestSupport.h"
#include "tools/PathDataWriter.h"

using namespace WorldTest;

namespace {

// The services scope is declared before the game, so it is constructed first and destroyed last;
// the game stands on it for its whole life.
class ActorScriptNames : public ::testing::Test {
protected:
    ServicesScope services;
    TestGame game;
};

// Compares component by component, so a failure names the axis that is off. The default tolerance
// leaves room for rotation rounding; callers that check a plain copy pass 0, which demands equal
// values.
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
        // A position away from the origin shows up any direction conversion that wrongly adds the
        // translation.
        actor.SetPosition(Vec3{3, 1, -5});
        actor.SetRotationEuler(Vec3{0.2f, yaw, 0.1f});
        struct Row {
            // A member pointer lets one loop run the five axis methods through the same round
            // trip.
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
            // The axis goes into the actor's frame and out again by LocalDirectionToWorld, so the
            // row holds whatever the yaw, pitch and roll are.
            ExpectNear(actor.LocalDirectionToWorld(back, (actor.*row.inLocal)()), row.world);
        }
        Vec3 facing;
        actor.ForwardInWorld(facing);
        // The point lies ten units ahead along the facing direction, so nothing is left to turn
        // and the bearing is 0.
        EXPECT_NEAR(actor.BearingToPoint(actor.position + facing * 10.0f), 0.0f, 2e-3f);
        Vec3 up;
        actor.UpInWorld(up);
        Vec3 upInLocal;
        ExpectNear(actor.WorldVectorToLocal(upInLocal, up), Vec3{0, 1, 0});
        Vec3 local;
        // A point, unlike the vector above, also loses the actor's position: two units along the
        // actor's up from its origin is (0, 2, 0) in its own frame.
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
    // The actor stands unrotated at the origin. For {3, 3, 0} the height 3 equals the horizontal
    // distance 3, which gives 45 degrees or kPi / 4; {0, -2, 2} gives the same angle downwards.
    // The level points give 0, even the one at negative z.
    const Row rows[] = {{{0, 0, -4}, 0.0f}, {{3, 3, 0}, kPi / 4}, {{0, -2, 2}, -kPi / 4}, {{-1, 0, 1}, 0.0f}};
    for (const Row& row : rows) {
        other.SetPosition(row.point);
        EXPECT_NEAR(actor.ElevationAngleTo(row.point), row.elevation, 2e-3f);
        EXPECT_NEAR(actor.ElevationAngleToActor(&other), row.elevation, 2e-3f);
        // These are exact comparisons, not near ones: both names must arrive at the same float, so
        // a second formula with other rounding would fail.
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
    // There is no level here. What counts is that the call on the parent clears the child's link
    // back to it, so that the child can be added again below.
    parent.RemoveFromLevel(child);
    EXPECT_EQ(child->parent, nullptr);
    parent.AddChildActor(child);
    EXPECT_EQ(parent.firstChild, child);

    EXPECT_FALSE(parent.HasPendingHold());
    parent.Hold(1.0f);
    // The hold is pending at once, before any update has run, and Release withdraws it just as
    // directly.
    EXPECT_TRUE(parent.HasPendingHold());
    parent.Release();
    EXPECT_FALSE(parent.HasPendingHold());

    // Without a visual nothing takes a speed request or a bone override.
    EXPECT_EQ(parent.CallVisual(0.6f, 1), 0);
    // The three bone calls have nothing to assert; they pass by returning although there is no
    // visual to work on.
    parent.SetBoneCallback(3, nullptr, 7, 1);
    parent.DisableBoneCallback(3);
    parent.EnableBoneCallback(3);
    EXPECT_TRUE(parent.OnParticleHit(nullptr, nullptr));
    // A plain actor answers no message and lets every actor collide.
    EXPECT_EQ(parent.HandleMessage(child, 2, nullptr, 0), 0);
    EXPECT_EQ(parent.CollisionVeto(child), 1);
}

TEST_F(ActorScriptNames, LevelAndCameraNames)
{
    Level level("names");
    Actor first("first", "", "");
    Actor second("second", "", "");
    level.AddListener(&first);
    level.AddListener(&second);
    // The argument is the listener that stays, not the one that goes: of the two registered, only
    // the second is left, at index 0.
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
    // Empties the queue again, so the made-up level name is not left as a request in the game.
    game.ClearLevelQueue();

    BlendedCamera camera;
    camera.roll = 1.25f;
    EXPECT_EQ(camera.GetRoll(), 1.25f);
    camera.SetPositionByValue(Vec3{4, 5, 6});
    ExpectNear(camera.position, Vec3{4, 5, 6}, 0.0f);
    camera.EaseLookAtBlendRate(1.0f);
    // The copy must be taken before the next call writes the same field. The bytes of the whole
    // struct are then compared, so a difference in any part of the ease counts.
    TimedEase eased = camera.positionBlendRate;
    camera.EasePositionBlendRate(1.0f);
    EXPECT_EQ(0, std::memcmp(&eased, &camera.positionBlendRate, sizeof eased));
}

TEST(ScriptNames, ComponentPartProbeAndPathNames)
{
    // A bounce key is stored, any other key is not taken.
    BounceComponent bounce;
    EntryReader keys(Form::Text, {Tools::PropertyNode::Int("BounceKind", 2), Tools::PropertyNode::Float("Mass", 3.0f)});
    // Despite its name the call does more than ask: when it takes the key it also stores the
    // value, here 2 in rule1.kind. The reader stays on the entry until Next moves it to "Mass".
    EXPECT_TRUE(bounce.IsProperty(keys.Reader()));
    EXPECT_EQ(bounce.rule1.kind, 2);
    keys.Reader().Next();
    EXPECT_FALSE(BounceComponent::IsProperty(bounce, keys.Reader()));

    // Every field is copied; the name is a copy of its own.
    CollisionPart from;
    from.position = Vec3{1, 2, 3};
    from.size = Vec3{4, 5, 6};
    // The numbers for bone, resolved bone and surface all differ, so two fields swapped in Assign
    // would be noticed.
    from.bone = 2;
    from.resolvedBone = 3;
    from.type = CollisionPart::kBox;
    from.flags = CollisionPart::kFlagStaticGeometry;
    from.surface = 7;
    from.name = "Hip";
    CollisionPart to;
    to.Assign(from);
    // Renaming the source after the copy tells a name of its own from a shared one: the target
    // must still read "Hip".
    from.name = "Other";
    ExpectNear(to.position, from.position, 0.0f);
    ExpectNear(to.size, from.size, 0.0f);
    EXPECT_EQ(to.bone, 2);
    EXPECT_EQ(to.resolvedBone, 3);
    EXPECT_EQ(to.type, CollisionPart::kBox);
    EXPECT_EQ(to.flags, CollisionPart::kFlagStaticGeometry);
    EXPECT_EQ(to.surface, 7);
    EXPECT_STREQ(to.name.CStr(), "Hip");

    // The probe goes to the point, or stops at the first contact on the way.
    Tools::StaticGeometryWriter walls;
    MovementTest::AddFloor(walls, 0.0f, 50.0f);
    MovementTest::AddWallX(walls, 5.0f, true, 10.0f, 50.0f);
    MovementTest::TestLevel world(walls);
    CollisionProbe probe;
    // The probe's radius is 0.5, which decides where the wall stops it below.
    probe.Init(&world.level, 0.5f, 2, Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1});
    probe.m_position = Vec3{0, 2, 0};
    EXPECT_TRUE(probe.MoveTowardPoint(Vec3{2, 3, 1}));
    ExpectNear(probe.m_position, Vec3{2, 3, 1}, 1e-5f);
    // The way to x = 9 meets the wall at x = 5. The probe's surface touches it when its centre is
    // at 5 - 0.5 = 4.5, so it stays there and the call returns false for a target not reached.
    EXPECT_FALSE(probe.MoveTowardPoint(Vec3{9, 3, 1}));
    EXPECT_NEAR(probe.m_position.x, 4.5f, 1e-3f);

    // The spline's point at a time: its ends, and the origin of an empty one.
    Tools::PathDescription d;
    d.name = "route";
    d.type = "Open";
    d.nodes.resize(2);
    d.nodes[0].position = {1, 0, 2};
    d.nodes[1].position = {5, 0, 2};
    // The second node's time makes the route run from 0 to 2, so 9 in the rows below lies past the
    // end and must give the last node.
    d.nodes[1].time = 2.0f;
    EntryReader entry(Form::Text, Tools::PathObject(d));
    std::unique_ptr<Path> path(ReadPath(entry.Reader()));
    ASSERT_NE(path, nullptr);
    const struct {
        float t;
        Vec3 at;
    } rows[] = {{0.0f, {1, 0, 2}}, {9.0f, {5, 0, 2}}};
    for (const auto& row : rows)
        ExpectNear(path->spline.GetPosition(row.t), row.at, 1e-5f);
    Vec3 mid;
    path->spline.Evaluate(1.0f, mid);
    // At time 1 the value is compared with Evaluate itself, exactly. The x bounds after it ask
    // only for a point strictly between the nodes and leave the curve's shape open.
    ExpectNear(path->spline.GetPosition(1.0f), mid, 0.0f);
    EXPECT_GT(mid.x, 1.0f);
    EXPECT_LT(mid.x, 5.0f);
    PathSpline empty;
    ExpectNear(empty.GetPosition(0.5f), Vec3{0, 0, 0}, 0.0f);
}
