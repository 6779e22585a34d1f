/*
 * Interpolates and converts the rotations and vectors of animation poses. The functions with an
 * out parameter compute the whole result before storing it, so out may be one of the inputs; the
 * pose blending in Skeleton relies on this.
 */
#include "Shared/World/Anim/AnimMath.h"


#include "Engine/Core/Math/FloatMath.h"

Quaternion DequantiseQuaternion(const int16_t* q)
{
    constexpr float k = 1.0f / 32767.0f;
    return {float(q[0]) * k, float(q[1]) * k, float(q[2]) * k, float(q[3]) * k};
}

void QuaternionNlerp(Quaternion& out, const Quaternion& a, const Quaternion& b, float t)
{
    Quaternion to = b;
    // q and -q are the same rotation, so flipping b on a negative dot product takes the shorter
    // way round.
    if (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0.0f)
        to = {-b.x, -b.y, -b.z, -b.w};
    Quaternion r{a.x + t * (to.x - a.x), a.y + t * (to.y - a.y), a.z + t * (to.z - a.z), a.w + t * (to.w - a.w)};
    float s = r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w;
    // Approximates 1 / sqrt(s): about 1.0007 at s = 1, and 1.380 against 1.414 at s = 0.5, the
    // lowest that unit inputs reach.
    float k = 2.043719f - 1.611413f * s + 0.56835127f * s * s;
    out = {r.x * k, r.y * k, r.z * k, r.w * k};
}

void Vec3Lerp(Vec3& out, const Vec3& a, const Vec3& b, float t)
{
    out = {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)};
}

Vec3 Vec3Lerp(const Vec3& a, const Vec3& b, float t)
{
    Vec3 out;
    Vec3Lerp(out, a, b, t);
    return out;
}

void QuaternionLog(Quaternion& out, const Quaternion& q)
{
    Quaternion r{q.x, q.y, q.z, 0.0f};
    if (Fabs(q.w) < 1.0f) {
        // This is half the turn: a 90 degree rotation gives a vector about 0.785 long.
        float angle = ACos(q.w);
        float s = Sin(angle);
        if (Fabs(s) >= 0.00001f) {
            float k = angle / s;
            r = {q.x * k, q.y * k, q.z * k, 0.0f};
        }
    }
    out = r;
}

void QuaternionExp(Quaternion& out, const Quaternion& v)
{
    float angle = Sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    float s = Sin(angle);
    Quaternion r{v.x, v.y, v.z, Cos(angle)};
    // A zero vector would divide 0 by 0; skipping the scale leaves the identity.
    if (Fabs(s) >= 0.00001f) {
        float k = s / angle;
        r.x = v.x * k;
        r.y = v.y * k;
        r.z = v.z * k;
    }
    out = r;
}
