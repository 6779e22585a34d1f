/*
 * Normalises, rotates, projects and measures vectors in place or through an output reference.
 * Zero-length input to the length and angle functions gives false or 0 rather than a division by
 * zero. Cross products and rotations finish computing in locals before they store, because the
 * outputs may be the inputs.
 */
#include "Engine/Core/Math/Vec3.h"

#include <cmath>

#include "Engine/Core/Math/FloatMath.h"

namespace {

constexpr float kMinLengthSquared = 1e-7f;
constexpr float kRescue = 1e6f;
constexpr float kMinCheckedSquared = 1e-25f;

} // namespace

bool Vec3::NormalizeChecked()
{
    float squared = LengthSquared();
    // Written as a negated >= so that a NaN squared length fails too.
    if (!(squared >= kMinCheckedSquared))
        return false;
    *this *= 1.0f / Sqrt(squared);
    return true;
}

bool Vec3::TryNormalize()
{
    float s = LengthSquared();
    if (s >= kMinLengthSquared) {
        *this *= InvSqrt(s);
        return true;
    }
    // A length of 1e-5 squares to 1e-10, under the limit; scaled up it is 10, squares to 100 and
    // normalises.
    Vec3 scaled{x * kRescue, y * kRescue, z * kRescue};
    s = scaled.LengthSquared();
    if (s < kMinLengthSquared)
        return false;
    *this = scaled * InvSqrt(s);
    return true;
}

bool Vec3::SetLength(float length)
{
    float current = Length();
    if (current == 0.0f || std::isnan(current)) {
        x = y = z = 0.0f;
        return false;
    }
    *this *= length / current;
    return true;
}

void Vec3::Cross(const Vec3& other, Vec3& out) const
{
    ::Cross(out, *this, other);
}

void Cross(Vec3& out, const Vec3& a, const Vec3& b)
{
    Vec3 result{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    out = result;
}

void Vec3::RotateX(float angle)
{
    float s, c;
    SinCos(angle, &s, &c);
    float ny = y * c - z * s;
    float nz = y * s + z * c;
    y = ny;
    z = nz;
}

void Vec3::RotateY(float angle)
{
    float s, c;
    SinCos(angle, &s, &c);
    float nx = x * c + z * s;
    float nz = z * c - x * s;
    x = nx;
    z = nz;
}

void Vec3::RotateXYZ(const Vec3& angles)
{
    RotateX(angles.x);
    RotateY(angles.y);
    float s, c;
    SinCos(angles.z, &s, &c);
    float nx = x * c - y * s;
    float ny = x * s + y * c;
    x = nx;
    y = ny;
}

float Vec3::Pitch() const
{
    return -ATan2(y, Sqrt(x * x + z * z));
}

void Vec3::ToPitchYaw(float* pitch, float* yaw) const
{
    *pitch = Pitch();
    *yaw = ATan2(x, z);
}

float AngleBetween(const Vec3& a, const Vec3& b)
{
    float la = a.Length();
    float lb = b.Length();
    if (la == 0.0f || lb == 0.0f)
        return 0.0f;
    // Rounding can push the quotient for parallel vectors just past 1, outside the arc cosine's
    // domain.
    return ACos(Clamp(Dot(a, b) / (la * lb), -1.0f, 1.0f));
}

void ProjectPointOntoPlane(Vec3& p, const Vec3& n, float d)
{
    // With n = (0, 1, 0), d = 2 and p.y = 5 this adds -3 to y.
    p += n * (d - Dot(p, n));
}

void AdjustNormalComponent(Vec3& v, const Vec3& n, float k)
{
    // For k = -1 and a component of -4 this adds 8 along n, leaving 4.
    v += n * (Dot(v, n) * (k - 1.0f));
}
