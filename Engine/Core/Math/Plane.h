#pragma once
// A plane {n, d}; a point p is in front when n . p + d is positive.
#include "Engine/Core/Math/Vec3.h"

class Plane {
public:
    float nx, ny, nz, d;

    // Points within 0.00001 behind the plane count as in front.
    bool IsInFront(const Vec3& p) const { return nx * p.x + ny * p.y + nz * p.z + d > -0.00001f; }
};
