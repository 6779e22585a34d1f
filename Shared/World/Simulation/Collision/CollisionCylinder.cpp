/*
 * Answers containment and distance for an upright cylinder about the origin, with points given
 * relative to its centre. Containment accepts an elliptic cross-section, while the signed distance
 * handles only a circular one. Sweeps and the two range queries report no hit whatever the input.
 */
#include "Shared/World/Simulation/Collision/CollisionCylinder.h"

#include "Engine/Core/Math/FloatMath.h"
#include "Shared/World/Simulation/Collision/CollisionDebugDraw.h"

CollisionCylinder::CollisionCylinder() : CollisionPrimitive(CollisionPart::kCylinder) {}

void CollisionCylinder::ComputeBoundingRadius()
{
    float halfHeight = m_size.y * 0.5f;
    float radius = MaxFloat(m_size.x, m_size.z) * 0.5f;
    // Distance from the centre to the rim, using the wider diameter: size (6, 8, 4) gives sqrt(16
    // + 9) = 5.
    m_boundingRadius = Sqrt(halfHeight * halfHeight + radius * radius);
}

bool CollisionCylinder::SweepTest(ContactRecord&, const Vec3&, const Vec3&, float)
{
    return false;
}

float CollisionCylinder::SignedDistance(const Vec3& p)
{
    if (m_size.x != m_size.z)
        return 0.0f;
    float halfHeight = m_size.y * 0.5f;
    float side = Sqrt(p.x * p.x + p.z * p.z) - m_size.x * 0.5f;
    float above = p.y - halfHeight;
    float below = -p.y - halfHeight;
    if (side > 0.0f) {
        if (above >= 0.0f)
            return Sqrt(side * side + above * above);
        if (below >= 0.0f)
            return Sqrt(side * side + below * below);
        return side;
    }
    float depth = -side;
    if (above >= 0.0f)
        return above < depth ? above : depth;
    if (below >= 0.0f)
        return below < depth ? below : depth;
    // Inside, the nearest of side, top and bottom counts: size (2, 4, 2) at the centre has 1, 2
    // and 2, giving -1.
    float nearest = depth;
    if (-above < nearest)
        nearest = -above;
    if (-below < nearest)
        nearest = -below;
    return -nearest;
}

bool CollisionCylinder::ContainsPoint(const Vec3& p)
{
    // Dividing by the half diameters turns the ellipse into a unit circle.
    float x = p.x / (m_size.x * 0.5f);
    float z = p.z / (m_size.z * 0.5f);
    return x * x + z * z <= 1.0f && Fabs(p.y) <= m_size.y * 0.5f;
}

bool CollisionCylinder::IsWithinDistance(const Vec3&, float)
{
    return false;
}

bool CollisionCylinder::ClosestPointWithin(Vec3&, const Vec3&, float)
{
    return false;
}

void CollisionCylinder::DrawDebug(uint32_t colour)
{
    if (CollisionDebugDraw* draw = GetCollisionDebugDraw())
        draw->DrawCylinder(Vec3{0.0f, 0.0f, 0.0f}, m_size, colour, 12);
}
