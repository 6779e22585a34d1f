#pragma once
// The quaternion and vector helpers the animation code shares.
#include <cstdint>

#include "Engine/Core/Math/Quaternion.h"
#include "Engine/Core/Math/Vec3.h"

// Four signed 16-bit components, each / 32767.
Quaternion DequantiseQuaternion(const int16_t* q);
// Interpolates toward b, or toward -b when the two lie on opposite
// hemispheres, and renormalises with a polynomial instead of a square root
// (exact enough for unit inputs).
void QuaternionNlerp(Quaternion& out, const Quaternion& a, const Quaternion& b, float t);
void Vec3Lerp(Vec3& out, const Vec3& a, const Vec3& b, float t);
Vec3 Vec3Lerp(const Vec3& a, const Vec3& b, float t);
// The rotation vector of a unit quaternion (w of the result 0).
void QuaternionLog(Quaternion& out, const Quaternion& q);
// The unit quaternion of a rotation vector (x, y, z of v).
void QuaternionExp(Quaternion& out, const Quaternion& v);
