// Path followers: commands, targets, timed and sliding updates and attaching,
// run through an actor's path following with the real classes installed.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Events/Causes/CauseId.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"
#include "Shared/World/Simulation/Paths/ActorPathFollower.h"
#include "Shared/World/Simulation/Paths/Path.h"
#include "Shared/World/Simulation/Paths/PathNode.h"
#include "Shared/World/Simulation/Paths/ReadPath.h"
#include "Shared/World/Simulation/RealPathsSimulation.h"
#include "tools/PathDataWriter.h"

using SimulationTest::RealPathsHost;
using Tools::PathDescription;
using Tools::PathNodeDescription;
using Tools::PropertyNode;
using WorldTest::EntryReader;
using WorldTest::Form;

namespace {

// The time is the travel time into the node and the stop is how long it is held there: nodes with
// times 0, 1 and 1 on an open path are entered at 0, 1 and 2.
PathNodeDescription At(float x, float y, float z, float time = 0.0f, float stop = 0.0f)
{
    PathNodeDescription node;
    node.position = {x, y, z};
    node.time = time;
    node.stopTime = stop;
    return node;
}

// The description is written out as text and read back through ReadPath, so the followers run on
// paths with computed node times. ReadPath returns a raw pointer, which the unique_ptr takes over.
// The fixed name "route" is what the tests that look a path up by name rely on.
std::unique_ptr<Path> MakePath(const char* type, std::vector<PathNodeDescription> nodes,
                               std::vector<PropertyNode> keys = {})
{
    PathDescription d;
    d.name = "route";
    d.type = type;
    d.nodes = std::move(nodes);
    d.keys = std::move(keys);
    EntryReader entry(Form::Text, Tools::PathObject(d));
    return std::unique_ptr<Path>(ReadPath(entry.Reader()));
}

// An actor that counts the path causes it raises.
class Rider : public Actor {
public:
    Rider() : Actor("rider", "", "") {}
    void FireCause(int32_t id, Actor* other, const void* argument) override
    {
        // Counts first, then passes the cause on to Actor, so the actor's own handling of it still
        // runs.
        if (id == CauseId::PathArrive)
            ++arrivals;
        else if (id == CauseId::PathDepart)
            ++departures;
        Actor::FireCause(id, other, argument);
    }
    // The frame's path step, then the motion it asked for.
    void Frame(float dt)
    {
        UpdatePathFollowing(dt);
        SetPosition(position + motionRequest);
        // Cleared once applied, so that one request moves the rider once.
        motionRequest = Vec3{0.0f, 0.0f, 0.0f};
    }
    // A rider may have no extras at all, so null means either no extras or no follower in them.
    ActorPathFollower* Follower() { return extras ? extras->pathFollower : nullptr; }

    int arrivals = 0;
    int departures = 0;
};

// The host is declared before the rider, so it is built first and destroyed after it. Several
// tests declare a local path that hides the member; the member is filled by Slide.
class PathFollowers : public ::testing::Test {
protected:
    // A sliding rider on a straight open path of 10 units.
    void Slide(float release2, float bounce, bool warpBack)
    {
        path = MakePath("Open", {At(0, 0, 0), At(10, 0, 0, 1)});
        follower = new ActorPathFollower;
        // Set before FollowPath, because a sliding follower has the path retimed by arc length:
        // the time of 1 given to the second node becomes 10, one unit of time for each unit of
        // distance.
        follower->keys.slides = 1;
        // The tests pass -1 where the rider must not be released: with it, even a rider arriving
        // at 8 bounces.
        follower->keys.endReleaseSpeed = release2;
        follower->keys.endBounce = bounce;
        follower->keys.warpBack = warpBack;
        // Both positions sit on the path's first node, so the rider starts with no offset from the
        // path and its x can be compared directly with path positions.
        rider.SetPosition(Vec3{0, 0, 0});
        rider.startPosition = Vec3{0, 0, 0};
        rider.GetExtras()->path = path.get();
        // The rider goes on using this same follower after FollowPath, which is why the tests can
        // set keys and read its time through the fixture's pointer.
        rider.SetPathFollower(follower);
        rider.FollowPath(path.get());
    }

    RealPathsHost host;
    Rider rider;
    std::unique_ptr<Path> path;
    // The fixture does not delete it; it is handed to the rider in Slide.
    ActorPathFollower* follower = nullptr;
};

TEST_F(PathFollowers, ATargetNodeStopsTheFollowerThereWithOneArrival)
{
    std::unique_ptr<Path> path = MakePath("Open", {At(0, 0, 0), At(10, 0, 0, 1), At(20, 0, 0, 1), At(30, 0, 0, 1)});
    rider.FollowPath(path.get());
    ActorPathFollower* f = rider.Follower();
    ASSERT_NE(f, nullptr);
    // The 30 frames cover 4.5 seconds, more than the 3 seconds of the whole path, so it is the
    // target that has to stop the rider. The step of 0.15 does not divide 2 evenly: frame 13 ends
    // at 1.95 and frame 14 would end at 2.1, so the time must be cut back to the node's 2.0.
    f->SetTargetNode(2);
    for (int i = 0; i < 30; ++i)
        rider.Frame(0.15f);
    EXPECT_EQ(f->time, 2.0f) << "exactly node 2's enter time";
    EXPECT_TRUE(f->paused);
    EXPECT_TRUE(f->targetReached);
    // The target is used up on arrival and goes back to -1; targetReached is what still tells that
    // it was met.
    EXPECT_EQ(f->targetNode, -1);
    EXPECT_NEAR(rider.position.x, 20.0f, 1e-3f);
    EXPECT_EQ(rider.arrivals, 2) << "node 1 passed, node 2 reached, each once";
}

TEST_F(PathFollowers, ANodeWithoutAStopIsArrivedAtAndDepartedFromInOneUpdate)
{
    std::unique_ptr<Path> path = MakePath("Open", {At(0, 0, 0), At(10, 0, 0, 1), At(20, 0, 0, 1)});
    rider.FollowPath(path.get());
    rider.Frame(0.6f);
    EXPECT_EQ(rider.arrivals, 0);
    // The time goes from 0.6 to 1.2, across node 1 at 1.0. With no stop there, enter and exit time
    // are the same, so both causes fall in this one step.
    rider.Frame(0.6f);
    EXPECT_EQ(rider.arrivals, 1);
    EXPECT_EQ(rider.departures, 1);
    EXPECT_EQ(rider.GetPathArrivedNode(), 1);
    EXPECT_EQ(rider.GetPathDepartedNode(), 1);
    // The arrived node describes the last update and no longer, so a step that reaches no node
    // resets it to -1 while the count of arrivals stays.
    rider.Frame(0.1f);
    EXPECT_EQ(rider.GetPathArrivedNode(), -1);
    EXPECT_EQ(rider.arrivals, 1);
}

TEST_F(PathFollowers, AStopDelaysTheDeparture)
{
    // Node 1 is entered at 1 and left at 2. The first frame ends at 1.2, inside the stop, and the
    // second at 2.2, beyond it.
    std::unique_ptr<Path> path = MakePath("Open", {At(0, 0, 0), At(10, 0, 0, 1, 1), At(20, 0, 0, 1)});
    rider.FollowPath(path.get());
    rider.Frame(1.2f);
    EXPECT_EQ(rider.arrivals, 1);
    EXPECT_EQ(rider.departures, 0);
    EXPECT_NEAR(rider.position.x, 10.0f, 1e-3f) << "dwelling at node 1";
    rider.Frame(1.0f);
    EXPECT_EQ(rider.departures, 1);

    // At exactly the node's exit time the follower still dwells there.
    ActorPathFollower f;
    f.SetPath(path.get());
    int32_t current = -1, next = -1;
    f.SetTime(path->spline.GetNode(1)->exitTime);
    // Equal indices mean the follower is standing at a node; different ones name the two ends of
    // the segment it travels. The exit time of 2.0 still belongs to the stop, and 2.001 to the
    // segment towards node 2.
    f.GetSegmentAt(&current, &next);
    EXPECT_EQ(current, 1);
    EXPECT_EQ(next, 1);
    f.SetTime(path->spline.GetNode(1)->exitTime + 0.001f);
    f.GetSegmentAt(&current, &next);
    EXPECT_EQ(next, 2);
}

// One call of Advance: the direction, the time before it and the step, then the time and the
// wrapped flag expected after it.
struct WrapCase {
    const char* type;
    bool forward;
    float start;
    float step;
    float time;
    bool wrapped;
};

TEST_F(PathFollowers, EndsStopOpenPathsAndWrapLoopingOnes)
{
    // The first node's time counts on the closed path, as the way back, but not on the open one,
    // so the periods are 3 and 2. Going forward, 1.5 + 1 is cut to 2 on the open path, and 2.5 + 1
    // - 3 gives 0.5 on the closed one. Going backward, 0.5 - 1 is held at 0, or becomes 2.5 once 3
    // is added.
    const WrapCase cases[] = {
        {"Open", true, 1.5f, 1.0f, 2.0f, true},     // stops at the period
        {"Open", false, 0.5f, 1.0f, 0.0f, false},   // stops at 0
        {"Closed", true, 2.5f, 1.0f, 0.5f, false},  // time - period
        {"Closed", false, 0.5f, 1.0f, 2.5f, true},  // period + time
    };
    for (const WrapCase& c : cases) {
        std::unique_ptr<Path> path = MakePath(c.type, {At(0, 0, 0, 1), At(10, 0, 0, 1), At(10, 0, 10, 1)});
        ActorPathFollower f;
        f.SetPath(path.get());
        f.SetForward(c.forward);
        f.SetTime(c.start);
        f.Advance(c.step);
        EXPECT_FLOAT_EQ(f.time, c.time) << c.type << (c.forward ? " forward" : " backward");
        // The flag does not simply mean that an end was met: it is set at the far end of an open
        // path and when a closed path runs backward through 0, but not in the other two cases.
        EXPECT_EQ(f.wrapped != 0, c.wrapped) << c.type << (c.forward ? " forward" : " backward");
    }
}

TEST_F(PathFollowers, CommandsRunInTheirOrder)
{
    std::unique_ptr<Path> path = MakePath("Open", {At(0, 0, 0), At(1, 0, 0, 1), At(2, 0, 0, 1), At(3, 0, 0, 1)});
    ActorPathFollower f;
    f.SetPath(path.get());
    f.SetTime(0.5f);
    f.Command(PathFollower::kCommandGoTo, -1);
    EXPECT_EQ(f.time, 1.0f) << "0x800 with -1 goes to the next node";
    EXPECT_EQ(f.arrivedNode, 1);
    EXPECT_TRUE(f.jumped);
    // Commands are bits that can be combined, and their order of execution is fixed by the
    // follower. The result tells the order: pause then toggle ends unpaused, whereas toggle then
    // pause would end paused.
    f.Command(PathFollower::kCommandPause | PathFollower::kCommandTogglePause, 0);
    EXPECT_FALSE(f.paused) << "pause, then the toggle";
    f.Command(PathFollower::kCommandReverse | PathFollower::kCommandTarget, 0);
    EXPECT_FALSE(f.forward);
    EXPECT_EQ(f.targetNode, 0);
    // The one argument serves the whole mask. Here 3 is used for the heading and does not become a
    // target, and the direction turns from the backward set just before to forward, since node 3
    // is entered at 3 and the follower is at 1.
    f.Command(PathFollower::kCommandClearTarget | PathFollower::kCommandHeadToward, 3);
    EXPECT_EQ(f.targetNode, -1);
    EXPECT_TRUE(f.forward) << "node 3 lies ahead";
    // Halted is a state apart from paused, so resuming in the same call does not lift it.
    f.Command(PathFollower::kCommandHalt | PathFollower::kCommandResume, 0);
    EXPECT_TRUE(f.halted);
    EXPECT_EQ(f.GetStep(0.1f), 0.0f) << "a halted follower does not move";
    f.Command(PathFollower::kCommandClearPath, 0);
    EXPECT_EQ(f.GetPath(), nullptr);
}

TEST_F(PathFollowers, AttachingKeepsTheDistanceFromTheFirstNodeOrStartsAtTheClosest)
{
    std::unique_ptr<Path> path = MakePath("Open", {At(0, 0, 0), At(10, 0, 0, 1), At(20, 0, 0, 1)});
    // The rider stands 5 above the first node, and that offset is added all along the path: after
    // one second the path is at (10, 0, 0) and the rider at (10, 5, 0).
    rider.SetPosition(Vec3{0, 5, 0});
    rider.FollowPath(path.get());
    rider.Frame(1.0f);
    EXPECT_NEAR(rider.position.x, 10.0f, 1e-3f);
    EXPECT_NEAR(rider.position.y, 5.0f, 1e-3f) << "a constant offset";

    std::unique_ptr<Path> closest =
        MakePath("Open", {At(0, 0, 0), At(10, 0, 0, 1), At(20, 0, 0, 1)}, {PropertyNode::Int("StartAtClosestNode", 1)});
    Rider other;
    // From (19, 3, 0) node 2 is about 3.2 away and node 1 about 9.5. The rider is moved by
    // FollowPath itself, before any frame, the offset is dropped, and the time starts at node 2's
    // enter time.
    other.SetPosition(Vec3{19, 3, 0});
    other.FollowPath(closest.get());
    EXPECT_EQ(other.position.x, 20.0f) << "placed on the nearest node";
    EXPECT_EQ(other.position.y, 0.0f);
    EXPECT_EQ(other.Follower()->time, 2.0f);
}

TEST_F(PathFollowers, APausedFollowerForgetsItsNodesUnlessItsTimeWasSet)
{
    std::unique_ptr<Path> path = MakePath("Open", {At(0, 0, 0), At(10, 0, 0, 1, 1), At(20, 0, 0, 1)});
    rider.FollowPath(path.get());
    ActorPathFollower* f = rider.Follower();
    f->Pause();
    // The jump does not lift the pause: the first frame places the rider at the node, and after
    // both frames the time is still 1.
    f->GoToNode(1);
    rider.Frame(0.1f);
    EXPECT_NEAR(rider.position.x, 10.0f, 1e-3f) << "a jump is placed even while paused";
    EXPECT_EQ(f->time, 1.0f);
    rider.Frame(0.1f);
    EXPECT_EQ(f->arrivedNode, -1);
    EXPECT_EQ(f->time, 1.0f);
}

TEST_F(PathFollowers, AFollowerOfAPathWithoutNodesOrPeriodDoesNothing)
{
    std::unique_ptr<Path> empty = MakePath("Closed", {});
    // A single node leaves no segment to travel, so the period is 0 even though there is a node to
    // stand at.
    std::unique_ptr<Path> still = MakePath("PingPong", {At(4, 0, 0)});
    for (Path* path : {empty.get(), still.get()}) {
        Rider r;
        // Away from the node at (4, 0, 0), so that being placed on the path would show.
        r.SetPosition(Vec3{1, 2, 3});
        r.FollowPath(path);
        r.Frame(0.5f);
        EXPECT_EQ(r.position.x, 1.0f);
        EXPECT_EQ(r.Follower()->time, 0.0f);
        // With -1 the jump asks for the next node, and neither path has one; the command must
        // leave the rider where it is.
        r.Follower()->Command(PathFollower::kCommandGoTo | PathFollower::kCommandHeadToward, -1);
        r.Frame(0.5f);
        EXPECT_EQ(r.position.z, 3.0f);
    }
}

TEST_F(PathFollowers, ReleaseAtTheEndOnlyWhenFastEnough)
{
    Slide(5.0f, 0.5f, false);
    EXPECT_EQ(path->spline.period, 10.0f) << "arc-length times: one unit a second";
    rider.GetPhysicsBody()->velocity = Vec3{4, 0, 0};
    // The arrived node is reported for one update, so the loop ends in the very frame of the
    // bounce. At 4 a second, 10 units take about 25 frames; the limit of 40 keeps a failing run
    // from looping on.
    for (int i = 0; i < 40 && rider.GetPathArrivedNode() != 1; ++i)
        rider.Frame(0.1f);
    EXPECT_NE(rider.extras->path, nullptr) << "at 4 it bounces";
    EXPECT_NEAR(rider.physics->velocity.x, -2.0f, 1e-3f) << "by PathEndBounce";

    Slide(5.0f, 0.5f, false);
    // Above the release speed of 5, the rider drops its path at the end and its velocity takes
    // over the motion, which the state flag below shows.
    rider.GetPhysicsBody()->velocity = Vec3{6, 0, 0};
    for (int i = 0; i < 40 && rider.extras->path; ++i)
        rider.Frame(0.1f);
    EXPECT_EQ(rider.extras->path, nullptr) << "at 6 it lets go";
    EXPECT_TRUE(rider.stateFlags & Actor::kStateVelocityMoves);
}

TEST_F(PathFollowers, SlidingLosesSpeedToFrictionAndGainsGroundFromThePush)
{
    Slide(-1.0f, 0.0f, false);
    // The loss per second is the follower's friction times the body's, 2 * 1. Two frames of 0.25
    // make half a second, so the speed falls from 4 to 3.
    follower->keys.friction = 2.0f;
    rider.GetPhysicsBody()->friction = 1.0f;
    rider.physics->velocity = Vec3{4, 0, 0};
    rider.Frame(0.25f);
    rider.Frame(0.25f);
    EXPECT_NEAR(rider.physics->velocity.x, 3.0f, 1e-3f) << "2 a second times the body's friction";

    Slide(-1.0f, 0.0f, false);
    // The push is added to the path time: 2 a second over two frames of 0.5 brings it to 2.0 with
    // the body at rest. The position is compared with the path's own evaluation, so the test does
    // not depend on how the curve spreads distance over time.
    follower->keys.push = 2.0f;
    rider.GetPhysicsBody()->velocity = Vec3{0, 0, 0};
    rider.Frame(0.5f);
    rider.Frame(0.5f);
    EXPECT_NEAR(follower->time, 2.0f, 1e-4f) << "a constant speed in path time";
    Vec3 expected;
    path->Evaluate(2.0f, expected);
    EXPECT_NEAR(rider.position.x, expected.x, 1e-3f);
    EXPECT_EQ(rider.physics->velocity.x, 0.0f) << "the push moves the time, not the body";
}

TEST_F(PathFollowers, WarpingBackReturnsToTheAttachPointAfterABounce)
{
    Slide(-1.0f, 1.0f, true);
    rider.GetPhysicsBody()->velocity = Vec3{8, 0, 0};
    // The bounce only marks the attach as pending; the next frame carries it out. The assertion
    // after the loop makes sure it ended for that reason and not by running out of frames.
    for (int i = 0; i < 40 && !follower->IsAttachPending(); ++i)
        rider.Frame(0.1f);
    ASSERT_TRUE(follower->IsAttachPending());
    rider.Frame(0.1f);
    EXPECT_NEAR(rider.position.x, 0.0f, 0.01f) << "back where it was attached";
}

TEST_F(PathFollowers, TheScriptsReachPathsAndFollowersThroughTheServices)
{
    Level level("paths");
    std::unique_ptr<Path> path = MakePath("Open", {At(0, 0, 0), At(1, 0, 0, 1), At(2, 0, 0, 1)});
    // The level's list takes over the path, so from here on it is reached through the lookup,
    // which ignores case.
    level.GetPaths().Add(path.release());
    SimulationServices* sim = GetWorldServices().simulation;
    Path* found = sim->FindPathByName(&level, "ROUTE");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(sim->FindPathByName(&level, "elsewhere"), nullptr);
    rider.FollowPath(found);
    sim->CommandFollower(rider.Follower(), PathFollower::kCommandGoTo, 2);
    EXPECT_EQ(rider.Follower()->time, 2.0f);
    EXPECT_EQ(sim->GetFollowerLastNode(rider.Follower()), 2);
    // Without a path there is no last node, although the jump had just set it to 2.
    rider.SetPath(nullptr);
    EXPECT_EQ(sim->GetFollowerLastNode(rider.Follower()), -1);
}

TEST_F(PathFollowers, APingPongPathRunsOutAndBackAndTurnsItsRider)
{
    std::unique_ptr<Path> path = MakePath("PingPong", {At(0, 0, 0), At(10, 0, 0, 1), At(10, 0, 10, 1)},
                                          {PropertyNode::Int("UseRotation", 1)});
    // Set on the path after reading; the UseRotation key is what lets this rotation reach the
    // rider.
    path->spline.GetNode(2)->SetEulerDegrees(0, 90, 0);
    rider.FollowPath(path.get());
    ActorPathFollower* f = rider.Follower();
    std::vector<float> xs;
    // Eight frames of 0.5 make the full period: out through nodes 1 and 2 by time 2, back through
    // 1 to 0 by time 4. xs[3] is the position after the fourth frame, at time 2.
    for (int i = 0; i < 8; ++i) {
        rider.Frame(0.5f);
        xs.push_back(rider.position.x);
    }
    EXPECT_NEAR(rider.position.x, 0.0f, 1e-3f) << "back at the start after a period of 4";
    EXPECT_NEAR(xs[3], 10.0f, 1e-3f) << "at the far end after 2 s";
    EXPECT_EQ(rider.arrivals, 4) << "nodes 1, 2, 1 and 0";
    EXPECT_FALSE(f->wrapped) << "looping paths do not set the wrapped flag going forward";
    Quaternion turned;
    // Two more seconds lead to the far end again, where the 90 degrees about y give a quaternion y
    // of about 0.71.
    rider.Frame(1.0f);
    rider.Frame(1.0f);
    rider.ComputeOrientation(turned);
    EXPECT_GT(std::fabs(turned.y), 0.5f) << "turned by the path's rotation near its end";
    // Without a level to search, the lookup fails even for the name of the path being followed.
    EXPECT_TRUE(f->SetPathByName("route", nullptr) == false);
}

TEST_F(PathFollowers, OnlySlidingFollowersAreKeptFromActorData)
{
    for (int slides : {0, 1}) {
        Rider r;
        EntryReader entry(Form::Binary, {PropertyNode::Int("SlidesOnPath", slides)});
        // The property is accepted with either value; what differs is whether a follower remains
        // on the actor afterwards. An unknown property, as below, is refused with false.
        EXPECT_TRUE(r.ReadProperty(entry.Reader()));
        EXPECT_EQ(r.Follower() != nullptr, slides == 1);
    }
    Rider r;
    EntryReader other(Form::Text, {PropertyNode::Int("Wobble", 1)});
    EXPECT_FALSE(r.ReadProperty(other.Reader()));
}

} // namespace
