/*
 * Replaces a box in place by the axis-aligned bounds it has after a transform, built up from the
 * translation.
 */
#include "Shared/World/Simulation/Motion/ExpandBoundsByTransform.h"

#include "Engine/Core/Math/Matrix.h"

void ExpandBoundsByTransform(const Matrix& m, Vec3& lower, Vec3& upper)
{
    const float inLower[3] = {lower.x, lower.y, lower.z};
    const float inUpper[3] = {upper.x, upper.y, upper.z};
    float outLower[3] = {m.m[3][0], m.m[3][1], m.m[3][2]};
    float outUpper[3] = {m.m[3][0], m.m[3][1], m.m[3][2]};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // A negative entry swaps the ends: -2 over [1, 3] gives p = -2 and q = -6, so q goes
            // to the lower bound.
            float p = m.m[j][i] * inLower[j];
            float q = m.m[j][i] * inUpper[j];
            outLower[i] += p < q ? p : q;
            outUpper[i] += p < q ? q : p;
        }
    }
    lower = Vec3{outLower[0], outLower[1], outLower[2]};
    upper = Vec3{outUpper[0], outUpper[1], outUpper[2]};
}
