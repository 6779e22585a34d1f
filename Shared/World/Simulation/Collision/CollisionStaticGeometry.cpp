/*
 * Forwards the primitive's operations to a borrowed StaticGeometry and gives fixed answers while
 * there is none: no hit, radius 0 and a huge distance. The geometry must outlive its use here.
 * SetGeometry only stores the pointer, so ComputeBoundingRadius has to be called after it.
 */
#include "Shared/World/Simulation/Collision/CollisionStaticGeometry.h"

#include "Engine/Core/Math/FloatMath.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/Collision/StaticGeometry.h"
#include "Shared/World/Simulation/Collision/SweepSphere.h"

CollisionStaticGeometry::CollisionStaticGeometry(const StaticGeometry* geometry)
    : CollisionPrimitive(CollisionPart::kStaticGeometry), m_geometry(geometry)
{
}

void CollisionStaticGeometry::ComputeBoundingRadius()
{
    m_boundingRadius = m_geometry ? m_geometry->BoundingRadius() : 0.0f;
}

bool CollisionStaticGeometry::SweepTest(ContactRecord& out, const Vec3& start, const Vec3& motion, float radius)
{
    if (!m_geometry)
        return false;
    // The sweep query resolves its face's material itself.
    if (radius != 0.0f)
        return m_geometry->SweepQuery(out, SweepSphere{start, radius, motion});
    // Unlike the sweep query, the ray query leaves the face's material to be resolved here, and
    // only a hit has a face to resolve.
    bool hit = m_geometry->RayQuery(out, start, motion);
    if (hit)
        m_geometry->ResolveFaceMaterial(out);
    return hit;
}

float CollisionStaticGeometry::SignedDistance(const Vec3& p)
{
    return m_geometry ? m_geometry->SphereDistance(p) : 1e30f;
}

bool CollisionStaticGeometry::IsWithinDistance(const Vec3& p, float distance)
{
    // A strict comparison: a point exactly at the distance is not within it.
    return SignedDistance(p) < distance;
}

bool CollisionStaticGeometry::ClosestPointWithin(Vec3& out, const Vec3& p, float distance)
{
    float nearest = SignedDistance(p);
    // Both limits apply: a nearest distance of 2 fails even when 3 is allowed. The negated form
    // also refuses a NaN distance.
    if (!(nearest < distance && Fabs(nearest) <= 1.0f))
        return false;
    out = p;
    return true;
}

void CollisionStaticGeometry::DrawDebug(uint32_t) {}
