#pragma once
// Rotation quaternion {x, y, z, w}, w last; rotations are unit quaternions.
#include "Engine/Core/Math/Vec3.h"

class Matrix;

class Quaternion {
public:
    float x, y, z, w;

    static Quaternion FromAxisAngle(const Vec3& axis, float angle);
    // The rotation matrix (row vectors), translation 0.
    void ToMatrix(Matrix& out) const;
    // Shortest-arc interpolation from a (t = 0) to b (t = 1).
    static void Slerp(Quaternion& out, const Quaternion& a, const Quaternion& b, float t);
    // The rotation of a matrix's 3 x 3 part, w >= 0, normalised.
    void SetFromMatrix(const Matrix& m);
};

void RotateVectorByQuaternion(Vec3& out, const Quaternion& q, const Vec3& v);
