/*
 * Composes a row-vector matrix: the scale acts along the local axes before the rotation turns
 * them, and the fourth row moves the result.
 */
#include "Shared/Particle/Definitions/LocalTransform.h"

void MakeLocalTransform(Matrix& out, const Vec3& scale, const Vec3& rotation, const Vec3& translation)
{
    out.SetRotationXYZ(rotation);
    const float factors[3] = { scale.x, scale.y, scale.z };
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            out.m[row][column] *= factors[row];
    out.m[3][0] = translation.x;
    out.m[3][1] = translation.y;
    out.m[3][2] = translation.z;
}
