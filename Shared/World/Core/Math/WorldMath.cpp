/*
 * Vector and colour helpers without state of their own, apart from three constant axes that are
 * handed out by reference and live until the program ends.
 */
#include "Shared/World/Core/Math/WorldMath.h"

#include "Engine/Core/Math/FloatMath.h"

void TransformVectors(const Matrix& m, Vec3* out, const Vec3* in, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        // Copied first so that the transform never reads a point it is already overwriting when
        // out is in.
        Vec3 p = in[i];
        m.TransformPoint(out[i], p);
    }
}

void ColourFromRGB(Vec3& out, uint32_t packed)
{
    // For example 0x000080FF gives (1, 0.502, 0); the top byte is ignored.
    out = Vec3{float(packed & 0xFF) / 255.0f, float((packed >> 8) & 0xFF) / 255.0f,
               float((packed >> 16) & 0xFF) / 255.0f};
}

Vec3 ColourFromRGB(uint32_t packed)
{
    Vec3 out;
    ColourFromRGB(out, packed);
    return out;
}

Vec3 VectorRemoveComponent(const Vec3& v, const Vec3& n)
{
    // The length of n counts squared: a normal of length 2 would take away four times the
    // component.
    return v - n * Dot(v, n);
}

void RemoveComponentAlong(Vec3& a, const Vec3& b)
{
    a = VectorRemoveComponent(a, b);
}

bool VectorFlattenXZ(Vec3& v)
{
    v.y = 0.0f;
    float squared = v.x * v.x + v.z * v.z;
    // Tested before the division, so a vertical or zero vector cannot divide by zero.
    if (squared < 1e-25f)
        return false;
    float inverse = 1.0f / Sqrt(squared);
    v.x *= inverse;
    v.z *= inverse;
    return true;
}

const Vec3& GetSharedVectorA()
{
    static const Vec3 a{1.0f, 0.0f, 0.0f};
    return a;
}

const Vec3& GetSharedVectorB()
{
    static const Vec3 b{0.0f, 1.0f, 0.0f};
    return b;
}

const Vec3& GetSharedVectorC()
{
    static const Vec3 c{0.0f, 0.0f, 1.0f};
    return c;
}
