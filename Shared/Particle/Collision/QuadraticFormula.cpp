/*
 * Solves for both roots; a must not be zero, and a negative a makes r1 the larger.
 */
#include "Shared/Particle/Collision/QuadraticFormula.h"

#include <cmath>

bool QuadraticFormula(float a, float b, float c, float* r1, float* r2)
{
    const float disc = b * b - 4.0f * a * c;
    // Written this way so that NaN also fails.
    if (!(disc >= 0.0f))
        return false;
    const float root = std::sqrt(disc);
    *r1 = (-b - root) / (2.0f * a);
    *r2 = (-b + root) / (2.0f * a);
    return true;
}
