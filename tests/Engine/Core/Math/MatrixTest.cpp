#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Math/Matrix.h"

namespace {

constexpr float kQuarter = 1.5707963f;

Matrix Identity()
{
    Matrix m;
    m.SetIdentity();
    return m;
}

Matrix Translation(float x, float y, float z)
{
    Matrix m = Identity();
    m.AddTranslation({x, y, z});
    return m;
}

// The elementary rotation rows, written out independently of the code.
Matrix ElementaryRotation(int axis, float angle)
{
    float s, c;
    SinCos(angle, &s, &c);
    Matrix m = Identity();
    if (axis == 0) {
        m.m[1][1] = c; m.m[1][2] = s;
        m.m[2][1] = -s; m.m[2][2] = c;
    } else if (axis == 1) {
        m.m[0][0] = c; m.m[0][2] = -s;
        m.m[2][0] = s; m.m[2][2] = c;
    } else {
        m.m[0][0] = c; m.m[0][1] = s;
        m.m[1][0] = -s; m.m[1][1] = c;
    }
    return m;
}

// x applied first, then y: the full product x * y.
Matrix Then(const Matrix& x, const Matrix& y)
{
    Matrix out;
    MatrixConcat(out, y, x);
    return out;
}

void ExpectMatrixNear(const Matrix& got, const Matrix& expected, float tolerance = 1e-5f)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(got.m[r][c], expected.m[r][c], tolerance) << "m" << r << c;
}

void ExpectNear(const Vec3& got, const Vec3& expected, float tolerance = 2e-4f)
{
    EXPECT_NEAR(got.x, expected.x, tolerance);
    EXPECT_NEAR(got.y, expected.y, tolerance);
    EXPECT_NEAR(got.z, expected.z, tolerance);
}

Matrix Sample()
{
    Matrix m;
    m.SetRotationXYZ({0.3f, -0.7f, 1.1f});
    m.PreScale({2, 3, 0.5f});
    m.AddTranslation({4, -5, 6});
    return m;
}

TEST(Matrix, MultiplyAppliesSecondArgumentFirst)
{
    Matrix a = Translation(1, 0, 0);
    Matrix b = ElementaryRotation(1, kQuarter);
    Matrix out;
    MatrixMultiply(out, a, b);
    Vec3 p;
    out.TransformPoint(p, {0, 0, 1});
    ExpectNear(p, {2, 0, 0});  // rotated to (1, 0, 0), then moved

    // The affine product forces column 3; the full product keeps it.
    Matrix skew = Identity();
    skew.m[0][3] = 0.5f;
    MatrixMultiply(out, Identity(), skew);
    EXPECT_EQ(out.m[0][3], 0.0f);
    MatrixConcat(out, Identity(), skew);
    EXPECT_EQ(out.m[0][3], 0.5f);
    MatrixConcat(out, skew, Identity());
    EXPECT_EQ(out.m[0][3], 0.5f);
}

TEST(Matrix, InPlaceProductsAndRotations)
{
    Matrix m = Sample();
    Matrix other = Then(ElementaryRotation(2, 0.4f), Translation(0, 1, 2));
    Matrix expected = Then(other, m);
    Matrix got = m;
    got *= other;  // other first
    ExpectMatrixNear(got, expected);
    got = m;
    got.PreMultiply(other);  // m first
    ExpectMatrixNear(got, Then(m, other));

    for (int axis = 0; axis < 3; ++axis) {
        Matrix r = ElementaryRotation(axis, 0.6f);
        Matrix after = m, before = m;
        if (axis == 0) { after.RotateX(0.6f); before.PostRotateX(0.6f); }
        if (axis == 1) { after.RotateY(0.6f); before.PostRotateY(0.6f); }
        if (axis == 2) { after.RotateZ(0.6f); before.PostRotateZ(0.6f); }
        ExpectMatrixNear(after, Then(m, r));
        ExpectMatrixNear(before, Then(r, m));
    }

    Matrix untouched = m;
    untouched.RotateY(0.0f);
    untouched.PostRotateX(0.0f);
    EXPECT_EQ(std::memcmp(&untouched, &m, sizeof m), 0);
}

TEST(Matrix, RotationXYZAndEulerAngles)
{
    const Vec3 angles{0.3f, -0.2f, 0.1f};
    Matrix m;
    m.SetRotationXYZ(angles);
    // Z first, then X, then Y.
    Matrix expected = Then(Then(ElementaryRotation(2, angles.z), ElementaryRotation(0, angles.x)),
                           ElementaryRotation(1, angles.y));
    ExpectMatrixNear(m, expected);
    Vec3 back;
    m.ToEulerAngles(back);
    ExpectNear(back, angles, 1e-4f);

    Matrix pole;
    pole.SetRotationXYZ({kQuarter, 0.4f, 0.9f});
    pole.ToEulerAngles(back);
    EXPECT_EQ(back.y, 0.0f);

    // Straight down the pole only z - y survives, and y is taken as 0.
    Matrix exactPole = Identity();
    exactPole.m[0][0] = std::cos(0.5f);
    exactPole.m[0][2] = std::sin(0.5f);
    exactPole.m[2][1] = -1.0f;
    exactPole.ToEulerAngles(back);
    EXPECT_NEAR(back.x, kQuarter, 1e-6);
    EXPECT_EQ(back.y, 0.0f);
    EXPECT_NEAR(back.z, 0.5f, 1e-5);

    Matrix rotated = Translation(1, 2, 3);
    rotated.RotateXYZ(angles);
    ExpectMatrixNear(rotated, Then(Translation(1, 2, 3), expected));
    Matrix byComponents = Translation(1, 2, 3);
    byComponents.RotateXYZ(angles.x, angles.y, angles.z);
    EXPECT_EQ(std::memcmp(&byComponents, &rotated, sizeof rotated), 0);
}

TEST(Matrix, TransformScaleAndTranslate)
{
    Matrix m = Identity();
    m.PostScale({2, 3, 4});
    m.AddTranslation({1, 1, 1});
    Vec3 p;
    m.TransformPoint(p, {1, 1, 1});
    ExpectNear(p, {3, 4, 5});
    m.TransformVector(p, {1, 1, 1});
    ExpectNear(p, {2, 3, 4});

    // PostScale scales the translation row too; PreScale does not.
    Matrix post = Translation(1, 1, 1);
    post.PostScale({2, 2, 2});
    EXPECT_EQ(post.m[3][0], 2.0f);
    Matrix pre = Translation(1, 1, 1);
    pre.PreScale({2, 2, 2});
    EXPECT_EQ(pre.m[3][0], 1.0f);
    EXPECT_EQ(pre.m[0][0], 2.0f);
}

TEST(Matrix, Inverses)
{
    Matrix m = Sample();
    Matrix inv = m;
    ASSERT_TRUE(inv.InvertAffine());
    Matrix product;
    MatrixMultiply(product, inv, m);
    ExpectMatrixNear(product, Identity());

    Matrix general = m;
    general.m[0][3] = 0.25f;  // a projective column
    general.m[3][3] = 2.0f;
    Matrix ginv = general;
    ASSERT_TRUE(ginv.InvertGeneral());
    MatrixConcat(product, ginv, general);
    ExpectMatrixNear(product, Identity());

    Matrix singular = Sample();
    singular.m[1][0] = singular.m[1][1] = singular.m[1][2] = 0.0f;
    Matrix copy = singular;
    EXPECT_FALSE(singular.InvertAffine());
    EXPECT_EQ(std::memcmp(&singular, &copy, sizeof copy), 0);
    EXPECT_FALSE(singular.InvertGeneral());
    EXPECT_EQ(std::memcmp(&singular, &copy, sizeof copy), 0);
}

// A point and a vector carried together (a sweep entering a primitive's
// frame) get the numbers the single products give, bit for bit: turned,
// scaled and translated matrices, and signed zeros, infinities, NaNs and
// denormals in the matrices and the sweeps.
TEST(Matrix, PointAndVectorTogetherGiveTheSingleProductsBits)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float special[] = {0.0f, -0.0f, 1.0f, -1.0f, inf, -inf, nan, 1e-40f, -3e38f, 0.5f};
    std::mt19937 random(28);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    auto any = [&](int odds) {
        return random() % 8 < unsigned(odds) ? special[random() % 10] : 50.0f * unit(random);
    };
    // Where two NaNs meet, which one a sum passes on is the compiler's
    // choice of operand order, even in the scalar code: a NaN counts as
    // any NaN.
    auto bits = [](const Vec3& v) {
        const float f[3] = {v.x, v.y, v.z};
        std::vector<uint32_t> out(3);
        for (size_t k = 0; k < 3; ++k) {
            std::memcpy(&out[k], &f[k], sizeof out[k]);
            if (std::isnan(f[k]))
                out[k] = 0x7FC00000u;
        }
        return out;
    };
    for (int i = 0; i < 20000; ++i) {
        int odds = i % 4;  // from no special value to three in eight
        Matrix m;
        if (i % 3 == 0) {
            m.SetIdentity();
            m.m[3][0] = any(odds);
            m.m[3][1] = any(odds);
            m.m[3][2] = any(odds);
        } else {
            for (auto& row : m.m)
                for (float& f : row)
                    f = any(odds);
        }
        Vec3 start{any(odds), any(odds), any(odds)};
        Vec3 motion{any(odds), any(odds), any(odds)};
        Vec3 point;
        Vec3 vector;
        m.TransformPoint(point, start);
        m.TransformVector(vector, motion);
        Vec3 startOut;
        Vec3 motionOut;
        m.TransformPointAndVector(startOut, start, motionOut, motion);
        ASSERT_EQ(bits(startOut), bits(point)) << i;
        ASSERT_EQ(bits(motionOut), bits(vector)) << i;
    }
}

} // namespace
