/*
 * Converts between unit quaternions and row-vector rotation matrices, interpolates rotations and
 * applies them to vectors. ToMatrix and the vector rotation rely on unit length, which
 * SetFromMatrix restores by normalising its result. They also share one sign convention for the w
 * terms, so a sign changed in one must change in the others.
 */
#include "Engine/Core/Math/Quaternion.h"

#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Math/Matrix.h"

Quaternion Quaternion::FromAxisAngle(const Vec3& axis, float angle)
{
    float s, c;
    // The axis must have unit length for the result to have it. Half the angle is used because a
    // rotation applies the quaternion twice.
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
    // q and -q are the same rotation; flipping b when the dot product is negative takes the
    // shorter arc.
    if (d <= 0.0f) {
        to = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    float s = Sqrt(Fabs(1.0f - d * d));
    // s is the sine of the angle between the two. Near zero they are almost the same rotation and
    // the divisions below would blow up, so a is returned whatever t is.
    if (Fabs(s) < 0.001f) {
        out = a;
        return;
    }
    float theta = ATan2(s, d);
    float ka = Sin(theta - theta * t) / s;
    float kb = Sin(theta * t) / s;
    out = {ka * a.x + kb * to.x, ka * a.y + kb * to.y, ka * a.z + kb * to.z, ka * a.w + kb * to.w};
}

void Quaternion::SetFromMatrix(const Matrix& matrix)
{
    const float (&m)[4][4] = matrix.m;
    float d0 = m[0][0], d1 = m[1][1], d2 = m[2][2];
    float e = (d0 + d1 + d2 + 1.0f) * 0.25f;
    // The squares of w, x, y and z, in that order, from the diagonal; the identity gives 1, 0, 0,
    // 0.
    float candidates[4] = {e, e - (d1 + d2) * 0.5f, e - (d0 + d2) * 0.5f, e - (d0 + d1) * 0.5f};
    // The largest square gives the best-conditioned root; ties go to the later one.
    int largest = 0;
    for (int i = 1; i < 4; ++i) {
        if (candidates[i] >= candidates[largest])
            largest = i;
    }
    float root = Sqrt(candidates[largest] > 0.0f ? candidates[largest] : 0.0f);
    // For a rotation, each off-diagonal sum or difference below is four times the root times
    // another component, so this factor extracts that component.
    float k = root > 0.0f ? 0.25f / root : 0.0f;
    switch (largest) {
    case 0:
        *this = {(m[1][2] - m[2][1]) * k, (m[2][0] - m[0][2]) * k, (m[0][1] - m[1][0]) * k, root};
        break;
    case 1:
        *this = {root, (m[0][1] + m[1][0]) * k, (m[0][2] + m[2][0]) * k, (m[1][2] - m[2][1]) * k};
        break;
    case 2:
        *this = {(m[0][1] + m[1][0]) * k, root, (m[1][2] + m[2][1]) * k, (m[2][0] - m[0][2]) * k};
        break;
    default:
        *this = {(m[0][2] + m[2][0]) * k, (m[1][2] + m[2][1]) * k, root, (m[0][1] - m[1][0]) * k};
        break;
    }
    // Of the two equivalent signs, the one with non-negative w is kept.
    if (w < 0.0f)
        *this = {-x, -y, -z, -w};
    float length = Sqrt(x * x + y * y + z * z + w * w);
    if (length > 0.0f)
        *this = {x / length, y / length, z / length, w / length};
}

void RotateVectorByQuaternion(Vec3& out, const Quaternion& q, const Vec3& v)
{
    Vec3 u{q.x, q.y, q.z};
    Vec3 t;
    Cross(t, u, v);
    Vec3 ut;
    Cross(ut, u, t);
    // For unit q this equals the full quaternion product, at the cost of two cross products.
    out = v + t * (2.0f * q.w) + ut * 2.0f;
}
