/*
 * Owns an actor's primitives and answers sweeps and point tests over all of them. Adding a
 * primitive grows one enclosing radius; removal leaves that radius as it was until it is
 * recomputed. Both public sweeps end in Sweep, which filters with Takes, has SweepPrimitive carry
 * the world motion into each primitive's frame and bring the hit back into the actor's, and keeps
 * the earliest hit. A contact record names its primitive by index, so removing an entry changes
 * what later indices mean.
 */
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"

#include "Engine/Core/Math/Matrix.h"
#include "Engine/Core/Memory/EngineAllocator.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Simulation/Collision/CollisionBox.h"
#include "Shared/World/Simulation/Collision/CollisionCylinder.h"
#include "Shared/World/Simulation/Collision/CollisionSphere.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/Collision/SweepTests.h"

namespace {

// The farthest a primitive can extend from the actor's origin when placed by its position: a
// centre at (3, 0, 4) with bounding radius 2 reaches 5 + 2 = 7.
float Reach(const CollisionPrimitive* p)
{
    return p->m_part.position.Length() + p->m_boundingRadius;
}

} // namespace

CollisionShapeList::~CollisionShapeList()
{
    DeleteAll();
}

void* CollisionShapeList::operator new(size_t size) noexcept
{
    return EngineAlloc(size);
}

void CollisionShapeList::operator delete(void* block)
{
    EngineFree(block);
}

CollisionPrimitive* CollisionShapeList::Add(CollisionPrimitive* p)
{
    if (!p)
        return nullptr;
    m_primitives.PushBack(p);
    // Read once, at this moment, so the primitive's position and bounding radius must be final
    // before it is added. Later changes need RecomputeBoundingRadius.
    float reach = Reach(p);
    if (reach > m_boundingRadius)
        m_boundingRadius = reach;
    return p;
}

CollisionSphere* CollisionShapeList::AddSphere(float radius)
{
    return AddSphereAt(radius, Vec3{0.0f, 0.0f, 0.0f});
}

void CollisionShapeList::AddSpheres(int32_t count, float radius)
{
    if (count <= 0)
        return;
    // Reserves room for the whole batch up front. A sphere that can't be allocated is skipped, so
    // fewer than count may be added.
    m_primitives.Reserve(m_primitives.Count() + size_t(count));
    for (int32_t i = 0; i < count; ++i)
        AddSphere(radius);
}

CollisionSphere* CollisionShapeList::AddSphereAt(float radius, const Vec3& position)
{
    CollisionSphere* sphere = new CollisionSphere();
    if (!sphere)
        return nullptr;
    sphere->SetRadius(radius);
    sphere->m_part.position = position;
    Add(sphere);
    return sphere;
}

CollisionSphere* CollisionShapeList::AddEllipsoid(const Vec3& radii)
{
    CollisionSphere* sphere = new CollisionSphere();
    if (!sphere)
        return nullptr;
    sphere->SetRadii(radii);
    Add(sphere);
    return sphere;
}

CollisionBox* CollisionShapeList::AddBox(const Vec3& size)
{
    CollisionBox* box = new CollisionBox();
    if (!box)
        return nullptr;
    box->SetSize(size);
    // Must come before Add, which reads the bounding radius to grow the list's own.
    box->ComputeBoundingRadius();
    Add(box);
    return box;
}

CollisionCylinder* CollisionShapeList::AddCylinderAt(const Vec3& size, const Vec3& position)
{
    CollisionCylinder* cylinder = new CollisionCylinder();
    if (!cylinder)
        return nullptr;
    // A plain field write that leaves the bounding radius stale, hence the recompute before Add.
    cylinder->m_size = size;
    cylinder->ComputeBoundingRadius();
    cylinder->m_part.position = position;
    Add(cylinder);
    return cylinder;
}

CollisionCylinder* CollisionShapeList::AddCylinder(const Vec3& size)
{
    return AddCylinderAt(size, Vec3{0.0f, 0.0f, 0.0f});
}

// Ownership of the primitive passes to the caller, who must have fetched the pointer beforehand.
// The entries after it move down by one index.
void CollisionShapeList::RemoveAt(int32_t index)
{
    if (index >= 0 && size_t(index) < m_primitives.Count())
        m_primitives.Erase(size_t(index), 1);
}

void CollisionShapeList::DeleteAll()
{
    for (size_t i = m_primitives.Count(); i-- > 0;) {
        CollisionPrimitive* p = m_primitives[i];
        // The entry leaves the list before its primitive is destroyed, so the list never holds a
        // dangling pointer. Going from the end means no other entry has to shift.
        m_primitives.Erase(i, 1);
        delete p;
    }
}

void CollisionShapeList::RecomputeBoundingRadius()
{
    float radius = 0.0f;
    for (size_t i = 0; i < m_primitives.Count(); ++i) {
        float reach = Reach(m_primitives[i]);
        if (reach > radius)
            radius = reach;
    }
    m_boundingRadius = radius;
}

int32_t CollisionShapeList::FindLargestPrimitive() const
{
    int32_t best = -1;
    for (size_t i = 0; i < m_primitives.Count(); ++i) {
        const CollisionPrimitive* p = m_primitives[i];
        // The best < 0 test comes first so that m_primitives is not indexed with -1. The strict
        // comparison keeps the earlier entry: radii 2, 5, 5 give index 1.
        if (p->m_enabled && (best < 0 || p->m_boundingRadius > m_primitives[size_t(best)]->m_boundingRadius))
            best = int32_t(i);
    }
    return best;
}

bool CollisionShapeList::ContainsPoint(const Vec3& p) const
{
    for (size_t i = 0; i < m_primitives.Count(); ++i) {
        CollisionPrimitive* primitive = m_primitives[i];
        // Primitives work around their own centre, so the point is shifted by the primitive's
        // position first.
        if (primitive->m_enabled && primitive->ContainsPoint(p - primitive->m_part.position))
            return true;
    }
    return false;
}

bool CollisionShapeList::SweepTest(ContactRecord& c, Actor* owner, const Vec3& start, const Vec3& motion,
                                   float radius)
{
    return Sweep(c, owner, start, motion, radius, false, 0);
}

bool CollisionShapeList::SweepTestMasked(ContactRecord& c, Actor* owner, const Vec3& start, const Vec3& motion,
                                         float radius, uint32_t mask)
{
    return Sweep(c, owner, start, motion, radius, true, mask);
}

// One primitive's test into c; the world start and motion are carried into
// the owner's frame on the first primitive that needs them.
bool CollisionShapeList::SweepPrimitive(ContactRecord& c, CollisionPrimitive* p, Actor* owner, const Vec3& start,
                                        const Vec3& motion, float radius, LocalSweep& local)
{
    // A negative value means the primitive sits at its position in the actor's frame; otherwise it
    // is centred on the hot point and its position is not applied.
    int16_t bone = p->m_part.resolvedBone;
    if (bone < 0) {
        if (!local.ready) {
            // Done once and shared through local by the rest of the sweep. The matrix takes world
            // coordinates into the owner's frame.
            owner->UpdateWorldTransformIfDirty().TransformPointAndVector(local.start, start, local.motion, motion);
            local.ready = true;
        }
        if (!p->SweepTest(c, local.start - p->m_part.position, local.motion, radius))
            return false;
        // The primitive answers around its centre; the contact point
        // belongs in the actor's frame.
        c.GetPoint() += p->m_part.position;
        return true;
    }
    Matrix hotPoint;
    // This matrix takes hot point coordinates to world space; its inverse brings the sweep into
    // the hot point's frame.
    owner->GetHotPointMatrix(bone, hotPoint);
    Matrix inverse = hotPoint;
    inverse.InvertAffine();  // a singular matrix is used as it stands
    Vec3 boneStart;
    Vec3 boneMotion;
    inverse.TransformPointAndVector(boneStart, start, boneMotion, motion);
    if (!p->SweepTest(c, boneStart, boneMotion, radius))
        return false;
    const Matrix& toLocal = owner->UpdateWorldTransformIfDirty();
    Vec3 n;
    // The normal goes from the hot point's frame to world space and then to the actor's frame. It
    // is normalized afterwards because either matrix may change its length. The point takes the
    // same two steps, while the hit's t is left as it is.
    hotPoint.TransformVector(n, c.GetNormal());
    toLocal.TransformVector(c.GetNormal(), n);
    NormalizeChecked(c.GetNormal());
    Vec3 point;
    hotPoint.TransformPoint(point, c.GetPoint());
    toLocal.TransformPoint(c.GetPoint(), point);
    return true;
}

bool CollisionShapeList::Takes(const CollisionPrimitive* p, bool masked, uint32_t mask)
{
    if (!p->m_enabled || !p->m_solid)
        return false;
    // A mask of 0 takes everything, but a nonzero mask with an empty low byte, such as 0x100,
    // takes nothing. Flags of 0x0A are refused by the unmasked sweep and accepted by mask 0x08.
    return masked ? (mask == 0 || (p->m_part.flags & (mask & 0xFF)) != 0)
                  : (p->m_part.flags & CollisionPart::kFlagShorthandPlayers) == 0;
}

// The first hit is tested straight into c and stays there unless a later
// primitive hits strictly earlier. The later ones are tested on a copy of
// c, so each test starts from the record the one before it left, as when
// every test wrote into c and the best was copied back at the end.
bool CollisionShapeList::Sweep(ContactRecord& c, Actor* owner, const Vec3& start, const Vec3& motion, float radius,
                               bool masked, uint32_t mask)
{
    if (m_primitives.IsEmpty() || !owner)
        return false;
    LocalSweep local;
    size_t count = m_primitives.Count();
    size_t i = 0;
    for (; i < count; ++i) {
        CollisionPrimitive* p = m_primitives[i];
        if (Takes(p, masked, mask) && SweepPrimitive(c, p, owner, start, motion, radius, local))
            break;
    }
    // Nothing was hit, yet c may have been written: a sphere fills the record before it rejects a
    // motion leading away. Its contents count only when the result is true.
    if (i == count)
        return false;
    int32_t bestIndex = int32_t(i);
    if (i + 1 < count) {
        ContactRecord trial = c;
        for (++i; i < count; ++i) {
            CollisionPrimitive* p = m_primitives[i];
            // The strict comparison keeps the earlier entry on a tie: hits at t 0.6, 0.3 and 0.3
            // in entries 0, 1 and 2 leave index 1. The trial's t is looked at only after a
            // reported hit, since a miss may have changed the record.
            if (Takes(p, masked, mask) && SweepPrimitive(trial, p, owner, start, motion, radius, local) &&
                trial.m_hit.t < c.m_hit.t) {
                c = trial;
                bestIndex = int32_t(i);
            }
        }
    }
    // Set last, because taking a better trial overwrites the whole record.
    c.m_otherPrimitive = bestIndex;
    return true;
}
