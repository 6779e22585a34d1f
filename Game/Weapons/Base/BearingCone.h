#pragma once
// A quick answer to "is this direction's bearing (ATan2(x, z), the height
// left out) within so many degrees of a yaw?" for scans over many actors,
// before the exact angle test. It answers only where the answer is certain
// by a wide margin (a hundredth of a radian, far above the rounding of the
// angle functions); near the edge, for tiny or non-finite directions and
// for yaws far from the first turns it answers neither, and the caller makes
// the exact test. So a scan that skips on these answers picks exactly what
// the exact test alone picks.
#include "Engine/Core/Math/Vec3.h"

class BearingCone {
public:
    // yaw in radians; halfAngle in degrees either side of it.
    BearingCone(float yaw, float halfAngle);

    // The bearing is surely more than the half angle from the yaw.
    bool SurelyOutside(const Vec3& d) const;
    // The bearing is surely less than the half angle from the yaw.
    bool SurelyInside(const Vec3& d) const;

private:
    // The dot of the direction with the yaw's and the direction's length,
    // false where the direction is too short or not finite to judge.
    bool Measure(const Vec3& d, double* dot, double* length) const;

    bool m_usable = false;
    double m_x = 0.0;
    double m_z = 1.0;
    double m_cosOutside = -2.0; // beyond the circle: nothing surely outside
    double m_cosInside = 2.0;   // nothing surely inside
};
