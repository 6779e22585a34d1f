/*
 * Checks the engine's float and double math against three kinds of expectation: its own
 * polynomials evaluated in double, the standard library, and exact values for edge cases. The
 * polynomial checks use tight tolerances to catch a changed coefficient or reduction, while the
 * library checks use wider ones that allow for the approximation error. Range errors are expected
 * as positive infinity, whatever the standard library would return.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Engine/Core/Math/FloatMath.h"

namespace {

constexpr double kPiD = 3.14159265358979323846;
const double kInf = std::numeric_limits<double>::infinity();
constexpr double kSinPrecision = 1.1e-4;

// The published polynomials, evaluated in double on already reduced arguments.
double SinFormula(double x)
{
    return x * (1 - 0.16666669 * x * x + 0.0083328243 * std::pow(x, 4) - 0.00019587841 * std::pow(x, 6));
}

double ASinFormula(double x)
{
    double s = x < 0 ? -1 : 1;
    // Inputs beyond 1 are clamped: 1.5 becomes 1, the square root is 0 and the result is pi/2.
    x = std::min(std::fabs(x), 1.0);
    double p = 1.5707963 - 0.2145988 * x + 0.088978991 * x * x - 0.050174303 * std::pow(x, 3) +
               0.03089188 * std::pow(x, 4) - 0.011680528 * std::pow(x, 5);
    return s * (kPiD / 2 - std::sqrt(1 - x) * p);
}

double ATanFormula(double x)
{
    double s = x >= 0 ? 1 : -1;
    // Maps [0, inf) onto [-1, 1), where the polynomial holds, using atan(x) = pi/4 + atan((x - 1)
    // / (x + 1)). For x = 1, t is 0 and the result is pi/4.
    double t = (s * x - 1) / (s * x + 1);
    double u = t * t;
    double q = 0.99999934 - 0.33329856 * u + 0.19946536 * u * u - 0.13908534 * std::pow(u, 3) +
               0.096420042 * std::pow(u, 4) - 0.055909887 * std::pow(u, 5) + 0.021861229 * std::pow(u, 6) -
               0.0040540579 * std::pow(u, 7);
    return s * (kPiD / 4 + t * q);
}

TEST(FloatMath, SineFollowsItsPolynomialAndStaysNearLibm)
{
    for (float x : {0.0f, 0.1f, -0.5f, 1.0f, 1.5f, 2.0f, 3.0f, -3.0f, 4.0f, 4.7f, 6.0f, -6.0f, 12.5f, -40.0f, 99.0f}) {
        // The same reduction as the engine: into [-pi/2, 3pi/2), then reflect.
        double r = x;
        while (r < -kPiD / 2)
            r += 2 * kPiD;
        while (r >= 3 * kPiD / 2)
            r -= 2 * kPiD;
        // Past pi/2 the sine is reflected by sin(r) = -sin(r - pi). For 4.0, r stays 4.0 and
        // -SinFormula(0.8584) gives about -0.757.
        double expected = r > kPiD / 2 ? -SinFormula(r - kPiD) : SinFormula(r);
        // Reduction in float drifts a little from this exact one.
        EXPECT_NEAR(Sin(x), expected, 4e-6) << x;
        // The polynomial is good to about 1e-4 (worst near +-pi/2).
        EXPECT_NEAR(Sin(x), std::sin(double(x)), kSinPrecision) << x;
        EXPECT_NEAR(Cos(x), std::cos(double(x)), kSinPrecision) << x;
        float s, c;
        SinCos(x, &s, &c);
        EXPECT_NEAR(s, std::sin(double(x)), kSinPrecision) << x;
        EXPECT_NEAR(c, std::cos(double(x)), kSinPrecision) << x;
    }
    // Beyond 32 pi the argument is wrapped first.
    EXPECT_NEAR(Sin(1000.0f), std::sin(1000.0), 1e-3);
    EXPECT_NEAR(Tan(0.5f), std::tan(0.5), 1e-5);
    // Cos(0) is the polynomial at pi/2, not exactly 1.
    EXPECT_NEAR(Cos(0.0f), 0.99989794, 1e-7);
    EXPECT_TRUE(std::isnan(Sin(std::numeric_limits<float>::infinity())));
}

TEST(FloatMath, InverseTrigFollowsPolynomials)
{
    for (float x : {-1.0f, -0.9f, -0.5f, -0.1f, 0.0f, 0.3f, 0.7071f, 0.99f, 1.0f, 1.5f}) {
        // 1.5 lies outside the domain and must give the result for 1, not NaN.
        EXPECT_NEAR(ASin(x), ASinFormula(x), 1e-6) << x;
        EXPECT_NEAR(ACos(x), kPiD / 2 - ASinFormula(x), 1e-6) << x;
        // The polynomial is good to about 1.3e-4.
        EXPECT_NEAR(ASin(x), std::asin(std::clamp(double(x), -1.0, 1.0)), 1.5e-4) << x;
    }
    for (float x : {-1000.0f, -3.0f, -1.0f, -0.2f, 0.0f, 0.2f, 0.5f, 1.0f, 2.0f, 50.0f}) {
        EXPECT_NEAR(ATan(x), ATanFormula(x), 1e-6) << x;
        EXPECT_NEAR(ATan(x), std::atan(double(x)), 2e-6) << x;
    }
}

TEST(FloatMath, ATan2Cases)
{
    const float pi = float(kPiD);
    struct Case {
        // The order is y, x, as in the call.
        float y, x, expected;
    } cases[] = {
        {0, 0, 0},
        {1, 0, pi / 2},
        {-1, 0, -pi / 2},
        {0, -1, pi},
        {0, 1, 0},
        {5e-7f, -1, pi},        // within 1e-6 of zero counts as zero
        {1, 1, pi / 4},
        {1, -1, 3 * pi / 4},
        {-1, -1, -3 * pi / 4},
        {-1, 1, -pi / 4},
        {1e-3f, -2000, pi},     // ratio below 1e-6: the offset alone
        {-2, 3, float(std::atan2(-2.0, 3.0))},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ATan2(c.y, c.x), c.expected, 2e-6) << c.y << ", " << c.x;
    // Exact on purpose: the ratio is -5e-7, and adding it to pi would pass unnoticed within the
    // 2e-6 allowed above.
    EXPECT_EQ(ATan2(1e-3f, -2000.0f), pi);
}

TEST(FloatMath, LogExpPowMatchLibm)
{
    // The tolerance is relative for logarithms larger than 1 and absolute below that. 4e-320 is a
    // subnormal input.
    for (double x : {1e-300, 1e-5, 0.1, 0.5, 0.70710678, 0.9, 1.0, 2.0, 10.0, 12345.678, 1e300, 4e-320})
        EXPECT_NEAR(Log(x), std::log(x), 1e-14 * std::max(1.0, std::fabs(std::log(x)))) << x;
    EXPECT_NEAR(Log10(1000.0), 3.0, 1e-14);
    // Compared as a ratio, since the results run from about 1e-304 to 1e304 and no absolute
    // tolerance fits both ends.
    for (double x : {-700.0, -20.0, -1.0, -1e-10, 0.5, 1.0, 10.0, 88.7, 700.0})
        EXPECT_NEAR(Exp(x) / std::exp(x), 1.0, 1e-14) << x;
    EXPECT_EQ(Exp(1e-21), 1.0);
    EXPECT_EQ(Exp(1000.0), kInf);
    EXPECT_EQ(Exp(-1000.0), 0.0);
    EXPECT_GT(Exp(-744.0), 0.0);  // a subnormal result
    // The result is only two of the smallest subnormal steps, so being one step off would change
    // the ratio by half.
    EXPECT_NEAR(Exp(-744.0) / std::exp(-744.0), 1.0, 1e-6);

    // Zero and negative input both give positive infinity, where std::log gives negative infinity
    // and NaN.
    EXPECT_EQ(Log(0.0), kInf);
    EXPECT_EQ(Log(-1.0), kInf);
    // A negative base with a fractional power has a real result when the power is one over an odd
    // number: -8 to the 1/3 is -2. For 1/2 and 1/4 the error value, infinity, is expected.
    struct Case {
        double x, y, expected;
    } pows[] = {
        {5, 0, 1},       {0, 0, 1},       {0, 2, 0},         {0, -1, kInf}, {2, 10, 1024},
        {10, 30, 1e30},  {-2, 3, -8},     {-2, 2, 4},        {-2, -1, -0.5}, {-8, 1.0 / 3, -2},
        {-8, 0.5, kInf}, {-8, 0.25, kInf}, {2.5, 1.5, std::pow(2.5, 1.5)},
    };
    for (const Case& c : pows) {
        double got = Pow(c.x, c.y);
        // The tolerance below grows with the expected value, so for infinity it would be infinite
        // and prove nothing.
        if (std::isinf(c.expected))
            EXPECT_EQ(got, c.expected) << c.x << "^" << c.y;
        else
            EXPECT_NEAR(got, c.expected, 1e-13 * std::max(1.0, std::fabs(c.expected))) << c.x << "^" << c.y;
    }
}

TEST(FloatMath, DoubleHelpers)
{
    double whole;
    EXPECT_EQ(ModF(2.75, &whole), 0.75);
    EXPECT_EQ(whole, 2.0);
    // Both parts take the sign of the input, so they still add up to -2.75.
    EXPECT_EQ(ModF(-2.75, &whole), -0.75);
    EXPECT_EQ(whole, -2.0);
    EXPECT_EQ(FMod(7.5, 2.0), 1.5);
    // The remainder takes the sign of the first argument.
    EXPECT_EQ(FMod(-7.5, 2.0), -1.5);

    // x equals mantissa * 2^exponent, with the mantissa's size in [0.5, 1) unless x is 0: -6 is
    // -0.75 * 8. The last case is the smallest subnormal, 2^-1074, or 0.5 * 2^-1073.
    struct Case {
        double x;
        double mantissa;
        int exponent;
    } frexps[] = {{0, 0, 0}, {1, 0.5, 1}, {-6, -0.75, 3}, {0.1, 0.8, -3}, {4.9406564584124654e-324, 0.5, -1073}};
    for (const Case& c : frexps) {
        // Starts at a value no case expects, which shows that the exponent is written even for 0.
        int e = 99;
        EXPECT_EQ(FRExp(c.x, &e), c.mantissa) << c.x;
        EXPECT_EQ(e, c.exponent) << c.x;
    }
    EXPECT_EQ(LdExp(0.75, 3), 6.0);
    EXPECT_EQ(LdExp(1.0, -1074), 4.9406564584124654e-324);
    EXPECT_EQ(LdExp(4.9406564584124654e-324, 1074), 1.0);
    EXPECT_EQ(LdExp(1.0, 1024), kInf);
    EXPECT_EQ(LdExp(-1.0, 5000), kInf);  // the error value, whatever the sign
    EXPECT_EQ(LdExp(-1.0, -5000), 0.0);
    // -0.0 == 0.0 holds, so the sign of the underflowed result needs its own check.
    EXPECT_TRUE(std::signbit(LdExp(-1.0, -5000)));
    // Adding this exponent to the one 3.0 already has would overflow an int.
    EXPECT_EQ(LdExp(3.0, std::numeric_limits<int>::max()), kInf);
}

TEST(FloatMath, AnglesAndScalars)
{
    const float twoPi = float(2 * kPiD);
    EXPECT_NEAR(WrapAngle2Pi(-0.1f), twoPi - 0.1f, 1e-6);
    EXPECT_NEAR(WrapAngle2Pi(7.0f), 7.0f - twoPi, 1e-6);
    EXPECT_NEAR(WrapAngle2Pi(1000.0f), std::fmod(1000.0, 2 * kPiD), 1e-4);
    EXPECT_NEAR(WrapAngle2Pi(-1000.0f), std::fmod(-1000.0, 2 * kPiD) + 2 * kPiD, 1e-4);
    // Huge angles stay in range (and the sines of them finish).
    for (float huge : {5.81e16f, -1.37e17f, 9.14e17f, 3.0e38f}) {
        float w = WrapAngle2Pi(huge);
        EXPECT_TRUE(w >= 0.0f && w < float(2 * kPiD)) << huge;
        float s, c;
        SinCos(huge, &s, &c);
        EXPECT_TRUE(std::isfinite(Sin(huge)));
    }
    // -1e-9 + 2 pi rounds to 2 pi itself in float, which is outside the half-open range, and
    // 6.2831853f is that same float.
    for (float a : {-1e-9f, -30.0f, 0.0f, 6.2831853f, 50.0f, -1e6f}) {
        float w = WrapAngle2Pi(a);
        EXPECT_GE(w, 0.0f) << a;
        EXPECT_LT(w, twoPi) << a;
    }
    // The plain difference is 0.2 - 2 pi; wrapping it gives the short way round, 0.2.
    EXPECT_NEAR(AngleDifference(0.1f, twoPi - 0.1f), 0.2f, 1e-5);
    EXPECT_NEAR(WrapAnglePi(4.0f), 4.0f - twoPi, 1e-6);

    EXPECT_EQ(RoundToMultiple(7.0f, 2.0f), 8.0f);   // 3.5 rounds away from zero
    EXPECT_EQ(RoundToMultiple(-7.0f, 2.0f), -8.0f);
    // 6.9 / 5 is 1.38, which rounds to 1 multiple.
    EXPECT_EQ(RoundToMultiple(6.9f, 5.0f), 5.0f);
    // The argument is raised to at least 0.001, so zero gives a finite result.
    EXPECT_EQ(InvSqrt(0.0f), 1.0f / std::sqrt(0.001f));
    EXPECT_EQ(InvSqrt(4.0f), 0.5f);
    EXPECT_EQ(Fabs(-0.0f), 0.0f);
    EXPECT_FALSE(std::signbit(Fabs(-0.0f)));
    EXPECT_EQ(MaxFloat(1.0f, 2.0f), 2.0f);
    float v[4] = {1.0f, -2.0f, 0.5f, 3.0f};
    Vec4ScaleInPlace(v, 0.5f);
    EXPECT_EQ(std::vector<float>(v, v + 4), (std::vector<float>{0.5f, -1.0f, 0.25f, 1.5f}));
    EXPECT_EQ(Clamp(5.0f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(Clamp(-5.0f, 0.0f, 1.0f), 0.0f);
    EXPECT_EQ(Clamp(0.5f, 0.0f, 1.0f), 0.5f);
}

} // namespace
