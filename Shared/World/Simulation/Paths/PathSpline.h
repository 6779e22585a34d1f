#pragma once
// The curve of a path: a Kochanek-Bartels spline through its nodes with the
// times at which it reaches and leaves each one. Open paths run once,
// closed ones loop back to the first node, ping-pong ones run to the end
// and back. Evaluation takes a time and gives a position (and rotation and
// scale); the other queries find directions, arc lengths, nearest nodes and
// times.
//
// A spline without nodes evaluates to the origin with index -1 and has no
// direction; a looping spline whose period is 0 is evaluated at time 0.
#include <cstdint>

#include "Engine/Core/Containers/PtrVector.h"
#include "Engine/Core/Math/Quaternion.h"
#include "Engine/Core/Math/Vec3.h"

class PathNode;

class PathSpline {
public:
    enum Type : int32_t { kOpen = 1, kClosed = 2, kPingPong = 3 };
    // Chords per segment when an arc length is measured.
    static constexpr int32_t kArcSteps = 512;

    PathSpline() = default;
    ~PathSpline();
    PathSpline(const PathSpline&) = delete;
    PathSpline& operator=(const PathSpline&) = delete;

    // Takes ownership.
    void AddNode(PathNode* node);
    // Room for n nodes (grows by the container's rule).
    void ReserveNodes(size_t n);

    void ComputeTangents();
    void ComputeTimes();
    // Each node's time read as a speed over the segment that ends there.
    void NormalizeTimes();
    // One unit of distance a second, no stops (sliding followers).
    void SetArcLengthTimes();
    // The whole path in 1 s, by chords of a quarter segment (camera paths).
    void SetArcFractionTimes();
    // Times from the nodes' places along the axis from the first node to
    // the last (a region's path field).
    void ProjectTimesOnAxis();

    // Position (and rotation and scale when asked) at time t; the index of
    // the node dwelt at or left.
    int32_t Evaluate(float t, Vec3& position, Quaternion* rotation = nullptr, Vec3* scale = nullptr) const;
    Vec3 GetPosition(float t) const
    {
        Vec3 position{0.0f, 0.0f, 0.0f};
        Evaluate(t, position);
        return position;
    }
    // The unit tangent at t (zero where the curve stands still).
    Vec3 GetDirection(float t) const;
    // Arc length of the segment from node i to the next, by `steps` chords.
    float SegmentLength(int32_t i, int32_t steps) const;
    int32_t FindNearestNode(const Vec3& point) const;
    // The sampled time (1 s apart within each segment, inside [tMin, tMax])
    // nearest the point, -1 when none; its position.
    float FindClosestTime(const Vec3& point, float tMin, float tMax, Vec3* position = nullptr) const;
    void GetCrossValues(float t, float* crossX, float* crossY) const;
    bool IsReturning(float t) const;
    int32_t NextNodeIndex(int32_t index, bool backward) const;

    PathNode* GetNode(int32_t index) const;
    const Quaternion& GetNodeRotation(int32_t index) const;
    const Vec3& GetNodeScale(int32_t index) const;
    int32_t GetNodeCount() const { return int32_t(nodes.Count()); }
    int32_t GetLastNodeIndex() const { return int32_t(nodes.Count()) - 1; }

    // ---- Members, in order ----
    int32_t type = kClosed;
    PtrVector<PathNode> nodes;  // owned
    float period = 0.0f;
    int32_t useScale = 0;
    int32_t useRotation = 0;
    int32_t normalize = 0;
    Vec3 instanceScale{1.0f, 1.0f, 1.0f};

private:
    int32_t NextIndex(int32_t i) const;
    void Node(int32_t i, Vec3& position, Quaternion* rotation, Vec3* scale) const;
    void Travel(int32_t from, int32_t to, float s, Vec3& position, Quaternion* rotation, Vec3* scale) const;
};
