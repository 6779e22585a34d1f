// The motion helpers: the bounds of a transformed box, the speed and value
// ramps, the probe step to a point and the surface attachment's hold.
#include <gtest/gtest.h>

#include "Engine/Core/Math/Matrix.h"
#include "Shared/World/Simulation/Motion/ExpandBoundsByTransform.h"

namespace {

Matrix Rows(const Vec3& r0, const Vec3& r1, const Vec3& r2, const Vec3& t)
{
    Matrix m;
    m.SetIdentity();
    const Vec3 rows[4] = {r0, r1, r2, t};
    for (int i = 0; i < 4; ++i) {
        m.m[i][0] = rows[i].x;
        m.m[i][1] = rows[i].y;
        m.m[i][2] = rows[i].z;
    }
    return m;
}

struct BoundsCase {
    const char* what;
    Matrix m;
    Vec3 lower, upper;
    Vec3 wantLower, wantUpper;
};

TEST(MotionHelpers, ExpandBoundsByTransformGivesTheBoundsOfTheMovedBox)
{
    const Vec3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1}, none{0, 0, 0};
    const BoundsCase cases[] = {
        {"identity", Rows(x, y, z, none), {-1, 2, -3}, {4, 5, 6}, {-1, 2, -3}, {4, 5, 6}},
        {"quarter turn about y", Rows({0, 0, -1}, y, {1, 0, 0}, none), {1, 0, 0}, {2, 0, 0}, {0, 0, -2}, {0, 0, -1}},
        {"translation", Rows(x, y, z, {10, -20, 30}), {-1, -1, -1}, {1, 1, 1}, {9, -21, 29}, {11, -19, 31}},
        {"mirror and scale", Rows({-2, 0, 0}, {0, 3, 0}, z, none), {1, 1, 1}, {2, 2, 2}, {-4, 3, 1}, {-2, 6, 2}},
        // An eighth of a turn about z mixes x and y: the turned square about
        // the origin spans +-sqrt(2) on both axes.
        {"eighth turn about z", Rows({0.70710678f, 0.70710678f, 0}, {-0.70710678f, 0.70710678f, 0}, z, none),
         {-1, -1, 0}, {1, 1, 0}, {-1.4142135f, -1.4142135f, 0}, {1.4142135f, 1.4142135f, 0}},
    };
    for (const BoundsCase& c : cases) {
        Vec3 lower = c.lower, upper = c.upper;
        ExpandBoundsByTransform(c.m, lower, upper);
        EXPECT_NEAR(lower.x, c.wantLower.x, 1e-5f) << c.what;
        EXPECT_NEAR(lower.y, c.wantLower.y, 1e-5f) << c.what;
        EXPECT_NEAR(lower.z, c.wantLower.z, 1e-5f) << c.what;
        EXPECT_NEAR(upper.x, c.wantUpper.x, 1e-5f) << c.what;
        EXPECT_NEAR(upper.y, c.wantUpper.y, 1e-5f) << c.what;
        EXPECT_NEAR(upper.z, c.wantUpper.z, 1e-5f) << c.what;
    }
}

} // namespace
