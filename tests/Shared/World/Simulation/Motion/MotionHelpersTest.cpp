// The motion helpers: the bounds of a transformed box, the speed and value
// ramps, the probe step to a point and the surface attachment's hold.
#include <gtest/gtest.h>

#include "Engine/Core/Math/Matrix.h"
#include "Shared/World/Core/MovementTestSupport.h"
#include "Shared/World/Simulation/Collision/CollisionProbe.h"
#include "Shared/World/Simulation/Motion/ExpandBoundsByTransform.h"
#include "Shared/World/Simulation/Motion/SpeedRamps.h"

namespace {

// Rows 0 to 2 are the places the x, y and z axes go to and row 3 is the translation, as for row
// vectors: with r0 = (0, 0, -1) a point at x = 2 lands at z = -2.
Matrix Rows(const Vec3& r0, const Vec3& r1, const Vec3& r2, const Vec3& t)
{
    Matrix m;
    m.SetIdentity();
    const Vec3 rows[4] = {r0, r1, r2, t};
    // Only three columns are written; the fourth keeps the 0, 0, 0, 1 that SetIdentity gave it.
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
        // The call writes its result over the bounds it is given, so it works on copies of the
        // case's box. A mirrored axis swaps the ends: x from 1 to 2 scaled by -2 gets its lower
        // bound, -4, from the upper corner.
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

struct RampCase {
    const char* what;
    float got;
    float want;
};

TEST(MotionHelpers, RampsMoveTowardTheirLimitsAndStopThere)
{
    // BlendToward changes its first argument in place, so each case needs a variable of its own.
    // The first moves by 10 * 0.5 * 0.1 = 0.5; the last has a factor of 50 * 0.1 = 5 and would run
    // from 10 to -30 without its stop at 2.
    float blended = 0.0f, set = 0.0f, above = 10.0f;
    BlendToward(blended, 10.0f, 0.5f, 0.1f);
    BlendToward(set, 10.0f, 1.0f, 0.1f);
    BlendToward(above, 2.0f, 50.0f, 0.1f);
    // Reversing from 2 at -4 for 0.5 would reach 0 by the acceleration alone; the wanted -1 is
    // half as much change again. Without acceleration the limit binds on one side only: 12 falls
    // to 10 while -12 stays.
    const RampCase cases[] = {
        {"reversing brakes harder", ApproachSpeed(2, -4, 10, 0.5f), -1.0f},
        {"clamped at the limit", ApproachSpeed(9, 4, 10, 1), 10.0f},
        {"already past the limit", ApproachSpeed(12, 4, 10, 1), 12.0f},
        {"no acceleration brings it down to the limit", ApproachSpeed(12, 0, 10, 1), 10.0f},
        {"no acceleration leaves it below -limit", ApproachSpeed(-12, 0, 10, 1), -12.0f},
        {"negative clamp", ApproachSpeed(-9, -4, 10, 1), -10.0f},
        {"decay stops at 0", DecayToZero(0.1f, 1, 0.5f), 0.0f},
        {"decay from below", DecayToZero(-1.0f, 1, 0.5f), -0.5f},
        {"move toward stops at the target", MoveToward(3, 5, 10, 1), 5.0f},
        {"move toward from above", MoveToward(5, 3, 1, 1), 4.0f},
        {"blend by its factor", blended, 0.5f},
        {"blend with factor 1 sets", set, 10.0f},
        {"blend never passes the target", above, 2.0f},
    };
    for (const RampCase& c : cases)
        EXPECT_FLOAT_EQ(c.got, c.want) << c.what;
}

TEST(MotionHelpers, AProbeMovesToAPointOrToTheFirstContact)
{
    Tools::StaticGeometryWriter walls;
    MovementTest::AddFloor(walls, 0.0f, 50.0f);
    MovementTest::AddWallX(walls, 5.0f, true, 10.0f, 50.0f);
    MovementTest::TestLevel world(walls);
    CollisionProbe probe;
    // The probe's radius of 0.5 is why the wall at x = 5 stops its centre at 4.5.
    probe.Init(&world.level, 0.5f, 2, Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1});
    probe.m_position = Vec3{0, 2, 0};
    EXPECT_TRUE(probe.MoveToPoint(Vec3{2, 3, 1}));
    EXPECT_FLOAT_EQ(probe.m_position.x, 2.0f);
    EXPECT_FLOAT_EQ(probe.m_position.z, 1.0f);
    EXPECT_FALSE(probe.MoveToPoint(Vec3{9, 3, 1})) << "the wall at x = 5";
    EXPECT_NEAR(probe.m_position.x, 4.5f, 1e-3f) << "stopped at the contact";
    // The steps share one probe, so each starts where the last one ended: had this try moved it,
    // the step back by 2 could not end at 4.5 - 2 = 2.5.
    EXPECT_FALSE(probe.TryMoveScaled(Vec3{1, 0, 0}, 2.0f));
    EXPECT_NEAR(probe.m_position.x, 4.5f, 1e-3f) << "a blocked try does not move";
    probe.MoveScaled(Vec3{-1, 0, 0}, 2.0f);
    EXPECT_NEAR(probe.m_position.x, 2.5f, 1e-3f);
}

} // namespace
