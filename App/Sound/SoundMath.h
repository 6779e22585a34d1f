#pragma once
// The integer part of a float from sound data or arithmetic on it; a value
// that no 32-bit integer holds (or NaN) gives 0 instead of undefined behaviour.
#include <cstdint>

inline int32_t TruncateToInt(float x)
{
    if (!(x > -2147483520.0f && x < 2147483520.0f))
        return 0;
    return int32_t(x);
}

inline int32_t TruncateToInt(double x)
{
    if (!(x > -2147483648.0 && x < 2147483648.0))
        return 0;
    return int32_t(x);
}

// Whether x is neither infinite nor NaN.
inline bool IsFiniteFloat(float x)
{
    return x - x == 0.0f;
}
