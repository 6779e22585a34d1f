#pragma once
// Quaternion helpers of the actor's orientation. An axis quaternion of
// angle a is (sin(a/2) on the axis, cos(a/2)); rotating q about an axis
// replaces q by QuatMultiply(axis quaternion, q).
#include "Engine/Core/Math/Quaternion.h"
#include "Engine/Core/Math/Vec3.h"

// The Hamilton product a * b.
void QuatMultiply(Quaternion& out, const Quaternion& a, const Quaternion& b);
void QuatRotateX(Quaternion& q, float angle);
void QuatRotateY(Quaternion& q, float angle);
void QuatRotateZ(Quaternion& q, float angle);
// The same rotations by other names: q turned in place, or the axis
// rotation itself (the identity turned).
void QuatFromAngleX(Quaternion& q, float angle);
void QuatFromAngleY(Quaternion& q, float angle);
void QuatFromAngleZ(Quaternion& q, float angle);
Quaternion QuatFromAngleX(float angle);
Quaternion QuatFromAngleY(float angle);
Quaternion QuatFromAngleZ(float angle);
// From the identity: about Z by z, then X by x, then Y by y.
void QuatFromEuler(Quaternion& out, const Vec3& angles);
// Unit length; a zero quaternion becomes the identity.
void QuatNormalize(Quaternion& q);
// b is negated when dot(a, b) <= 0; out = normalised (a + (b - a) t).
void QuatSlerp(Quaternion& out, const Quaternion& a, const Quaternion& b, float t);
// Euler angles (radians) of a rotation quaternion; gimbal threshold 0.0001.
void QuaternionToEuler(Vec3& out, const Quaternion& q);
Vec3 QuaternionToEuler(const Quaternion& q);
