/*
 * Implements the sphere and ellipsoid primitive around its own centre. The bounding radius doubles
 * as the sphere's radius, so the setters keep it in step with m_radii. For an ellipsoid,
 * ContainsPoint uses the three radii, while sweeps and distance limits use the enclosing sphere.
 */
#include "Shared/World/Simulation/Collision/CollisionSphere.h"

#include "Shared/World/Simulation/Collision/CollisionDebugDraw.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/Collision/SweepTests.h"

CollisionSphere::CollisionSphere() : CollisionPrimitive(CollisionPart::kSphere) {}

void CollisionSphere::ComputeBoundingRadius()
{
    float r = m_radii.x;
    if (m_radii.y > r)
        r = m_radii.y;
    if (m_radii.z > r)
        r = m_radii.z;
    m_boundingRadius = r;
    // Exact equality is meant: radii that differ by a rounding error make an ellipsoid, whose
    // SignedDistance is 0.
    m_isSphere = m_radii.x == m_radii.y && m_radii.y == m_radii.z ? 1 : 0;
}

void CollisionSphere::SetBoundingRadius(float radius)
{
    SetRadius(radius);
}

void CollisionSphere::SetRadius(float radius)
{
    m_radii = Vec3{radius, radius, radius};
    m_boundingRadius = radius;
    m_isSphere = 1;
}

void CollisionSphere::SetRadii(const Vec3& radii)
{
    m_radii = radii;
    ComputeBoundingRadius();
}

bool CollisionSphere::SweepTest(ContactRecord& out, const Vec3& start, const Vec3& motion, float radius)
{
    HitInfo hit;
    // Adding the radii reduces the moving sphere to a point: a shape of radius 1 met by a sphere
    // of 0.5 is tested as one of radius 1.5.
    if (!SweepSphereVsSphere(hit, start, motion, Vec3{0.0f, 0.0f, 0.0f}, m_boundingRadius + radius))
        return false;
    out.Set(&hit, nullptr);
    // A sphere that does not approach the centre is not stopped by it; an
    // overlap without motion stands.
    bool moving = motion.x != 0.0f || motion.y != 0.0f || motion.z != 0.0f;
    // Motion towards the centre has a negative dot product with start: from (3, 0, 0), moving (-1,
    // 0, 0) gives -3 and the hit stands, while (1, 0, 0) gives 3 and is dropped. Sideways motion
    // gives 0 and is dropped too.
    return !(moving && Dot(motion, start) >= -0.0001f);
}

float CollisionSphere::SignedDistance(const Vec3& p)
{
    return m_isSphere ? p.Length() - m_boundingRadius : 0.0f;
}

bool CollisionSphere::ContainsPoint(const Vec3& p)
{
    if (m_isSphere)
        return m_boundingRadius * m_boundingRadius >= p.LengthSquared();
    // Scales the ellipsoid to a unit sphere. With radii (2, 1, 1), the point (1, 0.5, 0) becomes
    // (0.5, 0.5, 0), whose squared length 0.5 is inside. The radii must not be zero.
    float x = p.x / m_radii.x;
    float y = p.y / m_radii.y;
    float z = p.z / m_radii.z;
    return x * x + y * y + z * z <= 1.0f;
}

bool CollisionSphere::IsWithinDistance(const Vec3& p, float distance)
{
    float reach = m_boundingRadius + distance;
    return reach * reach >= p.LengthSquared();
}

bool CollisionSphere::ClosestPointWithin(Vec3& out, const Vec3& p, float distance)
{
    float reach = m_boundingRadius + distance;
    float squared = p.LengthSquared();
    if (squared > reach * reach)
        return false;
    // A point inside or on the sphere yields the centre, not a surface point. In the other branch
    // p has a nonzero length, so it can be scaled: radius 2 and p (5, 0, 0) give (2, 0, 0).
    if (squared <= m_boundingRadius * m_boundingRadius) {
        out = Vec3{0.0f, 0.0f, 0.0f};
    } else {
        out = p;
        out.SetLength(m_boundingRadius);
    }
    return true;
}

void CollisionSphere::DrawDebug(uint32_t colour)
{
    if (CollisionDebugDraw* draw = GetCollisionDebugDraw())
        draw->DrawEllipsoid(Vec3{0.0f, 0.0f, 0.0f}, m_radii, colour, 12);
}
