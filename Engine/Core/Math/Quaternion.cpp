#include "Engine/Core/Math/Quaternion.h"

#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Math/Matrix.h"

Quaternion Quaternion::FromAxisAngle(const Vec3& axis, float angle)
{
    float s, c;
    SinCos(angle * 0.5f, &s, &c);
    return {axis.x * s, axis.y * s, axis.z * s, c};
}

void Quaternion::ToMatrix(Matrix& out) const
{
    float (&m)[4][4] = out.m;
    m[0][0] = 1.0f - 2.0f * (y * y + z * z);
    m[0][1] = 2.0f * (x * y + z * w);
    m[0][2] = 2.0f * (x * z - y * w);
    m[0][3] = 0.0f;
    m[1][0] = 2.0f * (x * y - z * w);
    m[1][1] = 1.0f - 2.0f * (x * x + z * z);
    m[1][2] = 2.0f * (y * z + x * w);
    m[1][3] = 0.0f;
    m[2][0] = 2.0f * (x * z + y * w);
    m[2][1] = 2.0f * (y * z - x * w);
    m[2][2] = 1.0f - 2.0f * (x * x + y * y);
    m[2][3] = 0.0f;
    m[3][0] = m[3][1] = m[3][2] = 0.0f;
    m[3][3] = 1.0f;
}

void Quaternion::Slerp(Quaternion& out, const Quaternion& a, const Quaternion& b, float t)
{
    Quaternion to = b;
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (d <= 0.0f) {
        to = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    float s = Sqrt(Fabs(1.0f - d * d));
    if (Fabs(s) < 0.001f) {
        out = a;
        return;
    }
    float theta = ATan2(s, d);
    float ka = Sin(theta - theta * t) / s;
    float kb = Sin(theta * t) / s;
    out = {ka * a.x + kb * to.x, ka * a.y + kb * to.y, ka * a.z + kb * to.z, ka * a.w + kb * to.w};
}

void RotateVectorByQuaternion(Vec3& out, const Quaternion& q, const Vec3& v)
{
    Vec3 u{q.x, q.y, q.z};
    Vec3 t;
    Cross(t, u, v);
    Vec3 ut;
    Cross(ut, u, t);
    out = v + t * (2.0f * q.w) + ut * 2.0f;
}
