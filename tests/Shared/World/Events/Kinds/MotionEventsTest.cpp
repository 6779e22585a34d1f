// The motion events fired from link blocks on a level of real actors, with
// the clock stepped by hand: "Move" with its mover task, "Turn" with its
// controller, "Vel.", "Force impulse", and "Path", "RegSrng", "MergeRegion"
// and "Portal" through the simulation double, "Path" also with the real
// path classes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Math/FloatMath.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Actor/TimedControllerList.h"
#include "Shared/World/Core/Movement/ComputeLaunchVelocity.h"
#include "Shared/World/Events/Kinds/EventKindsTestSupport.h"
#include "Shared/World/Events/Script/Event.h"
#include "Shared/World/Events/Script/EventFactory.h"
#include "Shared/World/Events/Script/LinkList.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"
#include "Shared/World/Simulation/Paths/PathList.h"
#include "Shared/World/Simulation/RealPathsSimulation.h"

using EventKindsTest::At;
using EventKindsTest::OnDied;
using EventKindsTest::Yard;
using ScriptTest::Format;
using Tools::LinkEntry;
using Tools::LinkKey;

namespace {

// Slack for values reached by summing float steps. Tests that need an exact landing pass 0
// instead, and those going through launch or push arithmetic pass 1e-3.
constexpr float kEps = 1e-4f;

// Compares component by component, so a failure names the axis that is off. An eps of 0 demands
// equality, which is how the tests tell "placed on the destination" from "came close to it".
void ExpectAt(const Vec3& got, const Vec3& want, const std::string& what, float eps = kEps)
{
    EXPECT_NEAR(got.x, want.x, eps) << what;
    EXPECT_NEAR(got.y, want.y, eps) << what;
    EXPECT_NEAR(got.z, want.z, eps) << what;
}

// Extras and the controller list may both be missing on an actor, and either case counts as no
// tasks. A task that has just ended may still be counted until the next step, which is why tests
// step once more before expecting 0.
size_t Controllers(Actor* actor)
{
    return actor->extras && actor->extras->timedControllers ? actor->extras->timedControllers->Count() : 0;
}

// Radians about the vertical axis, taken from the y of the Euler angles.
float Yaw(Actor* actor)
{
    Vec3 angles;
    actor->CopyEulerAngles(angles);
    return angles.y;
}

// Each test runs once with its links written as text and once as binary, so a key read differently
// by the two formats shows up as a failure in one of them.
class MotionEvents : public ::testing::TestWithParam<Format> {
protected:
    MotionEvents() : yard(GetParam()) {}
    // Steps of uneven length that add up to the seconds.
    void Run(float seconds)
    {
        // The lengths differ on purpose to the result: a task that counted updates instead of
        // adding up time would miss the positions the tests expect.
        const float steps[] = {0.013f, 0.021f, 0.017f};
        float left = seconds;
        // The last step is cut to what is left, so the total is met and not overshot. For 1
        // second, 19 rounds of 0.051 make 0.969, then come 0.013 and a cut step of 0.018. The 1e-6
        // bound keeps rounding residue from becoming an extra tiny step.
        for (int i = 0; left > 1e-6f; ++i) {
            float dt = steps[i % 3] < left ? steps[i % 3] : left;
            yard.Step(dt);
            left -= dt;
        }
    }
    Yard yard;
};

INSTANTIATE_TEST_SUITE_P(Formats, MotionEvents, ::testing::Values(Format::Text, Format::Binary),
                         [](const auto& info) { return std::string(ScriptTest::FormatName(info.param)); });

} // namespace

TEST_P(MotionEvents, MoveAtOnceWithoutTimeAndOverTimeWithATask)
{
    // "M" and "D" number their actors differently: "M" 0 is the firing actor and "M" 1 the target,
    // while "D" 2 is the target. The events run in list order, and the second depends on the first
    // having already moved the target.
    yard.Load({OnDied({At("Move", "target", {LinkKey::Int("M", 1), LinkKey::Float("X", 1.0f), LinkKey::Float("Y", 2.0f),
                                             LinkKey::Float("Z", 3.0f)}),
                       At("Move", "target", {LinkKey::Int("M", 0), LinkKey::Int("D", 2), LinkKey::Float("T", 2.0f),
                                             LinkKey::Float("Y", 1.0f)}),
                       At("Move", "other", {LinkKey::Float("T", 1.0f), LinkKey::Float("X", 9.0f)})})});
    Actor* self = yard.Get("self");
    Actor* target = yard.Get("target");
    Actor* other = yard.Get("other");
    // Gravity and velocity start away from zero so that the task clearing them, and later giving
    // the gravity back, can be seen.
    self->GetPhysicsBody()->gravity = 1.0f;
    self->GetPhysicsBody()->velocity = Vec3{3.0f, 0.0f, 0.0f};
    yard.Fire();

    // "D" absent and "K" 0: the destination is the offset itself, at once.
    ExpectAt(target->position, {1.0f, 2.0f, 3.0f}, "at once");
    // The second measures from the target where it is now: (1, 3, 3).
    ASSERT_EQ(Controllers(self), 1u);
    EXPECT_EQ(self->GetGravity(), 0.0f);
    ExpectAt(self->GetVelocity(), {0.0f, 0.0f, 0.0f}, "velocity zeroed");
    EXPECT_EQ(Controllers(other), 0u);  // no "M": role 0 moves nothing
    ExpectAt(other->position, {0.0f, 0.0f, 10.0f}, "no mover");

    // The task runs from (0, 0, 0) to (1, 3, 3) in 2 seconds, so after 1 second each component is
    // half of its end value.
    Run(1.0f);
    ExpectAt(self->position, {0.5f, 1.5f, 1.5f}, "halfway");
    EXPECT_EQ(self->GetGravity(), 0.0f);
    Run(1.0f);
    ExpectAt(self->position, {1.0f, 3.0f, 3.0f}, "the last update places it exactly", 0.0f);
    EXPECT_EQ(self->GetGravity(), 1.0f);
    yard.Step(0.01f);
    EXPECT_EQ(Controllers(self), 0u);  // finished and dropped
}

TEST_P(MotionEvents, MoveAtASpeedFinishesWithinOneUpdatesTravel)
{
    // "S" gives a speed in place of a time: at 5 units a second a step of 0.1 covers 0.5, so the
    // 10 units to the target take 20 steps.
    yard.Load({OnDied({At("Move", "target", {LinkKey::Int("M", 0), LinkKey::Int("D", 2), LinkKey::Float("S", 5.0f)})})});
    Actor* self = yard.Get("self");
    yard.Fire();
    for (int i = 0; i < 10; ++i)
        yard.Step(0.1f);
    ExpectAt(self->position, {5.0f, 0.0f, 0.0f}, "5 units a second");
    // Nineteen steps reach about 9.5, one update's travel short, so the task must still be there.
    // The twentieth puts the actor on the target itself, which hides the rounding gathered so far.
    for (int i = 0; i < 9; ++i)
        yard.Step(0.1f);
    EXPECT_EQ(Controllers(self), 1u);
    yard.Step(0.1f);  // within 0.5 of the target: placed there
    ExpectAt(self->position, {10.0f, 0.0f, 0.0f}, "arrived", 0.0f);
    yard.Step(0.1f);
    EXPECT_EQ(Controllers(self), 0u);
}

// "K" outside 0 to 2: the destination is the origin plus the offset, so a
// move at once goes there, while a mover task runs its time without moving.
TEST_P(MotionEvents, ABaseOutsideZeroToTwoMeasuresFromTheOriginAndATaskDoesNotMove)
{
    // All three name the target at (10, 0, 0) as reference through "D" 2 or give a valid "D", yet
    // its position must not enter the result. The third has no "T" and so takes the path without a
    // task.
    yard.Load({OnDied({At("Move", "target", {LinkKey::Int("M", 0), LinkKey::Int("D", 2), LinkKey::Int("K", 3),
                                             LinkKey::Float("T", 1.0f), LinkKey::Float("X", 5.0f)}),
                       At("Move", "other", {LinkKey::Int("M", 1), LinkKey::Int("D", 2), LinkKey::Int("K", -1),
                                            LinkKey::Float("T", 1.0f), LinkKey::Float("X", 5.0f)}),
                       At("Move", "player", {LinkKey::Int("M", 1), LinkKey::Int("D", 2), LinkKey::Int("K", 4),
                                             LinkKey::Float("X", 5.0f)})})});
    Actor* self = yard.Get("self");
    Actor* other = yard.Get("other");
    self->GetPhysicsBody()->gravity = 1.0f;
    yard.Fire();
    ExpectAt(yard.Get("player")->position, {5.0f, 0.0f, 0.0f}, "at once, from the origin");
    ASSERT_EQ(Controllers(self), 1u);
    ASSERT_EQ(Controllers(other), 1u);
    // Although it does not move the actor, the task still holds the gravity at 0 for its whole
    // time and gives it back at the end, just as a moving one does.
    Run(0.5f);
    ExpectAt(self->position, {0.0f, 0.0f, 0.0f}, "K 3 task", 0.0f);
    ExpectAt(other->position, {0.0f, 0.0f, 10.0f}, "K -1 task", 0.0f);
    EXPECT_EQ(self->GetGravity(), 0.0f);
    Run(0.5f);
    ExpectAt(self->position, {0.0f, 0.0f, 0.0f}, "K 3 task at its end", 0.0f);
    EXPECT_EQ(self->GetGravity(), 1.0f);
    yard.Step(0.01f);
    EXPECT_EQ(Controllers(self), 0u);
    EXPECT_EQ(Controllers(other), 0u);
}

TEST_P(MotionEvents, TrackedMoveArrivesWhenTheTimeRunsOutWhileTheReferenceMoves)
{
    // "K" 2 measures from where the reference is at each update, not from where it stood when the
    // event fired.
    yard.Load({OnDied({At("Move", "target", {LinkKey::Int("M", 0), LinkKey::Int("D", 2), LinkKey::Int("K", 2),
                                             LinkKey::Float("T", 2.0f), LinkKey::Float("X", 1.0f)})})});
    Actor* self = yard.Get("self");
    Actor* target = yard.Get("target");
    yard.Fire();
    for (int i = 0; i < 20; ++i) {
        // The target moves before the step, so the last update sees its final place. Twenty moves
        // of 0.5 bring it to (10, 0, 10), and the mover must end at (11, 0, 10).
        target->SetPosition(target->position + Vec3{0.0f, 0.0f, 0.5f});
        yard.Step(0.1f);
    }
    ExpectAt(self->position, target->position + Vec3{1.0f, 0.0f, 0.0f}, "on the moving destination");
}

TEST_P(MotionEvents, AReferenceDestroyedMidMoveLeavesTheOffsetAsDestination)
{
    // With the target alive the destination is (10, 4, 0). Once it is gone its position counts as
    // the origin, which leaves (0, 4, 0).
    yard.Load({OnDied({At("Move", "target", {LinkKey::Int("M", 0), LinkKey::Int("D", 2), LinkKey::Int("K", 2),
                                             LinkKey::Float("T", 2.0f), LinkKey::Float("Y", 4.0f)})})});
    Actor* self = yard.Get("self");
    yard.Fire();
    Run(1.0f);
    yard.Get("target")->Destroy();
    // Destroy just marks the actor; it goes when the delete list is processed. Without this call
    // the task would still find its reference and the test would prove nothing.
    yard.level->ProcessDeleteList();
    ASSERT_EQ(yard.Get("target"), nullptr);
    // The task keeps its original end time, so the second half brings the mover from about (5, 2,
    // 0) to the new destination instead of stopping it where the reference was lost.
    Run(1.0f);
    ExpectAt(self->position, {0.0f, 4.0f, 0.0f}, "origin plus offset");
}

TEST_P(MotionEvents, AMoverDestroyedMidMoveTakesItsTasksWithIt)
{
    yard.Load({OnDied({At("Move", "target", {LinkKey::Int("M", 1), LinkKey::Int("D", 1), LinkKey::Float("T", 2.0f)}),
                       At("Turn", "target",
                          {LinkKey::Int("M", 1), LinkKey::Int("D", 1), LinkKey::Float("T", 2.0f), LinkKey::Int("F", 1)})})});
    yard.Fire();
    // Both tasks are held by the actor they move, not by the one that fired the event, so deleting
    // the mover takes them along.
    ASSERT_EQ(Controllers(yard.Get("target")), 2u);
    Run(0.5f);
    yard.Get("target")->Destroy();
    Run(0.5f);  // marked, not yet deleted: the tasks still run on it
    yard.level->ProcessDeleteList();
    // One of the 2 seconds had passed at the deletion, so a task left behind would still have time
    // to run here and would touch a deleted actor.
    Run(2.0f);
    EXPECT_EQ(yard.Get("target"), nullptr);
}

TEST_P(MotionEvents, TwoTasksOnOneMoverGiveTheGravityBackOnce)
{
    // Both tasks start in the same firing. The first finds gravity 0.5 and clears it, so the
    // second finds 0.
    yard.Load({OnDied({At("Move", "self", {LinkKey::Int("M", 0), LinkKey::Float("T", 1.0f), LinkKey::Float("X", 2.0f)}),
                       At("Move", "self", {LinkKey::Int("M", 0), LinkKey::Float("T", 2.0f), LinkKey::Float("Z", 4.0f)})})});
    Actor* self = yard.Get("self");
    self->GetPhysicsBody()->gravity = 0.5f;
    yard.Fire();
    ASSERT_EQ(Controllers(self), 2u);
    // This ends the first task exactly halfway through the second, the moment when the gravity
    // returns while another task is still moving the actor.
    Run(1.0f);
    EXPECT_EQ(self->GetGravity(), 0.5f);  // the first gives back what it found
    Run(1.0f);
    EXPECT_EQ(self->GetGravity(), 0.5f);  // the second found 0: the current value stays
    // The 2 units along x from the first task do not survive: a task sets the position on its own
    // line and does not add to what another one did.
    ExpectAt(self->position, {0.0f, 0.0f, 4.0f}, "the later task places it last");
}

TEST_P(MotionEvents, TurnReachesItsYawExactlyAtItsEnd)
{
    // (-10, 0, 0) lies a quarter turn to the left of a mover facing yaw 0.
    yard.Load({OnDied({At("Turn", "self", {LinkKey::Int("M", 0), LinkKey::Float("T", 1.0f), LinkKey::Int("F", 1),
                                           LinkKey::Float("X", -10.0f)}),
                       At("Turn", "other", {LinkKey::Int("M", 1), LinkKey::Float("T", 1.0f), LinkKey::Float("X", -10.0f)}),
                       At("Turn", "player", {LinkKey::Int("M", 1), LinkKey::Int("F", 1), LinkKey::Float("X", 10.0f),
                                             LinkKey::Float("Z", -10.0f)}),
                       At("Turn", "target", {LinkKey::Int("M", 1), LinkKey::Float("X", 10.0f)})})});
    Actor* self = yard.Get("self");
    yard.Fire("self");
    EXPECT_EQ(Yaw(self), 0.0f);
    // The quarter turn is spread evenly over "T" 1: a quarter of the time gives pi/8, and three
    // quarters give 3 pi/8.
    yard.Step(0.25f);
    EXPECT_NEAR(Yaw(self), kPi / 8.0f, 1e-5f);  // linear
    yard.Step(0.5f);
    EXPECT_NEAR(Yaw(self), 3.0f * kPi / 8.0f, 1e-5f);
    // This step carries the clock to 1.25 seconds, past the end of the turn, so the yaw has to be
    // held at pi/2 rather than go on to 5 pi/8.
    yard.Step(0.5f);
    EXPECT_FLOAT_EQ(Yaw(self), kPi / 2.0f);  // not past it
    yard.Step(0.1f);
    EXPECT_EQ(Controllers(self), 0u);

    // Without "F" bit 0 nothing turns, over time or at once; "T" 0 turns at once.
    Run(1.0f);
    EXPECT_EQ(Yaw(yard.Get("other")), 0.0f);
    EXPECT_EQ(Yaw(yard.Get("target")), 0.0f);
    Actor* player = yard.Get("player");
    // The player turns on the spot, so the angle to the point can still be worked out after the
    // turn and is the same as before it.
    EXPECT_FLOAT_EQ(Yaw(player), player->HorizontalAngleTo(Vec3{10.0f, 0.0f, -10.0f}));
}

TEST_P(MotionEvents, VelocityInItsThreeModes)
{
    // No step follows the firing, so the actors keep their places and each expected velocity can
    // be worked out from the starting positions. The order matters too: the last event replaces
    // the velocity that the fourth gave the player.
    yard.Load({OnDied({At("Vel.", "target", {LinkKey::Float("T", 2.0f), LinkKey::Float("X", 20.0f)}),
                       At("Vel.", "target", {LinkKey::Int("Ac", 0), LinkKey::Float("T", 2.0f), LinkKey::Float("X", 10.0f),
                                             LinkKey::Int("F", 1)}),
                       At("Vel.", "other", {LinkKey::Int("Ac", 1), LinkKey::Int("P", 1), LinkKey::Float("T", 2.0f),
                                            LinkKey::Float("X", 6.0f), LinkKey::Float("Z", 10.0f)}),
                       At("Vel.", "player", {LinkKey::Int("Ac", 1), LinkKey::Int("P", 2), LinkKey::Float("T", 1.0f),
                                             LinkKey::Float("X", 16.0f), LinkKey::Float("Z", -10.0f)}),
                       At("Vel.", "other", {LinkKey::Int("Ac", 5), LinkKey::Int("P", 0), LinkKey::Float("S", 3.0f),
                                            LinkKey::Float("Y", 5.0f)})})});
    Actor* self = yard.Get("self");
    Actor* target = yard.Get("target");
    Actor* other = yard.Get("other");
    Actor* player = yard.Get("player");
    other->GetPhysicsBody()->gravity = 1.0f;
    player->GetPhysicsBody()->gravity = 2.0f;
    self->JoinList(player);  // role 5 is the target's finger
    other->JoinList(player);
    yard.Fire();

    // The target may have no physics body at all, which counts as standing still here.
    EXPECT_EQ(target->physics ? target->GetVelocity().LengthSquared() : 0.0f, 0.0f);  // no "Ac": nothing
    ExpectAt(self->GetVelocity(), {5.0f, 0.0f, 0.0f}, "mode 0: 10 away in 2 s");
    // Both sides are wrapped because one direction can be written as several yaws: pi/2 plus pi is
    // the same heading as -pi/2.
    EXPECT_NEAR(WrapAnglePi(Yaw(self)), WrapAnglePi(ATan2(1.0f, 0.0f) + kPi), 1e-5f);
    // "other" stands at (0, 0, 10), so the point (6, 0, 10) is 6 across and level with it. The
    // flight takes "T" 2 seconds under 1 x 9.8.
    const Vec3 lob = ComputeLaunchVelocity(Vec3{6.0f, 0.0f, 0.0f}, 2.0f, 9.8f);
    // The last firing's target is "other", so its finger (the player) gets
    // 3 units a second toward (0, 5, 0) after mode 2 gave it a launch.
    ExpectAt(other->GetVelocity(), lob, "mode 1: the body's gravity times the level's", 1e-3f);
    // From (0, 0, -10) this is (0, 5, 10), about 11.18 long, so a speed of 3 gives roughly (0,
    // 1.34, 2.68).
    const Vec3 toPoint = Vec3{0.0f, 5.0f, 0.0f} - player->position;
    ExpectAt(player->GetVelocity(), toPoint * (3.0f / toPoint.Length()), "speed toward the point", 1e-3f);
}

TEST_P(MotionEvents, VelocityModeTwoTakesItsFlightTimeFromTheDistance)
{
    // In mode 2 "T" scales the flight time and is not the time itself. The launch is checked in a
    // test of its own because in the previous one a later event overwrites the player's velocity.
    yard.Load({OnDied({At("Vel.", "player", {LinkKey::Int("Ac", 1), LinkKey::Int("P", 2), LinkKey::Float("T", 1.0f),
                                             LinkKey::Float("X", 16.0f), LinkKey::Float("Z", -10.0f)})})});
    Actor* player = yard.Get("player");
    player->GetPhysicsBody()->gravity = 2.0f;
    yard.Fire();
    // 16 across: a flight of sqrt (16) x 1 x 0.2 = 0.8 s under 2 x 9.8.
    ExpectAt(player->GetVelocity(), ComputeLaunchVelocity(Vec3{16.0f, 0.0f, 0.0f}, 0.8f, 19.6f), "mode 2", 1e-3f);
}

TEST_P(MotionEvents, ForceImpulsePushesTheEligibleActors)
{
    Tools::InstanceActor near;
    near.type = "$/types/thing.atr";
    near.properties = {Tools::PropertyNode::Text("Name", "near"), Tools::PropertyNode::Vector("Pos", {5, 0, 0})};
    // The level gets no links. Each case builds and fires its own list below, so one level serves
    // them all.
    yard.Load({}, {}, {near});
    struct Case {
        const char* what;
        std::vector<LinkKey> keys;
        Vec3 target;  // velocity given to the target at (10, 0, 0)
        Vec3 near;    // and to "near" at (5, 0, 0)
    };
    // "FrcX" points away from the source, "FrcY" up and "FrcZ" to the side. The source is at the
    // origin and both actors lie along x, so these three match world x, y and z. At half of "Rad"
    // 10 the push is 7.5 of 10, where a straight-line fall would leave 5.
    const std::vector<Case> cases = {
        {"defaults: 10 out and 10 up", {}, {10.0f, 10.0f, 0.0f}, {10.0f, 10.0f, 0.0f}},
        {"sideways", {LinkKey::Float("FrcX", 0.0f), LinkKey::Float("FrcY", 0.0f), LinkKey::Float("FrcZ", 2.0f)},
         {0.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 2.0f}},
        {"Kind 2: times 100 over the mass of 50", {LinkKey::Int("Kind", 2)}, {20.0f, 20.0f, 0.0f}, {20.0f, 20.0f, 0.0f}},
        {"Rad 10: 7.5 at 5, 0 at the edge", {LinkKey::Float("Rad", 10.0f), LinkKey::Float("FrcY", 0.0f)},
         {0.0f, 0.0f, 0.0f}, {7.5f, 0.0f, 0.0f}},
        {"Rad 6 leaves the target out", {LinkKey::Float("Rad", 6.0f), LinkKey::Float("Edge", 1.0f)},
         {0.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 0.0f}},
        {"Types without the target's bit", {LinkKey::Int("Types", 4)}, {0.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 0.0f}},
    };
    Actor* self = yard.Get("self");
    Actor* target = yard.Get("target");
    Actor* nearActor = yard.Get("near");
    for (const Case& c : cases) {
        for (Actor* a : {self, target, nearActor}) {
            // The mass matters to "Kind" 2 alone: 10 x 100 / 50 = 20, while the other cases give
            // 10 whatever the mass. Clearing the velocity keeps one case's push out of the next.
            a->GetPhysicsBody()->SetMass(50.0f);
            a->GetPhysicsBody()->velocity = Vec3{0.0f, 0.0f, 0.0f};
        }
        // Set again for every case; the "Types" 4 case depends on near having that bit and the
        // target lacking it.
        target->category = 0;
        nearActor->category = 4;
        std::vector<LinkKey> keys = c.keys;
        keys.push_back(LinkKey::Int("eS", 0));
        // The keys go through a written stream and are read back, so defaults and overrides are
        // tested as the event reads them, in both formats.
        ScriptTest::Stream stream(GetParam(), {OnDied({LinkEntry{"Force impulse", keys}})});
        LinkList list;
        list.Read(stream.Reader());
        // The cause has to match the one OnDied writes into its block, or the list fires nothing.
        // The clock is not stepped, so the distances 5 and 10 hold for all the cases.
        list.FireCause(22, yard.level, nullptr, self, nullptr, nullptr, nullptr);
        ExpectAt(target->GetVelocity(), c.target, std::string(c.what) + " (target)", 1e-3f);
        ExpectAt(nearActor->GetVelocity(), c.near, std::string(c.what) + " (near)", 1e-3f);
        ExpectAt(self->GetVelocity(), {0.0f, 0.0f, 0.0f}, std::string(c.what) + " (self is skipped)");
    }
}

TEST_P(MotionEvents, ForceImpulseSkipsDeadAndExemptActorsAndNudges)
{
    yard.Load({OnDied({LinkEntry{"Force impulse", {LinkKey::Int("eS", 0), LinkKey::Int("NudK", 3),
                                                   LinkKey::Float("NudP", 0.5f)}}})});
    Actor* target = yard.Get("target");
    Actor* other = yard.Get("other");
    Actor* player = yard.Get("player");
    // Each of these category bits on its own must exempt the actor from both the push and the
    // nudge.
    for (uint32_t exempt : {0x2u, 0x80u, 0x1000u}) {
        for (Actor* a : {target, other, player})
            a->GetPhysicsBody()->velocity = Vec3{0.0f, 0.0f, 0.0f};
        yard.Noting("target")->notes.clear();
        target->category = exempt;
        other->SetAlive(false);
        yard.Fire();
        EXPECT_EQ(target->GetVelocity().LengthSquared(), 0.0f) << exempt;
        EXPECT_TRUE(yard.Noting("target")->notes.empty()) << exempt;
        EXPECT_EQ(other->GetVelocity().LengthSquared(), 0.0f) << "dead";
        // The player at (0, 0, -10) is the control: 10 away from the source along -z and 10 up
        // shows that the event did fire.
        ExpectAt(player->GetVelocity(), {0.0f, 10.0f, -10.0f}, "the player is pushed");
        EXPECT_EQ(yard.Noting("player")->notes.back(), "Impulse 3 0.500000");
    }
}

TEST_P(MotionEvents, ForceImpulseFromAParticleUsesItsPointAndSkipsNobody)
{
    yard.Load({});
    // Made by the factory without reading any keys, so it pushes with its defaults of 10 outward
    // and 10 up.
    std::unique_ptr<Event> push(CreateEngineEvent("Force impulse"));
    ASSERT_NE(push, nullptr);
    WorldTest::FakeParticle particle;
    // The point lies between self and "other", so the outward parts of their pushes must have
    // opposite signs along z.
    particle.request.position = Vec3{0.0f, 0.0f, 5.0f};
    yard.behaviour.particles.level = yard.level;
    push->ExecuteAtPoint(reinterpret_cast<Particle*>(&particle));
    ExpectAt(yard.Get("self")->GetVelocity(), {0.0f, 10.0f, -10.0f}, "self is pushed too");
    ExpectAt(yard.Get("other")->GetVelocity(), {0.0f, 10.0f, 10.0f}, "other");
    yard.behaviour.particles.level = nullptr;  // a particle of no known level pushes nothing
    yard.Get("other")->GetPhysicsBody()->velocity = Vec3{0.0f, 0.0f, 0.0f};
    push->ExecuteAtPoint(reinterpret_cast<Particle*>(&particle));
    EXPECT_EQ(yard.Get("other")->GetVelocity().LengthSquared(), 0.0f);
}

TEST_P(MotionEvents, PathGivesAPathAndCommandsTheFollower)
{
    // The paths are bare addresses used as handles. The simulation double looks up their names and
    // node counts by address, and nothing may use them as real Path objects.
    int storage[2] = {};
    Path* walk = reinterpret_cast<Path*>(&storage[0]);
    Path* old = reinterpret_cast<Path*>(&storage[1]);
    yard.services.simulation.pathInfo[walk] = {"Walk", 4};
    yard.services.simulation.pathInfo[old] = {"Old", 2};
    // "Do" is a set of bits: 2 hands over the path named in "New", and 8 is passed on to the
    // follower as a command. The name is matched without regard to case.
    yard.Load({OnDied({At("Path", "target", {LinkKey::Int("Do", 2), LinkKey::Text("New", "walk")}),
                       At("Path", "other", {LinkKey::Int("Do", 2 | 8), LinkKey::Text("New", "walk"), LinkKey::Int("Node", -1)}),
                       At("Path", "player", {LinkKey::Int("Do", 8), LinkKey::Int("Node", 3)}),
                       At("Path", "self", {LinkKey::Int("Do", 8), LinkKey::Int("Node", -1)})})});
    Actor* other = yard.Get("other");
    Actor* player = yard.Get("player");
    // These two get followers beforehand, while target and self have none, so the test covers both
    // taking over an existing follower and making a new one.
    other->FollowPath(old);
    player->FollowPath(old);
    // Forgets the calls made while setting up, so that the list compared at the end holds those of
    // the firing alone.
    yard.services.simulation.motionCalls.clear();
    yard.Fire();

    Actor* target = yard.Get("target");
    ASSERT_NE(target->extras, nullptr);
    EXPECT_EQ(target->extras->path, walk);  // a default follower made
    ASSERT_NE(target->extras->pathFollower, nullptr);
    EXPECT_EQ(reinterpret_cast<WorldTest::FakeFollower*>(target->extras->pathFollower)->attachedTo, target);
    EXPECT_EQ(other->extras->path, walk);  // its own follower takes the path
    EXPECT_EQ(reinterpret_cast<WorldTest::FakeFollower*>(other->extras->pathFollower)->path, walk);
    // "Node" counts from 1 and the follower from 0, with -1 meaning the last node: "Walk" has 4,
    // so its last is 3. Self has no follower, and its command leaves no line.
    EXPECT_EQ(yard.services.simulation.motionCalls,
              (std::vector<std::string>{"Command 8 3", "Command 8 2"}));  // last node of "Walk"; "Node" 3 - 1
}

TEST_P(MotionEvents, SpringsRegionsAndPortalsGoThroughTheSimulation)
{
    yard.Load({OnDied({At("RegSrng", "target", {LinkKey::Int("Id", 2), LinkKey::Float("Mass", 3.0f)}),
                       At("RegSrng", "other"), At("MergeRegion", "target"),
                       At("MergeRegion", "other", {LinkKey::Int("Type", 1)}), At("Portal", "target", {LinkKey::Int("Do", 3)}),
                       At("Portal", "target", {LinkKey::Int("Do", 2)}), At("Portal", "target", {LinkKey::Int("Do", 12)})})});
    Actor* self = yard.Get("self");
    // "other" is left without a spring manager, so its "RegSrng" must record nothing.
    yard.services.simulation.springManagers.insert(yard.Get("target"));
    yard.services.simulation.motionCalls.clear();
    yard.Fire("self", yard.Get("player"));  // not a region yet: no "Region" line
    // "MergeRegion" works only when the firing actor is itself a volume, so the same links are
    // fired once before and once after the bit is set.
    self->category |= Actor::kCategoryVolume;
    yard.Fire("self", yard.Get("player"));
    const std::vector<std::string> once = {"Spring target self 2 0.400000 3.000000", "ListPortal player",
                                           "UnlistPortal player"};
    // The calls pile up over both firings, so the list starts with the first one's lines. The 0.4
    // is a default, as no key sets it. The portal lines name the player passed to Fire, not the
    // link's target.
    std::vector<std::string> want = once;
    want.insert(want.end(), {"Spring target self 2 0.400000 3.000000", "Region self target 1", "Region self other 0",
                             "ListPortal player", "UnlistPortal player"});
    EXPECT_EQ(yard.services.simulation.motionCalls, want);
}

TEST_P(MotionEvents, TheOffsetTurnsWithTheReferenceWithoutItsScaleFromItsStartPosition)
{
    yard.Load({OnDied({At("Move", "target", {LinkKey::Int("M", 0), LinkKey::Int("D", 2), LinkKey::Int("K", 1),
                                             LinkKey::Int("ok", 1), LinkKey::Float("X", 2.0f)})})});
    Actor* target = yard.Get("target");
    // Moved away from its start so that "K" 1, which measures from the start position, gives a
    // different answer from the current one.
    target->SetPosition(Vec3{20.0f, 0.0f, 0.0f});
    target->SetRotationEuler(Vec3{0.0f, kPi / 2.0f, 0.0f});
    // A scale other than 1 would double the offset to 4 if it were not divided out first.
    target->SetScale(2.0f, 2.0f, 2.0f);
    Vec3 axis;
    target->LocalToWorldDirection(axis, Vec3{1.0f, 0.0f, 0.0f});
    // The direction may come back stretched by the scale, and the expected position needs a unit
    // axis to multiply by the offset's length.
    axis.Normalize();
    // Guards the test itself: if the rotation had no effect, a turned and an unturned offset would
    // be the same.
    ASSERT_LT(std::fabs(axis.x), 0.01f);  // turned a quarter away from world x
    yard.Fire();
    // "K" 1: the start position (10, 0, 0); the offset keeps its length of 2
    // (divided by the scale before the scaling world matrix turns it).
    ExpectAt(yard.Get("self")->position, Vec3{10.0f, 0.0f, 0.0f} + axis * 2.0f, "turned offset", 1e-3f);
    // And back: a world direction in the frame, times the scale.
    ExpectAt(target->WorldDirectionToLocalScaled(axis), {1.0f, 0.0f, 0.0f}, "scaled back", 1e-3f);
}

TEST_P(MotionEvents, PathWithTheRealFollowerTakesThePathByNameAndGoesToItsLastNode)
{
    SimulationTest::RealPathsSimulation real;
    // Swapped in before the level loads, so that the path block is built by the real classes and
    // not by the double.
    GetWorldServices().simulation = &real;
    Tools::PropertyNode path = Tools::PropertyNode::Block("Path", "walk");
    path.Add(Tools::PropertyNode::Int("Id", 7));
    path.Add(Tools::PropertyNode::Vector("Node", {0, 0, 20}));
    path.Add(Tools::PropertyNode::Vector("Node", {5, 0, 20}));
    path.Add(Tools::PropertyNode::Vector("Node", {5, 0, 30}));
    yard.Load({OnDied({At("Path", "target", {LinkKey::Int("Do", 2 | 0x800), LinkKey::Text("New", "WALK"),
                                             LinkKey::Int("Node", -1)})})},
              {}, {}, {path});
    Actor* target = yard.Get("target");
    yard.Fire();
    ASSERT_NE(target->extras, nullptr);
    ActorPathFollower* follower = target->extras->pathFollower;
    ASSERT_NE(follower, nullptr);
    EXPECT_EQ(target->extras->path, yard.level->GetPaths().FindByName("walk"));
    // Three nodes counted from 0, so the last is 2.
    EXPECT_EQ(real.GetFollowerLastNode(follower), 2);
    // "Node" -1 is the path's last node: the follower jumped there.
    EXPECT_EQ(real.GetFollowerNode(follower, SimulationServices::kCurrentNode), 2);
    EXPECT_EQ(real.GetFollowerNode(follower, SimulationServices::kArrivedNode), 2);
    // The followers go while the real classes still answer.
    yard.level->ForEachActor([](Actor* actor) { actor->SetPathFollower(nullptr); });
    // The real simulation is a local and ends with this test, before the fixture's yard does, so
    // the double has to be back in place for the teardown of the level.
    GetWorldServices().simulation = &yard.services.simulation;
}
