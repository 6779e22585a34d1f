#pragma once
// The engine's single-precision math: fixed-coefficient approximations whose
// results, not the C library's, are what geometry and animation compute with.
// Angles are radians.
#include <cmath>

constexpr float kPi = 3.14159265f;
constexpr float kHalfPi = 1.57079633f;
constexpr float kTwoPi = 6.28318531f;

inline float Sqrt(float x)
{
    return std::sqrt(x);
}
// 1 / sqrt(x); 0 is taken as 0.001 so callers never divide by zero.
float InvSqrt(float x);

// a - b * t with t = a / b rounded toward zero.
double FMod(double a, double b);
// Splits x into its integer part (toward zero) and the fraction it returns.
double ModF(double x, double* integerPart);
// Mantissa in [0.5, 1) and binary exponent; 0 gives (0, 0).
double FRExp(double x, int* exponent);
// x * 2^n on the exponent field; overflow gives +infinity, underflow a signed zero.
double LdExp(double x, int n);

float ASin(float x);
float ACos(float x);
float ATan(float x);
float ATan2(float y, float x);
float Sin(float x);
float Cos(float x);
void SinCos(float x, float* sine, float* cosine);
float Tan(float x);

// x <= 0 gives +infinity.
double Log(double x);
double Log10(double x);
double Exp(double x);
double Pow(double x, double y);

// Into [0, 2 pi).
float WrapAngle2Pi(float a);
// Into [-pi, pi).
float WrapAnglePi(float a);
// a - b wrapped into [-pi, pi).
float AngleDifference(float a, float b);
// b times a / b rounded to the nearest integer, halves away from zero.
float RoundToMultiple(float a, float b);

inline float Fabs(float x)
{
    return __builtin_fabsf(x);
}

inline float MaxFloat(float a, float b)
{
    return a >= b ? a : b;
}

// Each of the four floats times the scale (a colour or a quaternion read
// from data in other units).
inline void Vec4ScaleInPlace(float* v, float scale)
{
    v[0] *= scale;
    v[1] *= scale;
    v[2] *= scale;
    v[3] *= scale;
}

inline float Clamp(float value, float min, float max)
{
    if (value <= min)
        return min;
    if (value >= max)
        return max;
    return value;
}
