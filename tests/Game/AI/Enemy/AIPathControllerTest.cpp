// The creature's path controller: node to node on its own legs, the causes
// at each node, the turn at the ends of a ping-pong path, the start at the
// nearest node, the pace of travel, and the wait at a node: facing a
// "LookAt" actor before the node's "StopMode" plays for its "StopTime".
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Engine/Core/Math/FloatMath.h"
#include "Game/AI/Enemy/AIPathController.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Game/Shell/World/GamePathNode.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Events/Causes/CauseId.h"
#include "Shared/World/Simulation/Paths/Path.h"
#include "EnemyAITestSupport.h"

using AITest::Animated;
using AITest::Creature;
using AITest::Frames;
using AITest::Recorder;
using GameTest::World;

namespace {

// Steps a creature's path controller by hand and checks what each step changes. Line builds a
// straight path in memory, FollowPath attaches it, and StepAt sets the creature down at a chosen x
// and runs one step, so a test decides exactly which node counts as reached. The checks then read
// the controller's current node, the creature's move target and state, and the causes counted by
// the Recorder. The wait test also runs world frames, because turning takes time. Each path is
// declared before its world, so the world and its creatures are destroyed before the path they
// follow.
constexpr float kDt = 1.0f / 30.0f;

// Nodes along x every 10, arrival radius 1.
std::unique_ptr<Path> Line(int32_t nodes, int32_t type, const std::function<void(int32_t, GamePathNode&)>& keys = {})
{
    auto path = std::make_unique<Path>();
    path->GetSpline().type = type;
    for (int32_t i = 0; i < nodes; ++i) {
        auto* node = new GamePathNode;
        node->position = Vec3{10.0f * float(i), 0.0f, 0.0f};
        node->arrivalRadius = 1.0f;
        // The default argument is an empty std::function, which tests false; calling it would
        // throw. The callback runs before AddNode, so the spline receives a node whose keys are
        // already set.
        if (keys)
            keys(i, *node);
        path->GetSpline().AddNode(node);
    }
    return path;
}

AIPathController* Controller(EnemyAI* ai)
{
    // Null when the creature has no extras or when its path follower is of another type;
    // dynamic_cast on a null follower gives null as well.
    return ai->extras ? dynamic_cast<AIPathController*>(ai->extras->pathFollower) : nullptr;
}

// The controller's step with the creature set down at x first.
void StepAt(EnemyAI* ai, float x)
{
    // The position must be set before the step, since arrival is judged from where the creature
    // stands at that moment.
    ai->SetPosition(Vec3{x, 0.0f, 0.0f});
    ai->StepAlongPath(kDt);
}

} // namespace

TEST(AIPathController, APingPongPathWalksBackAndForthWithItsCauses)
{
    std::unique_ptr<Path> path = Line(3, PathSpline::kPingPong);
    World world;
    Recorder* ai = Creature<Recorder>(world, {0, 0, 0});
    ai->FollowPath(path.get());
    AIPathController* controller = Controller(ai);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->currentNode, 0);

    // One arrival per row. The five rows make one round trip and a bit, 0 to 10, 20, 10, 0 and 10
    // again, and the last row equals the first: after both reversals the controller is back in the
    // same condition.
    struct Visit {
        float at;
        int32_t current;
        bool forward;
        float headingFor;
    };
    // Arriving at each node it turns for the next; at the ends it reverses.
    const Visit visits[] = {{10, 1, true, 20}, {20, 2, false, 10}, {10, 1, false, 0}, {0, 0, true, 10}, {10, 1, true, 20}};
    int32_t n = 0;
    for (const Visit& v : visits) {
        ++n;
        StepAt(ai, v.at);
        EXPECT_EQ(controller->currentNode, v.current) << "visit " << n;
        EXPECT_EQ(controller->forward != 0, v.forward) << "visit " << n;
        EXPECT_FLOAT_EQ(ai->m_moveTarget.x, v.headingFor) << "visit " << n;
        // The counts run on over the whole test, so equality with n means exactly one arrival and
        // one departure for each visit.
        EXPECT_EQ(ai->Count(CauseId::PathArrive), n);
        EXPECT_EQ(ai->Count(CauseId::PathDepart), n);
        // Halfway to the next node: from 10 toward 20 that is 15, five units from either node and
        // well outside the arrival radius of 1.
        StepAt(ai, v.at + (v.headingFor - v.at) * 0.5f);
        EXPECT_EQ(ai->Count(CauseId::PathArrive), n) << "between nodes nothing is fired";
    }
}

TEST(AIPathController, UpdateWithTheActorAndTheFrameTimeAloneStepsAlongThePath)
{
    std::unique_ptr<Path> path = Line(3, PathSpline::kOpen);
    World world;
    Recorder* ai = Creature<Recorder>(world, {0, 0, 0});
    ai->FollowPath(path.get());
    AIPathController* controller = Controller(ai);
    ASSERT_NE(controller, nullptr);
    ai->SetPosition(Vec3{10.0f, 0.0f, 0.0f});
    // Called directly with only the actor and the frame time, it must give the same result as
    // StepAlongPath: arrival at node 1 and a new heading for x 20.
    controller->Update(ai, kDt);
    EXPECT_EQ(controller->currentNode, 1);
    EXPECT_EQ(ai->Count(CauseId::PathArrive), 1);
    EXPECT_FLOAT_EQ(ai->m_moveTarget.x, 20.0f);
}

TEST(AIPathController, TheEndOfAnOpenPathAndAPathWithoutNodesIdle)
{
    std::unique_ptr<Path> open = Line(2, PathSpline::kOpen);
    std::unique_ptr<Path> empty = Line(0, PathSpline::kOpen);
    World world;
    Recorder* ai = Creature<Recorder>(world, {0, 0, 0});
    ai->FollowPath(open.get());
    // A creature starts out idle, so it is put into a walk first; otherwise the idle check below
    // would pass without the controller doing anything.
    ai->SetMode0(EnemyAI::kWalk);
    StepAt(ai, 10.0f);
    EXPECT_EQ(ai->Count(CauseId::PathArrive), 1);
    EXPECT_EQ(ai->Count(CauseId::PathDepart), 0) << "no node after the last";
    EXPECT_EQ(ai->GetStateId(), EnemyAI::kIdle);

    Recorder* other = Creature<Recorder>(world, {5, 0, 5});
    other->FollowPath(empty.get());
    // A path without nodes still gets a controller, so the idling below is the controller's own
    // answer to having nowhere to go.
    ASSERT_NE(Controller(other), nullptr);
    other->SetMode0(EnemyAI::kWalk);
    StepAt(other, 5.0f);
    EXPECT_EQ(other->GetStateId(), EnemyAI::kIdle);
    // Neither count can be negative, so a sum of zero means that neither cause was fired.
    EXPECT_EQ(other->Count(CauseId::PathArrive) + other->Count(CauseId::PathDepart), 0);
}

TEST(AIPathController, ACreaturePlacedMidPathStartsAtTheNearestNode)
{
    std::unique_ptr<Path> path = Line(4, PathSpline::kOpen);
    World world;
    // From (19, 3) node 2 at x 20 is about 3.2 away and node 1 at x 10 about 9.5, so node 2 wins.
    EnemyAI* ai = Creature(world, {19, 0, 3});
    ai->FollowPath(path.get());
    EXPECT_EQ(Controller(ai)->startNode, 2);
    EXPECT_EQ(Controller(ai)->currentNode, 2);
    // Moved on by hand so that Restart has something to undo.
    Controller(ai)->currentNode = 3;
    Controller(ai)->Restart();
    EXPECT_EQ(Controller(ai)->currentNode, 2) << "a restart goes back to the start node";
}

TEST(AIPathController, ANodeIsReachedStrictlyInsideItsRadiusMeasuredFlat)
{
    // Node 1 stands at x 10 with arrival radius 1.
    std::unique_ptr<Path> path = Line(2, PathSpline::kOpen);
    World world;
    EnemyAI* ai = Creature(world, {0, 0, 0});
    ai->FollowPath(path.get());
    AIPathController* controller = Controller(ai);
    ASSERT_NE(controller, nullptr);
    struct Case {
        Vec3 at;
        bool reached;
    };
    // Distances in x and z: (10.5, 0.5) is about 0.71 from the node and counts, (9, 0.5) is about
    // 1.12 and doesn't, and exactly 1 doesn't either. The case at height 40 counts because y is
    // left out.
    const Case cases[] = {{{10.0f, 0.0f, 0.0f}, true},   {{10.5f, 0.0f, 0.5f}, true}, {{11.0f, 0.0f, 0.0f}, false},
                          {{10.0f, 0.0f, -1.0f}, false}, {{10.0f, 40.0f, 0.0f}, true}, {{9.0f, 0.0f, 0.5f}, false}};
    for (const Case& c : cases) {
        ai->SetPosition(c.at);
        EXPECT_EQ(controller->IsNodeReached(ai, 1), c.reached) << c.at.x << "," << c.at.y << "," << c.at.z;
    }
    // The next node is still 1 after six queries, so asking whether a node is reached doesn't
    // advance the path.
    EXPECT_EQ(controller->NextNode(), 1);
    controller->currentNode = 1;
    EXPECT_EQ(controller->NextNode(), -1) << "past the end of an open path";
}

TEST(AIPathController, TravelIsAtAWalkUnlessTheNodeOrThePendingStateSaysOtherwise)
{
    struct Case {
        const char* forwardMode;
        int32_t pendingState;
        uint8_t alwaysRun;
        int32_t override;  // 0: none
        uint8_t running;
    };
    // The order of precedence, row by row: with neither mode nor pending state the run flag
    // follows m_alwaysRun, a pending state becomes the override, and a node's forward mode beats
    // the pending state.
    const Case cases[] = {
        {"", 0, 0, 0, 0},
        {"", 0, 1, 0, 1},
        {"", EnemyAI::kCrouchWalk, 0, EnemyAI::kCrouchWalk, 0},
        {"FireRun", EnemyAI::kCrouchWalk, 0, EnemyAI::kFireRun, 0},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Path> path =
            Line(3, PathSpline::kOpen, [&](int32_t, GamePathNode& node) { node.GetGameFields().forwardMode = String(c.forwardMode); });
        World world;
        EnemyAI* ai = Creature<EnemyAI>(world, {0, 0, 0}, [&](EnemyAI& a) { a.m_alwaysRun = c.alwaysRun; });
        ai->FollowPath(path.get());
        ai->m_pendingState = c.pendingState;
        // Set to the opposite of the expected value, so the check passes only if the step really
        // writes the flag.
        ai->m_running = 1 - c.alwaysRun;
        StepAt(ai, 0.0f);
        const std::string label = std::string(c.forwardMode) + " pending " + std::to_string(c.pendingState);
        // m_moveStateOverride holds a value even while the override is off, so it is read only
        // when the flag is set, and 0 stands for none.
        EXPECT_EQ(ai->m_moveStateOverrideOn ? ai->m_moveStateOverride : 0, c.override) << label;
        if (!c.override) {
            EXPECT_EQ(ai->m_running, c.running) << label;
        }
    }
}

TEST(AIPathController, AWaitFacesTheLookAtActorThenPlaysTheStopModeForTheStopTime)
{
    // Run once with the actor on each side, so both turning directions are covered.
    for (const float side : {1.0f, -1.0f}) {
        std::unique_ptr<Path> path = Line(3, PathSpline::kOpen, [](int32_t i, GamePathNode& node) {
            if (i == 1) {
                node.stopTime = 3.0f;
                node.GetGameFields().lookAt = String("watched");
                node.GetGameFields().stopMode = String("Taunt");
            }
        });
        World world;
        // At pi radians a second the quarter turn takes about half a second, some 15 frames, which
        // is long enough to tell the turn from the stop mode that follows.
        EnemyAI* ai = Animated(world, {0, 0, 0}, {"Taunt", "Walk"}, [](EnemyAI& a) { a.m_yawTurnRate = kPi; });
        // The creature faces -z: the watched actor at +x or -x is 90 degrees off.
        world.Add(new Actor("watched", "", ""), Vec3{10.0f + 20.0f * side, 0.0f, 0.0f});
        ai->FollowPath(path.get());
        ai->ForceBehaviour(EnemyAI::kDoNothing);
        StepAt(ai, 10.0f);
        ASSERT_TRUE(Controller(ai)->IsWaiting()) << side;
        EXPECT_EQ(ai->GetStateId(), EnemyAI::kIdle);

        // Each holds the first frame at which its event was seen, and -1 until then.
        int32_t facedAt = -1, tauntAt = -1, leftAt = -1;
        // 200 frames are about 6.7 s, enough for the half-second turn and the 3 s stop; the loop
        // ends early once the creature has left the node.
        for (int32_t frame = 0; frame < 200 && leftAt < 0; ++frame) {
            // The path step and the world frame advance by the same kDt, which lets a frame count
            // be turned into seconds below.
            ai->StepAlongPath(kDt);
            Frames(world, 1, kDt);
            // The turn still to be made. Wrapping it before taking the absolute value measures the
            // shorter way round.
            const float off = Fabs(WrapAnglePi(ai->YawToPoint(10.0f + 20.0f * side, 0.0f)));
            if (facedAt < 0 && off < AIPathController::kFacingTolerance)
                facedAt = frame;
            if (tauntAt < 0 && ai->GetStateId() == EnemyAI::kTaunt)
                tauntAt = frame;
            // The end of the wait counts only after the stop mode was seen, so the difference
            // taken below spans that mode alone and not the turn.
            if (tauntAt >= 0 && !Controller(ai)->IsWaiting())
                leftAt = frame;
        }
        ASSERT_GE(tauntAt, 0) << side;
        EXPECT_GT(tauntAt, 0) << "not at once: it turns first";
        EXPECT_GE(tauntAt, facedAt) << side;
        // 3 s are 90 frames, and the tolerance of 0.1 s allows about three frames either way.
        EXPECT_NEAR(float(leftAt - tauntAt) * kDt, 3.0f, 0.1f) << "3 s in the node's state, " << side;
    }
}

TEST(AIPathController, ALookAtNameNoActorBearsFacesNothingAndPlaysAtOnce)
{
    std::unique_ptr<Path> path = Line(3, PathSpline::kOpen, [](int32_t i, GamePathNode& node) {
        if (i == 1) {
            node.stopTime = 3.0f;
            node.GetGameFields().lookAt = String("nobody");
            node.GetGameFields().stopMode = String("Taunt");
            // The node has a facing of its own, and useRotation is switched on for the spline
            // below, so an unchanged yaw can't be explained by there being no facing to take.
            node.rotation = Quaternion::FromAxisAngle(Vec3{0.0f, 1.0f, 0.0f}, 1.5f);
            node.hasRotation = 1;
        }
    });
    path->GetSpline().useRotation = 1;
    World world;
    EnemyAI* ai = Animated(world, {0, 0, 0}, {"Taunt"});
    ai->FollowPath(path.get());
    ai->ForceBehaviour(EnemyAI::kDoNothing);
    StepAt(ai, 10.0f);
    // Read after the arrival and before the next step, so it shows any turn made in the step that
    // starts the stop mode.
    const float yaw = ai->orientation.PeekEulerAngles().y;
    ai->StepAlongPath(kDt);
    EXPECT_EQ(ai->GetStateId(), EnemyAI::kTaunt);
    EXPECT_FLOAT_EQ(ai->orientation.PeekEulerAngles().y, yaw) << "not even the node's facing";
}
