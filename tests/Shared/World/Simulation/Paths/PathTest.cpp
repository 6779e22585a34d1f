// Paths: reading "Path" objects (text and binary from tools/PathDataWriter),
// the node times of the three path types, evaluation, direction, arc
// lengths and the queries, and a level's path list.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "Engine/Core/Data/PropertyReader.h"

#include "Shared/World/Core/WorldTestSupport.h"
#include "Shared/World/Simulation/Paths/Path.h"
#include "Shared/World/Simulation/Paths/PathList.h"
#include "Shared/World/Simulation/Paths/PathNode.h"
#include "Shared/World/Simulation/Paths/ReadPath.h"
#include "tools/PathDataWriter.h"

using Tools::PathDescription;
using Tools::PathNodeDescription;
using Tools::PropertyNode;
using WorldTest::EntryReader;
using WorldTest::Form;

namespace {

// The time is the travel time into the node, the stop the time spent standing at it. Further node
// properties go into the node's extra list afterwards.
PathNodeDescription At(float x, float y, float z, float time = 0.0f, float stop = 0.0f)
{
    PathNodeDescription node;
    node.position = {x, y, z};
    node.time = time;
    node.stopTime = stop;
    return node;
}

// Each path here goes through the writer and the real reader, so its node times and curve
// coefficients are the ones computed after reading. The caller owns the result.
std::unique_ptr<Path> Read(const PathDescription& description, Form form = Form::Text)
{
    EntryReader entry(form, Tools::PathObject(description));
    return std::unique_ptr<Path>(ReadPath(entry.Reader()));
}

// Returned by value so that a test can still change the id, the keys or a node's extras before
// reading it.
PathDescription Described(const char* type, std::vector<PathNodeDescription> nodes)
{
    PathDescription d;
    d.name = "route";
    d.type = type;
    d.nodes = std::move(nodes);
    return d;
}

void ExpectNear(const Vec3& a, const Vec3& b, const char* what, float tolerance = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// The parameter is the form of the data, so each TEST_P runs once on text and once on binary. The
// plain TEST cases share the suite name but not this fixture, and read text.
class Paths : public ::testing::TestWithParam<Form> {};

TEST_P(Paths, AreReadWithTheirKeysAndNodesAndRefuseWhatTheyDoNotKnow)
{
    // Created before the path is read, so that the lines logged while reading are caught.
    WorldTest::LogLines log;
    PathDescription d = Described("PingPong", {At(0, 0, 0), At(10, 0, 0, 2.0f, 1.0f)});
    d.id = 7;
    d.nodesCount = 2000000000;  // reserves no more than the data holds
    d.keys = {PropertyNode::Int("UseRotation", 1), PropertyNode::Int("StartAtClosestNode", 1),
              PropertyNode::Vector("InstanceScale", {2, 3, 4}), PropertyNode::Int("Wobble", 3)};
    // Three of these properties are known and Squeak is not. A refused property costs one log line
    // and does not stop the node or the path from being read.
    d.nodes[1].extra = {PropertyNode::Vector("QRot", {0, 0, 0, 1}), PropertyNode::Float("ArrivalRadius", 5.0f),
                        PropertyNode::Float("CrX", 0.5f), PropertyNode::Int("Squeak", 1)};
    std::unique_ptr<Path> path = Read(d, GetParam());
    ASSERT_NE(path, nullptr);
    EXPECT_STREQ(path->GetName(), "route");
    EXPECT_EQ(path->GetId(), 7);
    EXPECT_EQ(path->spline.type, PathSpline::kPingPong);
    EXPECT_TRUE(path->StartsAtClosestNode());
    EXPECT_EQ(path->spline.useRotation, 1);
    EXPECT_EQ(path->spline.instanceScale.z, 4.0f);
    ASSERT_EQ(path->spline.GetNodeCount(), 2);
    PathNode* second = path->spline.GetNode(1);
    EXPECT_EQ(second->GetPosition().x, 10.0f);
    // The flag records that the key was present: the rotation given is the identity and still
    // counts, while the scale, which was not given, does not.
    EXPECT_EQ(second->hasRotation, 1);
    EXPECT_EQ(second->hasScale, 0);
    EXPECT_EQ(second->GetArrivalRadius(), 5.0f);
    EXPECT_EQ(second->crossX, 0.5f);
    EXPECT_EQ(second->enterTime, 2.0f) << "times are computed after reading";
    // The way out takes 2, the stop at the far node 1 and the way back 2.
    EXPECT_EQ(path->spline.period, 5.0f);
    EXPECT_EQ(log.Count("Path property ** ERROR ** Rejected"), 1);
    EXPECT_EQ(log.Count("Path node property ** ERROR ** Rejected"), 1);
    // Three come from the extras above, and the other four from the nodes' own fields.
    EXPECT_EQ(log.Count("Path node property Accepted"), 7);
}

TEST_P(Paths, AnUnknownTypeIsRefusedAndThePathStaysClosed)
{
    WorldTest::LogLines log;
    // The nodes are valid and only the type is unknown, so a path is still returned, with its type
    // left at closed.
    std::unique_ptr<Path> path = Read(Described("Loop", {At(0, 0, 0), At(1, 0, 0, 1.0f)}), GetParam());
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->spline.type, PathSpline::kClosed);
    EXPECT_EQ(log.Count("Path property ** ERROR ** Rejected"), 1);
}

INSTANTIATE_TEST_SUITE_P(Forms, Paths, ::testing::Values(Form::Text, Form::Binary));

// Expected values by node index. The reverse lists stay empty for the types that have no way back,
// and the loop then skips those checks.
struct TimesCase {
    const char* type;
    std::vector<PathNodeDescription> nodes;
    std::vector<float> enter, exit, reverseEnter, reverseExit;
    float period;
};

// On the open path the first node's 5 is ignored: it is entered at 0 and left at 1, the next
// entered at 1 + 2 = 3, the last at 3 + 3 = 6 and left at 8. The period includes that final stop.
TEST(Paths, TimesOfEachTypeRunThroughTheNodes)
{
    // On the ping-pong path the last node has one stop, 6 to 7, shared by both directions. The way
    // back enters the middle node at 7 + 2 = 9 and the first at 10 + 2 = 12, which is the period.
    // The first node's reverse exit of 13 lies past it, since that stop is the one the next round
    // begins with.
    const TimesCase cases[] = {
        // The first node's time is the way back from the last.
        {"Closed", {At(0, 0, 0, 1), At(1, 0, 0, 1), At(2, 0, 0, 1)}, {0, 1, 2}, {0, 1, 2}, {}, {}, 3.0f},
        {"Open", {At(0, 0, 0, 5, 1), At(1, 0, 0, 2), At(2, 0, 0, 3, 2)}, {0, 3, 6}, {1, 3, 8}, {}, {}, 8.0f},
        {"PingPong",
         {At(0, 0, 0, 0, 1), At(1, 0, 0, 2, 1), At(2, 0, 0, 2, 1)},
         {0, 3, 6},
         {1, 4, 7},
         {12, 9, 6},
         {13, 10, 7},
         12.0f},
    };
    for (const TimesCase& c : cases) {
        std::unique_ptr<Path> path = Read(Described(c.type, c.nodes));
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(path->spline.period, c.period) << c.type;
        for (size_t i = 0; i < c.nodes.size(); ++i) {
            PathNode* node = path->spline.GetNode(int32_t(i));
            EXPECT_EQ(node->enterTime, c.enter[i]) << c.type << " node " << i;
            EXPECT_EQ(node->exitTime, c.exit[i]) << c.type << " node " << i;
            if (!c.reverseEnter.empty()) {
                EXPECT_EQ(node->reverseEnterTime, c.reverseEnter[i]) << c.type << " node " << i;
                EXPECT_EQ(node->reverseExitTime, c.reverseExit[i]) << c.type << " node " << i;
            }
        }
    }
}

TEST(Paths, EvaluationDwellsTravelsAndReturns)
{
    // The timetable for the checks below: node 0 from 0 to 1, node 1 from 3 to 4, node 2 from 6 to
    // 7, node 1 again from 9 to 10, and a period of 12. Evaluate returns the node being stood at
    // or the one last left.
    std::unique_ptr<Path> pingPong =
        Read(Described("PingPong", {At(0, 0, 0, 0, 1), At(4, 0, 0, 2, 1), At(8, 0, 4, 2, 1)}));
    Vec3 p;
    EXPECT_EQ(pingPong->Evaluate(0.5f, p), 0);
    ExpectNear(p, {0, 0, 0}, "dwelling at the first node");
    EXPECT_EQ(pingPong->Evaluate(6.5f, p), 2);
    ExpectNear(p, {8, 0, 4}, "dwelling at the last node");
    // At 8 the way back lies halfway between the last two nodes: the
    // forward polynomial at s = 0.5, the node that was left as the index.
    Vec3 forward;
    EXPECT_EQ(pingPong->Evaluate(3.0f + 1.0f + 1.0f, forward), 1);
    EXPECT_EQ(pingPong->Evaluate(8.0f, p), 2);
    ExpectNear(p, forward, "the way back matches the way out");
    EXPECT_TRUE(pingPong->spline.IsReturning(8.0f));
    EXPECT_FALSE(pingPong->spline.IsReturning(5.0f));
    EXPECT_EQ(pingPong->Evaluate(9.5f, p), 1);
    ExpectNear(p, {4, 0, 0}, "dwelling at the middle node on the way back");

    std::unique_ptr<Path> open = Read(Described("Open", {At(0, 0, 0), At(3, 0, 0, 1), At(6, 0, 0, 1)}));
    // The period is 2, and times outside 0 to 2 are held at the ends instead of wrapping.
    EXPECT_EQ(open->Evaluate(50.0f, p), 2);
    ExpectNear(p, {6, 0, 0}, "an open path past its period stays at its last node");
    EXPECT_EQ(open->Evaluate(-1.0f, p), 0);
    ExpectNear(p, {0, 0, 0}, "before its start at its first node");

    std::unique_ptr<Path> closed = Read(Described("Closed", {At(0, 0, 0, 1), At(3, 0, 0, 1), At(3, 0, 3, 1)}));
    Vec3 wrapped;
    // The first node's time of 1 closes the loop, so the period is 3 and 3.25 falls on the same
    // place as 0.25.
    closed->Evaluate(0.25f, p);
    closed->Evaluate(3.25f, wrapped);
    ExpectNear(p, wrapped, "a closed path repeats with its period");
    // Halfway through the closing segment, from (3, 0, 3) at time 2 to (0, 0, 0) at time 3.
    closed->Evaluate(2.5f, p);
    EXPECT_GT(p.z, 0.0f);
    EXPECT_LT(p.z, 3.0f) << "the closing segment runs from the last node back to the first";
}

TEST(Paths, ThePositionAtATimeIsTheEvaluatedPosition)
{
    std::unique_ptr<Path> pingPong =
        Read(Described("PingPong", {At(0, 0, 0, 0, 1), At(4, 0, 0, 2, 1), At(8, 0, 4, 2, 1)}));
    const struct {
        float t;
        Vec3 expect;
    } dwells[] = {{0.5f, {0, 0, 0}}, {6.5f, {8, 0, 4}}, {9.5f, {4, 0, 0}}};
    for (const auto& d : dwells)
        ExpectNear(pingPong->spline.GetPosition(d.t), d.expect, "dwelling");
    // The times cover one before the start, the way out and the way back.
    for (float t : {-1.0f, 1.3f, 2.75f, 5.0f, 8.0f, 11.2f}) {
        Vec3 p;
        pingPong->spline.Evaluate(t, p);
        const Vec3 q = pingPong->spline.GetPosition(t);
        // Compares the bytes, not the values within a tolerance, so both functions must do the
        // same arithmetic in the same order. A version of GetPosition that is merely close would
        // fail here.
        EXPECT_EQ(std::memcmp(&p, &q, sizeof p), 0) << t;
    }
    std::unique_ptr<Path> empty = Read(Described("Open", {}));
    ExpectNear(empty->spline.GetPosition(3.0f), {0, 0, 0}, "no nodes: the origin");
}

TEST(Paths, TensionBiasAndContinuityShapeTheTangents)
{
    // Distinct values on the middle node and the node after it, so that
    // no factor can stand in for another.
    PathDescription d = Described("Open", {At(0, 0, 0), At(4, 0, 0, 1), At(4, 0, 4, 1)});
    // The factors for the tangent leaving this node are 0.8 * 1.5 * 0.7 = 0.84 for the chord
    // before it and 0.8 * 0.5 * 1.3 = 0.52 for the chord after it.
    d.nodes[1].extra = {PropertyNode::Float("Tension", 0.2f), PropertyNode::Float("Bias", 0.5f),
                        PropertyNode::Float("Continuity", -0.3f)};
    // The tangent at the far end of the segment has the factor 0.9 * 0.6 * 1.3 = 0.702: tension
    // and bias come from this node, while the 1.3 matches the middle node's continuity of -0.3.
    d.nodes[2].extra = {PropertyNode::Float("Tension", 0.1f), PropertyNode::Float("Bias", -0.4f)};
    std::unique_ptr<Path> path = Read(d);
    const PathNode* node = path->spline.GetNode(1);
    // R0 = (0.84 (4, 0, 0) + 0.52 (0, 0, 4)) / 2, R1 = 0.702 (0, 0, 4) / 2.
    ExpectNear(node->splineC, {1.68f, 0, 1.04f}, "the tangent leaving the node");
    // A quick check after changing the numbers: at s = 1 the three coefficients must add up to the
    // chord. In z that is -5.556 + 8.516 + 1.04 = 4, and in x they cancel to 0.
    ExpectNear(node->splineB, {-3.36f, 0, 8.516f}, "3 P1 - 3 P0 - 2 R0 - R1");
    ExpectNear(node->splineA, {1.68f, 0, -5.556f}, "2 P0 - 2 P1 + R0 + R1");
}

TEST(Paths, RotationAndScaleFollowOnlyWhenThePathUsesThem)
{
    PathDescription d = Described("Open", {At(0, 0, 0), At(2, 0, 0, 1)});
    d.nodes[1].extra = {PropertyNode::Vector("Scale", {3, 3, 3})};
    std::unique_ptr<Path> path = Read(d);
    // The -1 marks the scale, so that an untouched output can be told from a written one.
    Vec3 p, scale{-1, -1, -1};
    path->Evaluate(0.5f, p, nullptr, &scale);
    EXPECT_EQ(scale.x, -1.0f) << "untouched without UseScale";
    // The flag is looked at during evaluation, so it can be switched without reading the path
    // again. The first node has no scale of its own and counts as 1, which gives 2 halfway to 3.
    path->spline.useScale = 1;
    path->Evaluate(0.5f, p, nullptr, &scale);
    EXPECT_NEAR(scale.x, 2.0f, 1e-5f) << "linear between the node scales";
}

TEST(Paths, DirectionIsTheUnitTangentAndZeroWhereTheCurveStandsStill)
{
    std::unique_ptr<Path> path = Read(Described("Open", {At(0, 0, 0), At(10, 0, 0, 2), At(10, 0, 10, 2)}));
    Vec3 d = path->spline.GetDirection(1.0f);
    EXPECT_NEAR(d.Length(), 1.0f, 1e-5f);
    EXPECT_GT(d.x, 0.0f);
    // Two nodes at the same place make a curve with no tangent. The result must then be the zero
    // vector, as there is no length to divide by.
    std::unique_ptr<Path> still = Read(Described("Open", {At(5, 5, 5), At(5, 5, 5, 1)}));
    Vec3 zero = still->spline.GetDirection(0.5f);
    EXPECT_EQ(zero.LengthSquared(), 0.0f);
}

// The direction is where the path is heading at the time: the way the
// positions run, out and on the way back of a curved ping-pong path.
TEST(Paths, DirectionFollowsThePositionsBothWaysOfAPingPongPath)
{
    std::unique_ptr<Path> path = Read(Described("PingPong", {At(0, 0, 0), At(4, 0, 0, 2), At(8, 0, 4, 2)}));
    // The heading is measured from the positions just before and after the time, which is
    // independent of the derivative used by GetDirection. Being a difference over a small step, it
    // needs the wider tolerance below.
    const float h = 1e-3f;
    // The far end is reached at 4, so 1 and 3 lie on the way out and the rest on the way back,
    // where the direction must be reversed. None of the times falls on a node, where the measuring
    // step would straddle two segments.
    for (float t : {1.0f, 3.0f, 4.5f, 5.5f, 7.0f}) {
        Vec3 before, after;
        path->Evaluate(t - h, before);
        path->Evaluate(t + h, after);
        Vec3 heading = after - before;
        heading.Normalize();
        std::string what = "t = " + std::to_string(t);
        ExpectNear(path->spline.GetDirection(t), heading, what.c_str(), 2e-3f);
    }
}

TEST(Paths, NormalizeReadsNodeTimesAsSpeeds)
{
    PathDescription d = Described("Open", {At(0, 0, 0), At(10, 0, 0, 2)});
    // With this key the 2 on the second node is a speed, and reading replaces it with the time it
    // takes: 10 / 2 = 5.
    d.keys = {PropertyNode::Int("Normalize", 1)};
    std::unique_ptr<Path> path = Read(d);
    EXPECT_NEAR(path->spline.GetNode(1)->time, 5.0f, 1e-3f) << "10 units at 2 a second";
    EXPECT_NEAR(path->spline.period, 5.0f, 1e-3f);
    EXPECT_NEAR(path->spline.SegmentLength(0, PathSpline::kArcSteps), 10.0f, 1e-3f);
}

TEST(Paths, ArcLengthAndFractionTimes)
{
    // The stops of 3 and the time of 9 are there to be overwritten: arc-length times depend on the
    // shape of the curve alone.
    std::unique_ptr<Path> path = Read(Described("Open", {At(0, 0, 0, 0, 3), At(4, 0, 0, 9, 3), At(4, 0, 6, 1)}));
    path->spline.SetArcLengthTimes();
    EXPECT_EQ(path->spline.GetNode(0)->stopTime, 0.0f);
    // Holds because the stops were cleared: with nothing spent at node 0, node 1 is entered
    // exactly after its own travel time.
    EXPECT_NEAR(path->spline.GetNode(1)->enterTime, path->spline.GetNode(1)->time, 1e-5f);
    // A curve is no shorter than the straight line between its ends; the small allowance covers
    // the rounding of the measured length.
    EXPECT_GT(path->spline.GetNode(1)->time, 4.0f - 1e-3f) << "at least the chord";
    path->spline.SetArcFractionTimes();
    EXPECT_NEAR(path->spline.period, 1.0f, 1e-5f) << "the whole path in one second";
    // The length stored on node 0 is 0, although a segment leaves that node, so it is not the
    // value SegmentLength(0, ...) measures.
    EXPECT_EQ(path->spline.GetNode(0)->segmentLength, 0.0f);
}

TEST(Paths, AxisProjectionGivesFractionsAndLeavesADegenerateAxisAlone)
{
    // The axis runs from the first node to the last, here 10 along x. Node 1 projects to 3 / 10,
    // its height of 5 playing no part, and node 2 takes the remaining 0.7. The times of 7 are
    // replaced.
    std::unique_ptr<Path> path = Read(Described("Open", {At(0, 0, 0), At(3, 5, 0, 7), At(10, 0, 0, 7)}));
    path->spline.ProjectTimesOnAxis();
    EXPECT_NEAR(path->spline.GetNode(1)->time, 0.3f, 1e-5f);
    EXPECT_NEAR(path->spline.GetNode(2)->time, 0.7f, 1e-5f);
    EXPECT_NEAR(path->spline.period, 1.0f, 1e-5f);

    // First and last node coincide, so the axis has no length to divide by and the times are left
    // as they were read.
    std::unique_ptr<Path> loop = Read(Described("Open", {At(0, 0, 0), At(3, 5, 0, 7), At(0, 0, 0, 7)}));
    loop->spline.ProjectTimesOnAxis();
    EXPECT_EQ(loop->spline.GetNode(1)->time, 7.0f) << "first and last node together: no axis";
}

TEST(Paths, APathWithoutNodesGivesTheOriginAndNoIndex)
{
    for (const char* type : {"Open", "Closed", "PingPong"}) {
        std::unique_ptr<Path> path = Read(Described(type, {}));
        ASSERT_NE(path, nullptr);
        // Turned on so that the rotation is asked for as well, with no node to take it from.
        path->spline.useRotation = 1;
        // Starts away from the origin, so the check shows that the position is written even when
        // -1 is returned.
        Vec3 p{9, 9, 9};
        Quaternion q{1, 1, 1, 1};
        EXPECT_EQ(path->Evaluate(3.0f, p, &q), -1) << type;
        ExpectNear(p, {0, 0, 0}, type);
        EXPECT_EQ(q.w, 1.0f) << type;
        EXPECT_EQ(path->spline.GetDirection(1.0f).LengthSquared(), 0.0f) << type;
        EXPECT_EQ(path->spline.FindNearestNode({0, 0, 0}), -1) << type;
        EXPECT_EQ(path->spline.NextNodeIndex(0, false), -1) << type;
    }
    // A looping path of period 0 is evaluated at time 0.
    std::unique_ptr<Path> still = Read(Described("Closed", {At(1, 2, 3)}));
    EXPECT_EQ(still->spline.period, 0.0f);
    Vec3 p;
    EXPECT_EQ(still->Evaluate(123.0f, p), 0);
    ExpectNear(p, {1, 2, 3}, "period 0");
}

TEST(Paths, NodeQueries)
{
    std::unique_ptr<Path> path = Read(Described("Open", {At(0, 0, 0), At(5, 0, 0, 5), At(5, 0, 5, 5)}));
    EXPECT_EQ(path->spline.FindNearestNode({4, 0, 1}), 1);
    // Exactly halfway between nodes 0 and 1, so a tie goes to the lower index.
    EXPECT_EQ(path->spline.FindNearestNode({2.5f, 0, 0}), 0) << "the first of equals";
    Vec3 at;
    // The two times bound the search. The range may reach past the period of 10; the answer is
    // still 5, when node 1 is passed.
    float t = path->spline.FindClosestTime({5, 0, 0}, 0.0f, 100.0f, &at);
    EXPECT_EQ(t, 5.0f);
    ExpectNear(at, {5, 0, 0}, "closest time");
    // The whole range lies past the end of the path, so there is no time to return and -1 stands
    // for none.
    EXPECT_EQ(path->spline.FindClosestTime({5, 0, 0}, 20.0f, 30.0f, &at), -1.0f);
    EXPECT_EQ(path->spline.FindClosestTime({5, 0, 0}, 0.0f, 100.0f), 5.0f);  // the position left out

    // The expected neighbour in a direction: -1 beyond the ends of an open path, the opposite end
    // on a closed one, and the node next to the end on a ping-pong path, which turns round there.
    // An index past the last node gives -1 too.
    struct NextCase {
        const char* type;
        int32_t index;
        bool backward;
        int32_t next;
    };
    const NextCase cases[] = {
        {"Open", 0, true, -1},    {"Open", 2, false, -1},    {"Open", 1, false, 2},
        {"Closed", 0, true, 2},   {"Closed", 2, false, 0},   {"PingPong", 0, true, 1},
        {"PingPong", 2, false, 1}, {"PingPong", 1, true, 0}, {"Open", 3, false, -1},
    };
    for (const NextCase& c : cases) {
        std::unique_ptr<Path> p = Read(Described(c.type, {At(0, 0, 0), At(1, 0, 0, 1), At(2, 0, 0, 1)}));
        EXPECT_EQ(p->spline.NextNodeIndex(c.index, c.backward), c.next)
            << c.type << " " << c.index << (c.backward ? " backward" : " forward");
    }
}

TEST(Paths, CrossValuesAreInterpolatedByTime)
{
    PathDescription d = Described("Open", {At(0, 0, 0), At(1, 0, 0, 4)});
    d.nodes[1].extra = {PropertyNode::Float("CrX", 8.0f), PropertyNode::Float("CrY", -4.0f)};
    std::unique_ptr<Path> path = Read(d);
    float x = 0, y = 0;
    // A quarter of the way from 0 to 8 and from 0 to -4, as the second node is entered at 4.
    path->spline.GetCrossValues(1.0f, &x, &y);
    EXPECT_FLOAT_EQ(x, 2.0f);
    EXPECT_FLOAT_EQ(y, -1.0f);
    // Past the period the value is 0, not the last node's 8. As x still held 2 from the call
    // before, this also shows that the output was written.
    path->spline.GetCrossValues(9.0f, &x, &y);
    EXPECT_EQ(x, 0.0f);

    // Two nodes reached at the same time: no span to interpolate over.
    PathDescription same = Described("Open", {At(0, 0, 0), At(1, 0, 0)});
    same.nodes[0].extra = {PropertyNode::Float("CrX", 3.0f)};
    std::unique_ptr<Path> instant = Read(same);
    instant->spline.GetCrossValues(0.0f, &x, &y);
    EXPECT_EQ(x, 3.0f) << "the first node's values";
}

TEST(Paths, EulerDegreesRebuildTheRotation)
{
    PathNode node;
    node.SetEulerDegrees(0.0f, 90.0f, 0.0f);
    // A quaternion holds the half angle: the sine and the cosine of 45 degrees are both about
    // 0.7071. The angles themselves are kept in degrees next to it.
    EXPECT_NEAR(node.rotation.y, 0.70710678f, 1e-5f);
    EXPECT_NEAR(node.rotation.w, 0.70710678f, 1e-5f);
    EXPECT_EQ(node.eulerAngles.y, 90.0f);
}

TEST(Paths, ListFindsByIdAndByNameIgnoringCase)
{
    PathList list;
    PathDescription a = Described("Open", {At(0, 0, 0)});
    a.name = "North";
    a.id = 3;
    // A copy, so both paths share the id 3 and the lookup by id has two candidates.
    PathDescription b = a;
    b.name = "south";
    // The list takes over the released pointer; nothing in the test deletes the paths except
    // DeleteAll.
    list.Add(Read(a).release());
    list.Add(Read(b).release());
    EXPECT_EQ(list.FindById(3), list[0]) << "the first of that id";
    EXPECT_EQ(list.FindById(4), nullptr);
    EXPECT_EQ(list.FindByName("SOUTH"), list[1]);
    EXPECT_EQ(list.FindByName("east"), nullptr);
    list.DeleteAll();
    EXPECT_EQ(list.Count(), 0u);
    // Both lookups must come up empty afterwards, by id and by name, and not return a path that is
    // gone.
    EXPECT_EQ(list.FindById(3), nullptr);
    EXPECT_EQ(list.FindByName("SOUTH"), nullptr);
}

} // namespace
