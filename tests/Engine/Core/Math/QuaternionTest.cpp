#include <gtest/gtest.h>

#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Math/Matrix.h"
#include "Engine/Core/Math/Quaternion.h"

namespace {

void ExpectNear(const Vec3& got, const Vec3& expected, float tolerance = 2e-4f)
{
    EXPECT_NEAR(got.x, expected.x, tolerance);
    EXPECT_NEAR(got.y, expected.y, tolerance);
    EXPECT_NEAR(got.z, expected.z, tolerance);
}

TEST(Quaternion, MatrixAndVectorRotationAgree)
{
    Vec3 axis{1, 2, -0.5f};
    axis.Normalize();
    Quaternion q = Quaternion::FromAxisAngle(axis, 0.9f);
    Matrix m;
    q.ToMatrix(m);
    EXPECT_EQ(m.m[3][3], 1.0f);
    EXPECT_EQ(m.m[3][0], 0.0f);
    EXPECT_EQ(m.m[0][3], 0.0f);
    for (Vec3 v : {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0.3f, -2, 5}}) {
        Vec3 byMatrix, byQuaternion;
        m.TransformVector(byMatrix, v);
        RotateVectorByQuaternion(byQuaternion, q, v);
        ExpectNear(byQuaternion, byMatrix, 1e-4f);
    }
    // A quarter turn about Y takes z to x, as the matrix rotation does.
    Quaternion y = Quaternion::FromAxisAngle({0, 1, 0}, 1.5707963f);
    Vec3 out;
    RotateVectorByQuaternion(out, y, {0, 0, 1});
    ExpectNear(out, {1, 0, 0});
}

TEST(Quaternion, SlerpEndsAndDegenerateCases)
{
    Quaternion a = Quaternion::FromAxisAngle({0, 0, 1}, 0.2f);
    Quaternion b = Quaternion::FromAxisAngle({0, 0, 1}, 1.4f);
    Quaternion out;
    Quaternion::Slerp(out, a, b, 0.5f);
    Quaternion mid = Quaternion::FromAxisAngle({0, 0, 1}, 0.8f);
    EXPECT_NEAR(out.z, mid.z, 2e-4);
    EXPECT_NEAR(out.w, mid.w, 2e-4);

    // Exactly unit (the polynomial cosine makes FromAxisAngle a little short).
    const Quaternion unit{0, 0.6f, 0, 0.8f};
    Quaternion::Slerp(out, unit, unit, 0.7f);
    EXPECT_EQ(out.y, unit.y);
    EXPECT_EQ(out.w, unit.w);
    Quaternion::Slerp(out, unit, Quaternion{0, -0.6f, 0, -0.8f}, 0.3f);
    EXPECT_EQ(out.y, unit.y);
    EXPECT_EQ(out.w, unit.w);

    // The shorter arc: interpolating towards -b goes the same way as towards b.
    Quaternion::Slerp(out, a, Quaternion{-b.x, -b.y, -b.z, -b.w}, 0.5f);
    EXPECT_NEAR(out.z, mid.z, 2e-4);
    EXPECT_NEAR(out.w, mid.w, 2e-4);
}

} // namespace
