/*
 * Fills in and reinterprets the result of a sweep. Set stores the hit and wipes actors, indices
 * and surface, so it belongs before SetActors, which adds the query and, when no other actor was
 * stored yet, carries point and normal into world space. Mirror swaps the two sides of a finished
 * record. The getters derive directions and primitives from whatever state those calls left.
 */
#include "Shared/World/Simulation/Collision/ContactRecord.h"

#include "Engine/Core/Math/FloatMath.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Simulation/Collision/CollisionPrimitive.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"
#include "Shared/World/Simulation/Collision/StaticGeometryFace.h"
#include "Shared/World/Simulation/Collision/SurfaceType.h"
#include "Shared/World/Simulation/Collision/SweepTests.h"

void ContactRecord::Set(const HitInfo* hit, const StaticGeometryFace* face)
{
    if (hit) {
        m_hit = *hit;
    } else {
        m_hit.Clear();
        if (face)
            m_hit.normal = face->normal;
    }
    m_face = face;
    m_self = nullptr;
    m_other = nullptr;
    m_surfaceType = nullptr;
    m_surface = 0;
    m_vertex = -1;
    m_edge = -1;
    m_ownPrimitive = -1;
    m_otherPrimitive = -1;
    m_hitFlag = 1;
}

Vec3 ContactRecord::GetReflectedRemainingMotion() const
{
    Vec3 v = GetRemainingMotion();
    ReflectVector(v, m_hit.normal);
    return v;
}

namespace {

CollisionPrimitive* PrimitiveOf(const Actor* actor, int32_t index)
{
    return actor && actor->collisionShapes ? actor->collisionShapes->Get(index) : nullptr;
}

} // namespace

Vec3 ContactRecord::GetSurfaceNormal() const
{
    if (!m_face)
        return m_hit.normal;
    Vec3 n = m_face->normal;
    if (m_other)
        m_other->LocalToWorldDirectionUnscaledInPlace(n);
    return n;
}

CollisionPrimitive* ContactRecord::GetOwnPrimitive() const
{
    return PrimitiveOf(m_self, m_ownPrimitive);
}

CollisionPrimitive* ContactRecord::GetOtherPrimitive() const
{
    return PrimitiveOf(m_other, m_otherPrimitive);
}

Vec3 ContactRecord::GetSlideDirection() const
{
    const Vec3& n = m_hit.normal;
    // Motion (1, -1, 0) on normal (0, 1, 0) has dot -1, which leaves (1, 0, 0).
    Vec3 v = m_motion - n * Dot(m_motion, n);
    if (NormalizeChecked(v))
        return v;
    // Head-on motion leaves nothing to normalise, so a perpendicular to the normal stands in; each
    // branch crosses with an axis the normal cannot be parallel to.
    Vec3 away;
    if (Fabs(n.z) >= 0.1f)
        Cross(away, n, Vec3{-1.0f, 0.0f, 0.0f});
    else
        Cross(away, n, Vec3{0.0f, 0.0f, -1.0f});
    NormalizeChecked(away);
    return away;
}

void ContactRecord::DeriveSurfaceFromOther()
{
    // Only 0 counts as unknown: a kind from the surface type wins over the primitive's, and that
    // over the actor's.
    if (m_surface == 0 && m_otherPrimitive >= 0) {
        if (CollisionPrimitive* primitive = GetOtherPrimitive())
            m_surface = primitive->m_part.surface;
    }
    if (m_surface == 0 && m_other && m_other->extras)
        m_surface = int32_t(m_other->extras->a_mt);
}

void ContactRecord::SetActors(Actor* self, Actor* other, const Vec3& start, const Vec3& motion)
{
    // Read before m_other is overwritten: a repeat call with an other actor already stored must
    // not transform the point and normal again.
    bool otherWasNull = m_other == nullptr;
    m_self = self;
    m_other = other;
    m_start = start;
    m_motion = motion;
    m_surface = m_surfaceType ? m_surfaceType->GetKind() : 0;
    if (otherWasNull && other) {
        other->LocalToWorldDirectionUnscaledInPlace(m_hit.normal);
        if (!NormalizeChecked(m_hit.normal))
            m_hit.normal = Vec3{0.0f, 1.0f, 0.0f};
        other->LocalToWorldPointInPlace(m_hit.point);
    }
    DeriveSurfaceFromOther();
}

void ContactRecord::Mirror(const Vec3& newStart)
{
    Actor* self = m_self;
    m_self = m_other;
    m_other = self;
    int32_t own = m_ownPrimitive;
    m_ownPrimitive = m_otherPrimitive;
    m_otherPrimitive = own;
    m_hit.FlipNormal();
    m_motion = Vec3{-m_motion.x, -m_motion.y, -m_motion.z};
    // Without a face, GetSurfaceNormal returns the flipped hit normal rather than turning a face
    // normal by the new other actor's frame.
    m_face = nullptr;
    m_vertex = -1;
    m_edge = -1;
    m_start = newStart;
    m_surface = 0;
    DeriveSurfaceFromOther();
}
