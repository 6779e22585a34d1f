#pragma once
// The result of one sweep test: the fraction of the motion at the first
// touch, the contact point and the contact normal (not always of unit
// length).
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"

struct HitInfo {
    float t;
    Vec3 point;
    Vec3 normal;

    void Clear()
    {
        t = 0.0f;
        point = Vec3{0.0f, 0.0f, 0.0f};
        normal = Vec3{0.0f, 0.0f, 0.0f};
    }
    // The centre at the touch: the start itself for t up to 0.0001.
    Vec3 PointAlong(const Vec3& start, const Vec3& motion) const
    {
        return t <= 0.0001f ? start : start + motion * t;
    }
    void FlipNormal() { normal = Vec3{-normal.x, -normal.y, -normal.z}; }
};

// The larger result of the edge tests: where along the edge the touch lies
// (0 at its first end, 1 at its second) and whether the sphere reaches
// past an end far enough for the corner there to be tried.
struct EdgeHitInfo {
    HitInfo hit;
    float parameter;
    int32_t withinReach;
};
