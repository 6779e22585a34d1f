/*
 * Checks the vector and plane maths against small cases whose answers can be worked out by hand.
 * Results that pass through square roots or the engine's approximate sine and cosine are compared
 * within a tolerance. A byte comparison is used where two paths must agree to the last bit or a
 * refused vector must be untouched. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Math/Plane.h"
#include "Engine/Core/Math/Vec3.h"

namespace {

void ExpectNear(const Vec3& got, const Vec3& expected, float tolerance = 2e-4f)
{
    EXPECT_NEAR(got.x, expected.x, tolerance);
    EXPECT_NEAR(got.y, expected.y, tolerance);
    EXPECT_NEAR(got.z, expected.z, tolerance);
}

TEST(Vec3, NormalizeRescuesShortVectors)
{
    // Length 5, so the ordinary path divides by 5.
    Vec3 v{3, 0, 4};
    v.Normalize();
    ExpectNear(v, {0.6f, 0, 0.8f});

    Vec3 shortV{1e-4f, 0, 0};  // squared length 1e-8: rescued by the 1e6 scale
    EXPECT_TRUE(shortV.TryNormalize());
    ExpectNear(shortV, {1, 0, 0});

    // The squared length is 1e-20, too short even for the rescue. Both forms must leave the vector
    // as it was, and only TryNormalize reports it.
    Vec3 tiny{1e-10f, 0, 0};
    EXPECT_FALSE(tiny.TryNormalize());
    EXPECT_EQ(tiny.x, 1e-10f);
    tiny.Normalize();
    EXPECT_EQ(tiny.x, 1e-10f);
}

// Unlike TryNormalize, nothing is rescued: below 1e-25 squared (or NaN) the
// vector stays as it was.
TEST(Vec3, NormalizeCheckedRefusesTinyVectorsUnchanged)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        Vec3 v;
        bool normalised;
    };
    // The limit lies between the third and fourth rows: 4e-13 squared is 1.6e-25 and passes, 3e-13
    // squared is 9e-26 and is refused.
    const Row rows[] = {
        {{3, 0, 4}, true}, {{1e-4f, 0, 0}, true}, {{4e-13f, 0, 0}, true}, {{3e-13f, 0, 0}, false},
        {{0, 0, 0}, false}, {{nan, 1, 0}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.v.x);
        Vec3 v = row.v;
        ASSERT_EQ(Vec3::NormalizeChecked(v), row.normalised);
        // A refused vector is compared by bytes because NaN never equals itself, so a float
        // comparison would fail on the last row.
        if (row.normalised)
            EXPECT_NEAR(v.Length(), 1.0f, 1e-5f);
        else
            EXPECT_EQ(0, std::memcmp(&v, &row.v, sizeof v));
    }
    Vector3 safe{1e-4f, 0, 0};  // the rescuing normalisation
    EXPECT_TRUE(Vector3::NormalizeSafe(safe));
    ExpectNear(safe, {1, 0, 0});
}

TEST(Vec3, DivideByMatchesTheQuotient)
{
    // Dividing by 3 or -0.7 and multiplying by the rounded reciprocal can differ in the last bit,
    // so the two forms must compute alike; 2 has an exact reciprocal.
    for (float s : {2.0f, 3.0f, -0.7f}) {
        Vec3 v{1.5f, -4.0f, 7.25f};
        const Vec3 quotient = v / s;
        Vec3::DivideBy(v, s);
        EXPECT_EQ(0, std::memcmp(&v, &quotient, sizeof v));
    }
}

TEST(Vec3, SetLengthRefusesZeroAndNaN)
{
    // Length 5 stretched to 10 doubles each component.
    Vec3 v{0, 3, 4};
    EXPECT_TRUE(v.SetLength(10));
    ExpectNear(v, {0, 6, 8});
    Vec3 zero{0, 0, 0};
    EXPECT_FALSE(zero.SetLength(1));
    Vec3 bad{std::numeric_limits<float>::quiet_NaN(), 1, 1};
    EXPECT_FALSE(bad.SetLength(1));
    // The refused vector must now equal zero, so the NaN does not survive the call.
    EXPECT_FALSE((bad != Vec3{0, 0, 0}));
}

TEST(Vec3, ArithmeticAndCross)
{
    Vec3 a{1, 2, 3}, b{4, 5, 6};
    ExpectNear(a + b, {5, 7, 9});
    ExpectNear(b - a, {3, 3, 3});
    ExpectNear(2.0f * a, {2, 4, 6});
    ExpectNear(a / 2.0f, {0.5f, 1, 1.5f});
    EXPECT_TRUE(a != b);
    EXPECT_FALSE((a != Vec3{1, 2, 3}));
    Vec3 c;
    Cross(c, Vec3{1, 0, 0}, Vec3{0, 1, 0});
    ExpectNear(c, {0, 0, 1});
    // Aliased output.
    Vec3 x{1, 0, 0};
    // The output is also the left operand, so its old components must be read before they are
    // overwritten.
    x.Cross(Vec3{0, 1, 0}, x);
    ExpectNear(x, {0, 0, 1});
    // By value, a x b.
    ExpectNear(Vec3{0, 1, 0}.Cross(Vec3{1, 0, 0}), {0, 0, -1});
    ExpectNear(a.Cross(b), {-3, 6, -3});
    EXPECT_NEAR(Vec3({2, 3, 6}).Length(), 7.0f, 1e-6);
}

TEST(Vec3, RotationsFollowRowVectorConvention)
{
    // Sin of a quarter turn is 0.9999 through the engine's polynomial.
    const float quarter = 1.5707963f;
    Vec3 v{0, 1, 0};
    v.RotateX(quarter);  // y to z
    ExpectNear(v, {0, 0, 1});
    Vec3 w{0, 0, 1};
    w.RotateY(quarter);  // z to x
    ExpectNear(w, {1, 0, 0});
    Vec3 u{1, 0, 0};
    u.RotateXYZ({0, 0, quarter});  // x to y
    ExpectNear(u, {0, 1, 0}, 5e-4f);  // the zero X and Y turns scale by Cos(0) too
    // The order of turns shows here: with Y first the vector would stay on its axis and the X turn
    // would leave it at z.
    Vec3 chain{0, 1, 0};
    chain.RotateXYZ({quarter, quarter, 0});  // y to z, then z to x
    ExpectNear(chain, {1, 0, 0}, 5e-4f);
}

TEST(Vec3, AnglesAndPlaneHelpers)
{
    float pitch, yaw;
    Vec3{1, 0, 1}.ToPitchYaw(&pitch, &yaw);
    EXPECT_NEAR(pitch, 0.0f, 1e-6);
    EXPECT_NEAR(yaw, 0.785398f, 1e-5);
    // Pitch is positive for a vector pointing down.
    EXPECT_NEAR(Vec3({0, -1, 1}).Pitch(), 0.785398f, 1e-5);

    EXPECT_EQ(AngleBetween({1, 0, 0}, {0, 0, 0}), 0.0f);
    EXPECT_NEAR(AngleBetween({1, 0, 0}, {0, 2, 0}), 1.5707963f, 1e-5);
    // The tolerance is wide because the arc cosine is steep near 1: a rounding error of 1e-7 in
    // the cosine becomes about 4e-4 in the angle.
    EXPECT_NEAR(AngleBetween({1, 1, 0}, {1, 1, 0}), 0.0f, 2e-3);
    EXPECT_NEAR(AngleBetween({1, 0, 0}, {-1, 0, 0}), 3.1415927f, 1e-5);

    Vec3 p{1, 5, 2};
    // The distance is measured along the normal, so 3 means the plane y = 3 and only y moves.
    ProjectPointOntoPlane(p, {0, 1, 0}, 3);
    ExpectNear(p, {1, 3, 2});

    const Vec3 n{0, 1, 0};
    // The last argument scales the part along the normal, here -2: 1 keeps it, 0 removes it and -1
    // turns it into 2.
    Vec3 keep{1, -2, 0}, slide{1, -2, 0}, bounce{1, -2, 0};
    AdjustNormalComponent(keep, n, 1);
    AdjustNormalComponent(slide, n, 0);
    AdjustNormalComponent(bounce, n, -1);
    ExpectNear(keep, {1, -2, 0});
    ExpectNear(slide, {1, 0, 0});
    ExpectNear(bounce, {1, 2, 0});
}

TEST(Plane, PointsJustBehindCountAsInFront)
{
    Plane ground{0, 1, 0, 0};
    EXPECT_TRUE(ground.IsInFront({0, -0.000005f, 0}));
    EXPECT_TRUE(ground.IsInFront({0, 1, 0}));
    EXPECT_FALSE(ground.IsInFront({0, -0.001f, 0}));
    // The fourth number is added to the dot product, so its sign is opposite to the distance given
    // to ProjectPointOntoPlane: 1 - 2 = -1 is behind.
    Plane raised{0, 1, 0, -2};  // y = 2
    EXPECT_FALSE(raised.IsInFront({0, 1, 0}));
}

} // namespace
