#pragma once
// Three-component single-precision vector; points are row vectors.
#include <cmath>

class Vec3 {
public:
    float x, y, z;

    Vec3& operator+=(const Vec3& other)
    {
        x += other.x;
        y += other.y;
        z += other.z;
        return *this;
    }
    Vec3& operator-=(const Vec3& other)
    {
        x -= other.x;
        y -= other.y;
        z -= other.z;
        return *this;
    }
    Vec3& operator*=(float scale)
    {
        x *= scale;
        y *= scale;
        z *= scale;
        return *this;
    }

    float LengthSquared() const { return x * x + y * y + z * z; }
    // Inline: the particles' and actors' updates ask for it every frame.
    float Length() const { return std::sqrt(LengthSquared()); }

    // Scales to unit length. A vector too short to normalise directly is first
    // scaled up by 1e6; one still too short is left as it is.
    void Normalize() { TryNormalize(); }
    // As Normalize; false exactly when the vector was left unchanged.
    bool TryNormalize();
    // False (and the vector zeroed) when its length is 0 or not a number.
    bool SetLength(float length);
    // Scales to unit length; false and unchanged when the squared length is
    // below 1e-25 (or not a number).
    bool NormalizeChecked();
    static bool NormalizeChecked(Vec3& v) { return v.NormalizeChecked(); }
    // The names the game's scripts and docs use for these.
    bool NormalizeSafe() { return TryNormalize(); }
    static bool NormalizeSafe(Vec3& v) { return v.TryNormalize(); }
    // Each component times 1 / s.
    void DivideBy(float s) { *this *= 1.0f / s; }
    static void DivideBy(Vec3& v, float s) { v.DivideBy(s); }

    // this x other into out (out may be this or other).
    void Cross(const Vec3& other, Vec3& out) const;
    Vec3 Cross(const Vec3& other) const
    {
        Vec3 out;
        Cross(other, out);
        return out;
    }

    // In place, by the elementary row-vector rotations.
    void RotateX(float angle);
    void RotateY(float angle);
    // About X by angles.x, then Y by angles.y, then Z by angles.z.
    void RotateXYZ(const Vec3& angles);

    // Elevation: positive when the vector points down (-y).
    float Pitch() const;
    void ToPitchYaw(float* pitch, float* yaw) const;
};

inline Vec3 operator+(const Vec3& a, const Vec3& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

inline Vec3 operator-(const Vec3& a, const Vec3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

inline Vec3 operator*(float scale, const Vec3& v)
{
    return {v.x * scale, v.y * scale, v.z * scale};
}

inline Vec3 operator*(const Vec3& v, float scale)
{
    return {v.x * scale, v.y * scale, v.z * scale};
}

inline Vec3 operator/(const Vec3& v, float divisor)
{
    float inverse = 1.0f / divisor;
    return {v.x * inverse, v.y * inverse, v.z * inverse};
}

inline bool operator!=(const Vec3& a, const Vec3& b)
{
    return a.x != b.x || a.y != b.y || a.z != b.z;
}

inline float Dot(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The name the collision and path code's docs use for the vector type.
using Vector3 = Vec3;

// a x b into out (out may be a or b).
void Cross(Vec3& out, const Vec3& a, const Vec3& b);

// 0 when either vector has length 0.
float AngleBetween(const Vec3& a, const Vec3& b);

// Moves p onto the plane {x : x . n = d} (n of unit length).
void ProjectPointOntoPlane(Vec3& p, const Vec3& n, float d);

// Scales v's component along unit n by k: 1 keeps it, 0 slides, -1 bounces.
void AdjustNormalComponent(Vec3& v, const Vec3& n, float k);
