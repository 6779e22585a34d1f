/*
 * Computes exponentials, logarithms and trigonometry by reducing the argument to a short range and
 * evaluating a fixed polynomial or rational fit there. The double functions work on the exponent
 * field: Log splits its argument with FRExp, Exp scales its result with LdExp, and Pow chains the
 * two. On the float side Sin and SinCos fold the angle into the range of one shared sine
 * polynomial, and the angle wrappers do the folding when the input is large.
 */
#include "Engine/Core/Math/FloatMath.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr float kThreeHalfPi = 4.71238898f;
constexpr float kQuarterPi = 0.785398163f;
// Beyond these the reducing loops would run long; a division reduces instead.
constexpr float kSinReduceLimit = 100.53097f;   // 32 pi
constexpr float kWrapReduceLimit = 25.132742f;  // 8 pi

// Cody and Waite's split of ln 2.
constexpr double kLn2High = 0.693359375;
constexpr double kLn2Low = -2.1219444005469058e-4;
constexpr double kInvLn2 = 1.4426950408889634;
constexpr double kHalfSqrt2 = 0.70710678118654752440;
constexpr double kTinyExp = 2.710505e-20;

uint64_t Bits(double x)
{
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

double FromBits(uint64_t bits)
{
    double x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

constexpr uint64_t kExponentMask = 0x7FF0000000000000ull;
constexpr double kTwoTo54 = 18014398509481984.0;

// The sine polynomial, good on [-pi/2, pi/2].
float SinPoly(float x)
{
    float x2 = x * x;
    return x * (1.0f + x2 * (-0.16666669f + x2 * (0.0083328243f + x2 * -0.00019587841f)));
}

} // namespace

float InvSqrt(float x)
{
    if (x == 0.0f)
        x = 0.001f;
    return 1.0f / std::sqrt(x);
}

double FMod(double a, double b)
{
    // The result takes the sign of a: -7 and 3 give -7 - 3 * -2 = -1. WrapAngle2Pi therefore adds
    // a turn to a negative remainder.
    return a - b * std::trunc(a / b);
}

double ModF(double x, double* integerPart)
{
    double whole = x > 0.0 ? std::floor(x) : std::ceil(x);
    *integerPart = whole;
    return x - whole;
}

double FRExp(double x, int* exponent)
{
    *exponent = 0;
    if (x == 0.0 || std::isnan(x) || std::isinf(x))
        return x;
    uint64_t bits = Bits(x);
    int bias = 0;
    if ((bits & kExponentMask) == 0) {
        // Subnormal: bring it into the normal range first.
        bits = Bits(x * kTwoTo54);
        bias = -54;
    }
    // The stored field is the power of two plus 1023, and a mantissa in [0.5, 1) has field 1022.
    // For 8.0 the field is 1025, so the exponent is 3 and the mantissa 0.5.
    int field = int((bits & kExponentMask) >> 52);
    *exponent = field - 1022 + bias;
    return FromBits((bits & ~kExponentMask) | (uint64_t(1022) << 52));
}

double LdExp(double x, int n)
{
    if (x == 0.0 || std::isnan(x) || std::isinf(x))
        return x;
    uint64_t bits = Bits(x);
    int64_t field = int64_t((bits & kExponentMask) >> 52);
    if (field == 0) {
        bits = Bits(x * kTwoTo54);
        field = int64_t((bits & kExponentMask) >> 52) - 54;
    }
    // Summed in 64 bits so that an extreme n cannot overflow.
    int64_t result = field + n;
    if (result >= 0x7FF)
        return HUGE_VAL;
    uint64_t sign = bits & 0x8000000000000000ull;
    if (result > 0)
        return FromBits((bits & ~kExponentMask) | (uint64_t(result) << 52));
    // Field -53 stands for a value below 2^-1075, less than half the smallest subnormal, so it
    // rounds to zero.
    if (result <= -53)
        return FromBits(sign);
    // Subnormal result: one multiply rounds it correctly.
    return FromBits((bits & ~kExponentMask) | (uint64_t(result + 54) << 52)) / kTwoTo54;
}

float ASin(float x)
{
    float sign = x < 0.0f ? -1.0f : 1.0f;
    // Works on the magnitude and restores the sign at the end. Rounding can leave a computed sine
    // just above 1, and the clamp keeps the square root's argument from going negative.
    x = Fabs(x);
    if (x > 1.0f)
        x = 1.0f;
    float p = 1.5707963f +
              x * (-0.2145988f +
                   x * (0.088978991f + x * (-0.050174303f + x * (0.03089188f + x * -0.011680528f))));
    return sign * (kHalfPi - std::sqrt(1.0f - x) * p);
}

float ACos(float x)
{
    return kHalfPi - ASin(x);
}

float ATan(float x)
{
    float sign = x >= 0.0f ? 1.0f : -1.0f;
    float sx = sign * x;
    // Uses atan(x) = pi/4 + atan((x - 1) / (x + 1)), which squeezes non-negative x into -1 to 1,
    // where the polynomial holds. For x = 1, t is 0 and the result is pi/4.
    float t = (sx - 1.0f) / (sx + 1.0f);
    float u = t * t;
    float q = 0.99999934f +
              u * (-0.33329856f +
                   u * (0.19946536f +
                        u * (-0.13908534f +
                             u * (0.096420042f +
                                  u * (-0.055909887f + u * (0.021861229f + u * -0.0040540579f))))));
    return sign * (kQuarterPi + t * q);
}

float ATan2(float y, float x)
{
    bool xZero = Fabs(x) < 1e-6f;
    bool yZero = Fabs(y) < 1e-6f;
    if (xZero && yZero)
        return 0.0f;
    if (xZero)
        return y >= 0.0f ? kHalfPi : -kHalfPi;
    // The sign of so small a y is ignored, so a point just below the negative x axis gives pi, not
    // -pi.
    if (yZero)
        return x >= 0.0f ? 0.0f : kPi;
    static const float offsets[4] = {0.0f, kPi, 0.0f, -kPi};
    // Bit 0 marks negative x and bit 1 negative y. ATan covers only the right half plane, so the
    // left half is shifted by pi with the sign of y: y = 1, x = -1 is quadrant 1, and -pi/4 + pi
    // gives 3 pi/4.
    int quadrant = (x < 0.0f ? 1 : 0) + (y < 0.0f ? 2 : 0);
    float ratio = y / x;
    float magnitude = (quadrant == 1 || quadrant == 2) ? -ratio : ratio;
    if (magnitude < 1e-6f)
        return offsets[quadrant];
    return ATan(ratio) + offsets[quadrant];
}

float Sin(float x)
{
    if (x > kSinReduceLimit || x < -kSinReduceLimit)
        x = WrapAngle2Pi(x);
    // Folds x into [-pi/2, 3 pi/2). The part above pi/2 uses sin(x) = -sin(x - pi), so the
    // polynomial stays in its range: x = 3 becomes -SinPoly(-0.1416).
    while (x < -kHalfPi)
        x += kTwoPi;
    while (x >= kThreeHalfPi)
        x -= kTwoPi;
    if (x > kHalfPi)
        return -SinPoly(x - kPi);
    return SinPoly(x);
}

float Cos(float x)
{
    return Sin(x + kHalfPi);
}

void SinCos(float x, float* sine, float* cosine)
{
    if (x > kSinReduceLimit || x < -kSinReduceLimit)
        x = WrapAngle2Pi(x);
    while (x < 0.0f)
        x += kTwoPi;
    while (x >= kTwoPi)
        x -= kTwoPi;
    float s, c;
    // Each quadrant picks two arguments within [-pi/2, pi/2] whose sines are the sine and cosine
    // of x. For x = 2 they are pi - 2 = 1.1416 and pi/2 - 2 = -0.4292.
    if (x < kHalfPi) {
        s = x;
        c = kHalfPi - x;
    } else if (x < kPi) {
        s = kPi - x;
        c = kHalfPi - x;
    } else if (x < kThreeHalfPi) {
        s = kPi - x;
        c = x - kThreeHalfPi;
    } else {
        s = x - kTwoPi;
        c = x - kThreeHalfPi;
    }
    *sine = SinPoly(s);
    *cosine = SinPoly(c);
}

float Tan(float x)
{
    float s, c;
    SinCos(x, &s, &c);
    return s / c;
}

double Log(double x)
{
    // Written as a negated test so that NaN, which fails every comparison, is caught here too.
    if (!(x > 0.0))
        return std::isnan(x) ? x : HUGE_VAL;
    if (std::isinf(x))
        return x;
    int n;
    double f = FRExp(x, &n);
    double zNum, zDen;
    // Brings the mantissa m to between about 0.707 and 1.414, doubling a small f and lowering n to
    // match; both branches give z = 2 (m - 1) / (m + 1). For x = 1, f is 0.5 and n drops from 1 to
    // 0, so z and the result are exactly 0.
    if (f > kHalfSqrt2) {
        zNum = (f - 0.5) - 0.5;
        zDen = f * 0.5 + 0.5;
    } else {
        --n;
        zNum = f - 0.5;
        zDen = zNum * 0.5 + 0.5;
    }
    double z = zNum / zDen;
    double w = z * z;
    double a = (-0.78956112887491257 * w + 16.383943563021534) * w + -64.124943423745581;
    double b = ((w + -35.667977739034646) * w + 312.03222091924532) * w + -769.49932108494879;
    double r = z + z * (w * a / b);
    double xn = n;
    // The high part of ln 2 has few significant bits, so its product with n is exact; the small
    // terms are added together first to keep their low digits.
    return (xn * kLn2Low + r) + xn * kLn2High;
}

double Log10(double x)
{
    return Log(x) * 0.4342944819032518;
}

double Exp(double x)
{
    if (std::isnan(x))
        return x;
    if (std::fabs(x) < kTinyExp)
        return 1.0;
    // Outside these the result is past the double range anyway.
    if (x > 710.0)
        return HUGE_VAL;
    if (x < -746.0)
        return 0.0;
    // The nearest whole number of ln 2 steps, which leaves g within about half of ln 2 on either
    // side of zero.
    int n = int(std::floor(x * kInvLn2 + 0.5));
    double xn = n;
    double g = (x - xn * kLn2High) - xn * kLn2Low;
    double z = g * g;
    double gp = ((1.6520330026827912e-5 * z + 0.0069436000151179285) * z + 0.25) * g;
    double q = (4.9586288490544129e-4 * z + 0.055553866696900119) * z + 0.5;
    // Approximates half of e^g: at g = 0, gp is 0 and r is 0.5. The n + 1 below makes up the
    // factor of two.
    double r = 0.5 + gp / (q - gp);
    return LdExp(r, n + 1);
}

double Pow(double x, double y)
{
    if (y == 0.0)
        return 1.0;
    if (x == 0.0)
        return y < 0.0 ? HUGE_VAL : 0.0;
    if (x > 0.0)
        return Exp(y * Log(x));
    double whole;
    if (ModF(y, &whole) == 0.0) {
        double half;
        double magnitude = Exp(y * Log(-x));
        // Half of an odd integer has a fraction, so only odd powers of a negative base come out
        // negative: (-2)^3 is computed as 8 and returned as -8.
        return ModF(whole * 0.5, &half) != 0.0 ? -magnitude : magnitude;
    }
    // A root of a negative number is real only for an odd root.
    double inverse = 1.0 / y;
    double root;
    // With y = 1/3 the inverse is 3, whole and odd, so (-8)^(1/3) gives about -2.
    double fraction = ModF(inverse, &root);
    if (std::fabs(fraction) <= kTinyExp) {
        double half;
        if (ModF(root * 0.5, &half) != 0.0)
            return -Exp(y * Log(-x));
    }
    return HUGE_VAL;
}

float WrapAngle2Pi(float a)
{
    if (a > kWrapReduceLimit || a < -kWrapReduceLimit) {
        a = float(FMod(a, kTwoPi));
        if (a < 0.0f)
            a += kTwoPi;
    } else {
        while (a < 0.0f)
            a += kTwoPi;
        while (a >= kTwoPi)
            a -= kTwoPi;
    }
    // A tiny negative angle rounds up to 2 pi when wrapped.
    if (a >= kTwoPi)
        a -= kTwoPi;
    // Beyond about 5e16 the reduction keeps no precision and may leave the
    // range, where the sine loops would never end; such angles mean nothing.
    if ((a < 0.0f || a >= kTwoPi) && a == a)
        a = 0.0f;
    // NaN comes through unchanged, because the a == a test keeps it out of the reset.
    return a;
}

float WrapAnglePi(float a)
{
    return WrapAngle2Pi(a + kPi) - kPi;
}

float AngleDifference(float a, float b)
{
    // The shift by pi centres the range on zero, so the result is the short way round: 0.1 and 6.2
    // differ by -6.1, which wraps to about 0.183.
    return WrapAngle2Pi(a - b + kPi) - kPi;
}

float RoundToMultiple(float a, float b)
{
    return b * std::round(a / b);
}
