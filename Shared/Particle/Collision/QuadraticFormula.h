#pragma once
// The roots of a x² + b x + c = 0.
#include <cstdint>

// False when the discriminant is negative (the roots are left alone); else
// r1 = (-b - √disc) / 2a and r2 = (-b + √disc) / 2a.
bool QuadraticFormula(float a, float b, float c, float* r1, float* r2);
