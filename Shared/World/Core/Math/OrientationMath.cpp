/*
 * Builds, combines, blends and converts the quaternions that orient an actor. The axis turns all
 * end in RotateAbout, which multiplies the new turn on the left, so successive turns are about the
 * fixed axes and not the already turned ones. QuatFromEuler and QuaternionToEuler share one order
 * of axes, so changing it in one means changing the other. Angles are in radians.
 */
#include "Shared/World/Core/Math/OrientationMath.h"

#include "Engine/Core/Math/FloatMath.h"

void QuatMultiply(Quaternion& out, const Quaternion& a, const Quaternion& b)
{
    // Built in a local because out may also be an operand, as it is in RotateAbout.
    Quaternion r;
    r.x = a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y;
    r.y = a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x;
    r.z = a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w;
    r.w = a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z;
    out = r;
}

namespace {

void RotateAbout(Quaternion& q, float angle, int axis)
{
    float s;
    float c;
    // The half angle makes a quarter turn about X (0.7071, 0, 0, 0.7071).
    SinCos(angle * 0.5f, &s, &c);
    Quaternion axisQuat{0.0f, 0.0f, 0.0f, c};
    if (axis == 0)
        axisQuat.x = s;
    else if (axis == 1)
        axisQuat.y = s;
    else
        axisQuat.z = s;
    QuatMultiply(q, axisQuat, q);
}

} // namespace

void QuatRotateX(Quaternion& q, float angle)
{
    RotateAbout(q, angle, 0);
}

void QuatRotateY(Quaternion& q, float angle)
{
    RotateAbout(q, angle, 1);
}

void QuatRotateZ(Quaternion& q, float angle)
{
    RotateAbout(q, angle, 2);
}

void QuatFromEuler(Quaternion& out, const Vec3& angles)
{
    Quaternion q{0.0f, 0.0f, 0.0f, 1.0f};
    // With each turn multiplied on the left, the result is the product Y * X * Z; another order
    // gives another orientation.
    QuatRotateZ(q, angles.z);
    QuatRotateX(q, angles.x);
    QuatRotateY(q, angles.y);
    out = q;
}

void QuatNormalize(Quaternion& q)
{
    float lengthSquared = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    // The negated test also catches a NaN length, which "<= 0" would let through.
    if (!(lengthSquared > 0.0f)) {
        q = Quaternion{0.0f, 0.0f, 0.0f, 1.0f};
        return;
    }
    float inverse = 1.0f / Sqrt(lengthSquared);
    q.x *= inverse;
    q.y *= inverse;
    q.z *= inverse;
    q.w *= inverse;
}

void QuatSlerp(Quaternion& out, const Quaternion& a, const Quaternion& b, float t)
{
    Quaternion to = b;
    // A quaternion and its negative are the same rotation; flipping the sign makes the blend take
    // the shorter way round.
    if (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w <= 0.0f)
        to = Quaternion{-b.x, -b.y, -b.z, -b.w};
    // A straight blend, not a constant-speed one: a quarter of the way through a 90 degree turn
    // gives about 21.6 degrees, not 22.5. Each component is read before it is written, so out may
    // be a or b.
    out.x = a.x + (to.x - a.x) * t;
    out.y = a.y + (to.y - a.y) * t;
    out.z = a.z + (to.z - a.z) * t;
    out.w = a.w + (to.w - a.w) * t;
    QuatNormalize(out);
}

void QuaternionToEuler(Vec3& out, const Quaternion& q)
{
    float s = 2.0f * (q.x * q.w - q.y * q.z);
    // Rounding can push the sine just past 1, outside the arcsine's domain.
    s = Clamp(s, -1.0f, 1.0f);
    float x = ASin(s);
    float y;
    float z;
    // Both arguments of each ATan2 below carry a factor cos(x), so near 90 degrees of x they
    // shrink to rounding noise.
    if (Fabs(Cos(x)) > 0.0001f) {
        y = ATan2(2.0f * (q.x * q.z + q.y * q.w), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
        z = ATan2(2.0f * (q.x * q.y + q.z * q.w), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
    } else {
        y = 0.0f;
        z = ATan2(2.0f * (q.x * q.z - q.y * q.w), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
    }
    out = Vec3{x, y, z};
}

void QuatFromAngleX(Quaternion& q, float angle)
{
    QuatRotateX(q, angle);
}

void QuatFromAngleY(Quaternion& q, float angle)
{
    QuatRotateY(q, angle);
}

void QuatFromAngleZ(Quaternion& q, float angle)
{
    QuatRotateZ(q, angle);
}

Quaternion QuatFromAngleX(float angle)
{
    Quaternion q{0.0f, 0.0f, 0.0f, 1.0f};
    QuatRotateX(q, angle);
    return q;
}

Quaternion QuatFromAngleY(float angle)
{
    Quaternion q{0.0f, 0.0f, 0.0f, 1.0f};
    QuatRotateY(q, angle);
    return q;
}

Quaternion QuatFromAngleZ(float angle)
{
    Quaternion q{0.0f, 0.0f, 0.0f, 1.0f};
    QuatRotateZ(q, angle);
    return q;
}

Vec3 QuaternionToEuler(const Quaternion& q)
{
    Vec3 out;
    QuaternionToEuler(out, q);
    return out;
}
