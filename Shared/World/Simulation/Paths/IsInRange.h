#pragma once
// lo <= a <= hi, bounds included: the range test of the path code and the
// actor links.
inline bool IsInRange(float a, float lo, float hi)
{
    return lo <= a && a <= hi;
}
