/*
 * Turns a list of owned nodes into a timed curve and answers queries on it by time.
 * ComputeTangents derives each segment's cubic from the positions, and ComputeTimes lays travel
 * and stop times out into enter and exit times and the period; Evaluate reads both results. The
 * methods that retime by length sample through Evaluate, so tangents and times must be computed
 * before them, and they finish with ComputeTimes.
 */
#include "Shared/World/Simulation/Paths/PathSpline.h"

#include <cmath>
#include <vector>

#include "Engine/Core/Math/FloatMath.h"
#include "Shared/World/Core/Math/OrientationMath.h"
#include "Shared/World/Simulation/Paths/PathNode.h"

namespace {

const Quaternion kIdentity{0.0f, 0.0f, 0.0f, 1.0f};
const Vec3 kUnitScale{1.0f, 1.0f, 1.0f};

// Closest-time sampling visits at most this many times in all, so that
// huge node times cannot stall a query.
constexpr int32_t kMaxClosestTimeSamples = 100000;

// At s = 0 this is splineD, the node's own position; at s = 1 the four coefficients add up to the
// next node's position.
Vec3 Polynomial(const PathNode& n, float s)
{
    return ((n.splineA * s + n.splineB) * s + n.splineC) * s + n.splineD;
}

Vec3 Derivative(const PathNode& n, float s)
{
    return n.splineA * (3.0f * s * s) + n.splineB * (2.0f * s) + n.splineC;
}

// (t - start) / (end - start); 0 for an empty span.
float Fraction(float t, float start, float end)
{
    float span = end - start;
    return span != 0.0f ? (t - start) / span : 0.0f;
}

} // namespace

PathSpline::~PathSpline()
{
    for (size_t i = nodes.Count(); i-- > 0;)
        delete nodes[i];
    nodes.Erase(0, nodes.Count());
}

void PathSpline::AddNode(PathNode* node)
{
    if (node)
        nodes.PushBack(node);
}

void PathSpline::ReserveNodes(size_t n)
{
    nodes.Reserve(n);
}

PathNode* PathSpline::GetNode(int32_t index) const
{
    return index >= 0 && size_t(index) < nodes.Count() ? nodes[size_t(index)] : nullptr;
}

const Quaternion& PathSpline::GetNodeRotation(int32_t index) const
{
    PathNode* node = GetNode(index);
    return node ? node->rotation : kIdentity;
}

const Vec3& PathSpline::GetNodeScale(int32_t index) const
{
    PathNode* node = GetNode(index);
    return node ? node->scale : kUnitScale;
}

// The node after i: node 0 after the last on a closed path, else i itself.
int32_t PathSpline::NextIndex(int32_t i) const
{
    if (i + 1 < GetNodeCount())
        return i + 1;
    return type == kClosed ? 0 : i;
}

void PathSpline::ComputeTangents()
{
    int32_t n = GetNodeCount();
    for (int32_t i = 0; i < n; ++i) {
        PathNode& node = *nodes[size_t(i)];
        const Vec3& p0 = node.position;
        // At the start of a path that is not closed the missing neighbour is the node itself, so
        // its difference is zero and drops out of the tangent; p2 is treated alike at the end.
        Vec3 pp = p0;
        if (i > 0)
            pp = nodes[size_t(i - 1)]->position;
        else if (type == kClosed)
            pp = nodes[size_t(n - 1)]->position;
        int32_t next = NextIndex(i);
        const PathNode& nextNode = *nodes[size_t(next)];
        Vec3 p1 = nextNode.position;
        Vec3 p2 = p1;
        if (i + 2 < n)
            p2 = nodes[size_t(i + 2)]->position;
        else if (type == kClosed)
            p2 = nodes[size_t((i + 2) % n)]->position;

        float ti = node.tension, bi = node.bias, ci = node.continuity;
        float tn = nextNode.tension, bn = nextNode.bias;
        // Weights of the tangents at the segment's start (u, v) and end (w, x). With all
        // parameters 0 each weight is 1: for positions 0, 10, 20 and 30 on a line, the segment
        // from 10 gets r0 = r1 = 10, and A and B come out as 0, a straight run.
        float u = (1.0f - ti) * (1.0f + ci) * (1.0f + bi);
        float v = (1.0f - ti) * (1.0f - ci) * (1.0f - bi);
        float w = (1.0f - tn) * (1.0f - bn) * (1.0f + ci);
        float x = (1.0f - tn) * (1.0f - ci) * (1.0f + bn);
        Vec3 r0 = ((p0 - pp) * u + (p1 - p0) * v) * 0.5f;
        Vec3 r1 = ((p2 - p1) * w + (p1 - p0) * x) * 0.5f;
        node.splineD = p0;
        node.splineC = r0;
        node.splineB = p1 * 3.0f - p0 * 3.0f - r0 * 2.0f - r1;
        node.splineA = p0 * 2.0f - p1 * 2.0f + r0 + r1;
    }
}

// A node's time is the travel to it from the node before; node 0's counts only for a closed path's
// closing leg. Travel times of 4 and 6 with a stop of 2 at node 1 give node 1 the span 4 to 6 and
// node 2 the enter time 12.
void PathSpline::ComputeTimes()
{
    int32_t n = GetNodeCount();
    if (n == 0)
        return;
    float x = 0.0f;
    for (int32_t i = 0; i < n; ++i) {
        PathNode& node = *nodes[size_t(i)];
        if (i > 0)
            x += node.time;
        node.enterTime = x;
        x += node.stopTime;
        node.exitTime = x;
    }
    if (type == kPingPong) {
        // The stop at the turning point is shared by both directions, so it is taken out before
        // the way back adds it again. Node 0's stop is removed below, as the next lap begins with
        // it.
        x -= nodes[size_t(n - 1)]->stopTime;
        for (int32_t i = n - 1; i >= 0; --i) {
            PathNode& node = *nodes[size_t(i)];
            if (i != n - 1)
                x += nodes[size_t(i + 1)]->time;
            node.reverseEnterTime = x;
            x += node.stopTime;
            node.reverseExitTime = x;
        }
        x -= nodes[0]->stopTime;
    } else if (type == kClosed) {
        x += nodes[0]->time;
    }
    period = x;
}

// Reads a node's time as a speed and replaces it with a duration: a length of 20 with the value 4
// becomes 5, and 0 counts as speed 1. A second call would take the 5 for a speed, so this must run
// once per set of given values.
void PathSpline::NormalizeTimes()
{
    int32_t n = GetNodeCount();
    if (n == 0)
        return;
    // Every length is measured on the old times before any is replaced.
    std::vector<float> lengths(size_t(n), 0.0f);
    for (int32_t i = 1; i < n; ++i)
        lengths[i] = SegmentLength(i - 1, kArcSteps);
    lengths[0] = type == kClosed ? SegmentLength(n - 1, kArcSteps) : 0.0f;
    for (int32_t i = 0; i < n; ++i) {
        PathNode& node = *nodes[size_t(i)];
        if (i == 0)
            node.time = lengths[0];
        else
            node.time = node.time != 0.0f ? lengths[i] / node.time : lengths[i];
    }
    ComputeTimes();
}

// Gives the path unit speed without stops, so the period of an open path is its sampled length.
// All lengths are measured before a time changes, since SegmentLength evaluates by the current
// times.
void PathSpline::SetArcLengthTimes()
{
    int32_t n = GetNodeCount();
    if (n == 0)
        return;
    std::vector<float> lengths(size_t(n), 0.0f);
    for (int32_t i = 1; i < n; ++i)
        lengths[size_t(i)] = SegmentLength(i - 1, kArcSteps);
    lengths[0] = type == kClosed ? SegmentLength(n - 1, kArcSteps) : 0.0f;
    for (int32_t i = 0; i < n; ++i) {
        nodes[size_t(i)]->stopTime = 0.0f;
        nodes[size_t(i)]->time = lengths[size_t(i)];
    }
    ComputeTimes();
}

// Shares one unit of time among the segments by length, measured over four chords each: lengths of
// 30 and 10 give times of 0.75 and 0.25. A closed path's closing leg is not measured and gets 0;
// stop times are kept and come on top.
void PathSpline::SetArcFractionTimes()
{
    int32_t n = GetNodeCount();
    if (n == 0)
        return;
    nodes[0]->segmentLength = 0.0f;
    float total = 0.0f;
    for (int32_t i = 0; i + 1 < n; ++i) {
        const PathNode& node = *nodes[size_t(i)];
        PathNode& next = *nodes[size_t(i + 1)];
        Vec3 previous;
        Evaluate(node.exitTime, previous);
        float length = 0.0f;
        for (int32_t k = 1; k <= 4; ++k) {
            Vec3 point;
            Evaluate(node.exitTime + float(k) * 0.25f * next.time, point);
            length += (point - previous).Length();
            previous = point;
        }
        next.segmentLength = length;
        total += length;
    }
    for (int32_t i = 0; i < n; ++i)
        nodes[size_t(i)]->time = total > 0.0f ? nodes[size_t(i)]->segmentLength / total : 0.0f;
    ComputeTimes();
}

void PathSpline::ProjectTimesOnAxis()
{
    int32_t n = GetNodeCount();
    if (n == 0)
        return;
    const Vec3& first = nodes[0]->position;
    Vec3 axis = nodes[size_t(n - 1)]->position - first;
    float length = axis.Length();
    // With both ends on the same spot there is no axis to project on, and the times stay as they
    // are.
    if (length < 1e-6f)
        return;
    float previous = 0.0f;
    for (int32_t i = 0; i < n; ++i) {
        PathNode& node = *nodes[size_t(i)];
        // Dividing by the squared length gives the share of the way: on an axis of length 10, a
        // node at 4 gives 40 / 100 = 0.4.
        float fraction = Clamp(Dot(node.position - first, axis) / (length * length), 0.0f, 1.0f);
        node.time = Clamp(fraction - previous, 0.0f, 1.0f);
        previous = fraction;
    }
    ComputeTimes();
}

float PathSpline::SegmentLength(int32_t i, int32_t steps) const
{
    PathNode* node = GetNode(i);
    if (!node || steps <= 0)
        return 0.0f;
    // After the last node the segment leads to node 0, which fits a closed path only; the callers
    // here ask for it in that case alone.
    int32_t nextIndex = i + 1 < GetNodeCount() ? i + 1 : 0;
    const PathNode& next = *nodes[size_t(nextIndex)];
    float step = next.time / float(steps);
    Vec3 previous = node->position;
    float length = 0.0f;
    for (int32_t k = 1; k <= steps; ++k) {
        // The last point is the next node itself, so rounding in the sampled time cannot shift the
        // segment's end.
        Vec3 point = next.position;
        if (k < steps)
            Evaluate(node->exitTime + float(k) * step, point);
        length += (point - previous).Length();
        previous = point;
    }
    return length;
}

void PathSpline::Node(int32_t i, Vec3& position, Quaternion* rotation, Vec3* scale) const
{
    const PathNode& node = *nodes[size_t(i)];
    position = node.position;
    if (rotation)
        *rotation = node.rotation;
    if (scale)
        *scale = node.scale;
}

// On the segment of node `from` at s; the rotation and scale run from
// `from` to `to`.
void PathSpline::Travel(int32_t from, int32_t to, float s, Vec3& position, Quaternion* rotation, Vec3* scale) const
{
    const PathNode& a = *nodes[size_t(from)];
    const PathNode& b = *nodes[size_t(to)];
    position = Polynomial(a, s);
    if (rotation)
        QuatSlerp(*rotation, a.rotation, b.rotation, s);
    if (scale)
        *scale = a.scale + (b.scale - a.scale) * s;
}

// Returns the node stopped at or left last, which on the way back is the higher one of the
// segment, or -1 without nodes. Spans include their start and exclude their end, so a time on a
// boundary belongs to the later span.
int32_t PathSpline::Evaluate(float t, Vec3& position, Quaternion* rotation, Vec3* scale) const
{
    int32_t n = GetNodeCount();
    if (n == 0) {
        position = Vec3{0.0f, 0.0f, 0.0f};
        if (rotation)
            *rotation = kIdentity;
        if (scale)
            *scale = kUnitScale;
        return -1;
    }
    if (type == kOpen) {
        if (t >= period) {
            Node(n - 1, position, rotation, scale);
            return n - 1;
        }
    } else {
        // A remainder by 0 would not be a number, so a looping path without a duration stays at
        // time 0.
        t = period != 0.0f ? float(FMod(t, period)) : 0.0f;
    }
    for (int32_t i = 0; i < n; ++i) {
        const PathNode& node = *nodes[size_t(i)];
        bool last = i == n - 1;
        float segmentEnd = !last ? nodes[size_t(i + 1)]->enterTime
                                 : (type == kClosed ? nodes[0]->time + node.exitTime : node.enterTime);
        if (node.enterTime <= t && t < node.exitTime) {
            Node(i, position, rotation, scale);
            return i;
        }
        if (node.exitTime <= t && t < segmentEnd) {
            if (last && type != kClosed) {
                Node(i, position, rotation, scale);
                return i;
            }
            int32_t next = last ? 0 : i + 1;
            Travel(i, next, Fraction(t, node.exitTime, segmentEnd), position, rotation, scale);
            return i;
        }
        if (type == kPingPong && !last) {
            const PathNode& next = *nodes[size_t(i + 1)];
            if (next.reverseEnterTime <= t && t < next.reverseExitTime) {
                Node(i + 1, position, rotation, scale);
                return i + 1;
            }
            if (next.reverseExitTime <= t && t < node.reverseEnterTime) {
                // The way back reads the same cubic in reverse. With two nodes 4 apart and no
                // stops, time 5 is a quarter of the way from 4 to 8, so the curve is read at 0.75.
                float s = Fraction(t, next.reverseExitTime, node.reverseEnterTime);
                Travel(i, i + 1, 1.0f - s, position, rotation, scale);
                return i + 1;
            }
        }
    }
    Node(0, position, rotation, scale);
    return 0;
}

Vec3 PathSpline::GetDirection(float t) const
{
    int32_t n = GetNodeCount();
    if (n == 0)
        return Vec3{0.0f, 0.0f, 0.0f};
    if (type == kOpen) {
        t = Clamp(t, 0.0f, period);
    } else if (period > 0.0f) {
        t = float(FMod(t, period));
        if (t < 0.0f)
            t += period;
    } else {
        t = 0.0f;
    }
    const PathNode* on = nodes[0];
    float s = 0.0f;
    bool reversed = false;
    for (int32_t i = 0; i < n; ++i) {
        const PathNode& node = *nodes[size_t(i)];
        const PathNode* previous = i > 0 ? nodes[size_t(i - 1)] : nullptr;
        bool last = i == n - 1;
        if (t < node.enterTime) {
            if (previous) {
                on = previous;
                s = Fraction(t, previous->enterTime, node.enterTime);
            } else {
                on = &node;
            }
            break;
        }
        if (t <= node.exitTime) {
            on = &node;
            break;
        }
        if (last && type == kClosed) {
            on = &node;
            break;
        }
        if (last && type == kOpen) {
            on = &node;
            s = Fraction(t, node.enterTime, nodes[0]->time + node.exitTime);
            break;
        }
        // Reverse times fall as the index grows, so the first node whose reverse exit has passed
        // bounds the current leg. With travel times of 4 and 8 and no stops, time 22 is past node
        // 1's exit at 20 and halfway to node 0 at 24, so s is 0.5.
        if (type == kPingPong && previous && t >= node.reverseExitTime) {
            // Back along the previous node's segment, from this node's end
            // (s = 1) to its start, as the positions run.
            on = previous;
            s = 1.0f - Fraction(t, node.reverseExitTime, previous->reverseEnterTime);
            reversed = true;
            break;
        }
    }
    // During a stop on the way back s falls below 0, and the clamp holds it at the node being
    // stopped at.
    Vec3 direction = Derivative(*on, Clamp(s, 0.0f, 1.0f));
    if (direction.LengthSquared() > 0.0f)
        direction.Normalize();
    return reversed ? direction * -1.0f : direction;
}

int32_t PathSpline::FindNearestNode(const Vec3& point) const
{
    int32_t best = -1;
    float bestDistance = 0.0f;
    for (int32_t i = 0; i < GetNodeCount(); ++i) {
        float d = (nodes[size_t(i)]->position - point).LengthSquared();
        // The strict test keeps the lowest index among equally near nodes.
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

// Samples the forward run one time unit apart, starting anew at each node: enter times of 0 and
// 2.5 give samples at 0, 1 and 2. The closing leg and the way back are not searched. The result is
// -1 when no sample lies within tMin to tMax and below the starting squared distance of 1e12.
float PathSpline::FindClosestTime(const Vec3& point, float tMin, float tMax, Vec3* position) const
{
    float bestTime = -1.0f;
    float bestDistance = 1e12f;
    Vec3 bestPosition{0.0f, 0.0f, 0.0f};
    int32_t budget = kMaxClosestTimeSamples;
    for (int32_t i = 0; i + 1 < GetNodeCount() && budget > 0; ++i) {
        float end = nodes[size_t(i + 1)]->enterTime;
        for (float t = nodes[size_t(i)]->enterTime; t < end && budget > 0; t += 1.0f, --budget) {
            if (t + 1.0f == t)
                budget = 0;  // below float resolution the step stops moving
            if (t < tMin || t > tMax)
                continue;
            Vec3 at;
            Evaluate(t, at);
            float d = (at - point).LengthSquared();
            if (d < bestDistance) {
                bestDistance = d;
                bestTime = t;
                bestPosition = at;
            }
        }
    }
    if (position)
        *position = bestPosition;
    return bestTime;
}

void PathSpline::GetCrossValues(float t, float* crossX, float* crossY) const
{
    float x = 0.0f, y = 0.0f;
    for (int32_t i = 0; i + 1 < GetNodeCount(); ++i) {
        const PathNode& a = *nodes[size_t(i)];
        const PathNode& b = *nodes[size_t(i + 1)];
        // Runs from enter to enter, so the values keep moving during a stop; outside all spans
        // both results are 0.
        if (a.enterTime <= t && t <= b.enterTime) {
            float s = Fraction(t, a.enterTime, b.enterTime);
            x = a.crossX + (b.crossX - a.crossX) * s;
            y = a.crossY + (b.crossY - a.crossY) * s;
            break;
        }
    }
    if (crossX)
        *crossX = x;
    if (crossY)
        *crossY = y;
}

bool PathSpline::IsReturning(float t) const
{
    if (type != kPingPong || nodes.Count() == 0 || !(period > 0.0f))
        return false;
    t = float(FMod(t, period));
    if (t <= 0.0f)
        t += period;
    // The stop at the last node still counts as forward: with its exit at 13 and a period of 24,
    // time 13 is not returning and 14 is.
    return t > nodes[nodes.Count() - 1]->exitTime;
}

int32_t PathSpline::NextNodeIndex(int32_t index, bool backward) const
{
    int32_t n = GetNodeCount();
    if (index < 0 || index >= n)
        return -1;
    switch (type) {
    case kClosed:
        if (backward)
            return index > 0 ? index - 1 : n - 1;
        return index + 1 < n ? index + 1 : 0;
    case kPingPong:
        // The ends turn back to their neighbour, which a single node does not have, hence -1.
        if (backward)
            return index > 0 ? index - 1 : (n > 1 ? 1 : -1);
        return index + 1 < n ? index + 1 : (n > 1 ? n - 2 : -1);
    default:
        return backward ? index - 1 : (index + 1 < n ? index + 1 : -1);
    }
}
