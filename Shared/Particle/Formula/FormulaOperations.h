#pragma once
// The operations of the formula language, shared by the interpreter and the
// compiled functions so that both compute the same value. Every result is a
// 32-bit float; angles of sin, cos, asin, acos and atan are degrees.
#include <cmath>
#include <cstdint>

#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Math/Random.h"

constexpr float kFormulaDegreesToRadians = 0.017453292f;
constexpr float kFormulaRadiansToDegrees = 57.29578f;

// Toward zero into 32 bits; not-a-number gives 0 and large values saturate,
// so no value from data meets an undefined conversion.
inline int32_t FormulaTruncate(float v)
{
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0f)
        return INT32_MAX;
    if (v <= -2147483648.0f)
        return INT32_MIN;
    return int32_t(v);
}

inline float FormulaDivide(float l, float v)
{
    return v == 0.0f ? 0.0f : l / v;
}

inline float FormulaModulo(float l, float v)
{
    if (!(v >= 1.0f))
        return 0.0f;
    const int32_t a = FormulaTruncate(l);
    const int32_t b = FormulaTruncate(v);
    if (a == INT32_MIN && b == -1)
        return 0.0f;
    return float(a % b);
}

inline float FormulaFMod(float l, float v)
{
    if (!(v >= 1.0f))
        return 0.0f;
    return float(FMod(l, v));
}

inline float FormulaPow(float l, float v)
{
    return float(Pow(l, v));
}

inline float FormulaOr(float l, float v)
{
    return (FormulaTruncate(l) != 0 || FormulaTruncate(v) != 0) ? 1.0f : 0.0f;
}

inline float FormulaAnd(float l, float v)
{
    return (FormulaTruncate(l) != 0 && FormulaTruncate(v) != 0) ? 1.0f : 0.0f;
}

inline float FormulaNot(float v)
{
    return FormulaTruncate(v) == 0 ? 1.0f : 0.0f;
}

inline float FormulaSqrt(float v)
{
    return v < 0.0f ? 0.0f : Sqrt(v);
}

inline float FormulaSquare(float v)
{
    return v * v;
}

inline float FormulaSin(float degrees)
{
    return Sin(degrees * kFormulaDegreesToRadians);
}

inline float FormulaCos(float degrees)
{
    return Cos(degrees * kFormulaDegreesToRadians);
}

inline float FormulaTan(float radians)
{
    return Tan(radians);
}

inline float FormulaASin(float v)
{
    return (v < -1.0f || v > 1.0f) ? 0.0f : ASin(v) * kFormulaRadiansToDegrees;
}

inline float FormulaACos(float v)
{
    return (v < -1.0f || v > 1.0f) ? 0.0f : ACos(v) * kFormulaRadiansToDegrees;
}

inline float FormulaATan(float v)
{
    return ATan(v) * kFormulaRadiansToDegrees;
}

inline float FormulaLog(float v)
{
    return v > 0.0f ? float(Log10(v)) : 0.0f;
}

inline float FormulaLn(float v)
{
    return v > 0.0f ? float(Log(v)) : 0.0f;
}

inline float FormulaRound(float v)
{
    return float(v >= 0.0f ? FormulaTruncate(v + 0.5f) : FormulaTruncate(v - 0.5f));
}

inline float FormulaRandom()
{
    return float(Random()) * 4.656613e-10f;
}
