#pragma once
// The solid shape of one actor: its collision primitives, in insertion
// order (the index of a primitive is the one contact records carry), and
// one bounding radius around the actor's origin that encloses them all.
// The list owns its primitives.
#include <cstddef>
#include <cstdint>

#include "Engine/Core/Containers/PtrVector.h"
#include "Engine/Core/Math/Vec3.h"

class Actor;
class CollisionBox;
class CollisionCylinder;
class CollisionPrimitive;
class CollisionSphere;
class ContactRecord;

class CollisionShapeList {
public:
    CollisionShapeList() = default;
    ~CollisionShapeList();
    CollisionShapeList(const CollisionShapeList&) = delete;
    CollisionShapeList& operator=(const CollisionShapeList&) = delete;

    // Engine heap blocks; null when none is left.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* block);

    // Appends p and raises the bounding radius to cover it; returns p (null
    // is not added).
    CollisionPrimitive* Add(CollisionPrimitive* p);
    CollisionSphere* AddSphere(float radius);
    void AddSpheres(int32_t count, float radius);
    CollisionSphere* AddSphereAt(float radius, const Vec3& position);
    CollisionSphere* AddEllipsoid(const Vec3& radii);
    // Half extents size / 2.
    CollisionBox* AddBox(const Vec3& size);
    // Diameter x, height y, diameter z as given.
    CollisionCylinder* AddCylinderAt(const Vec3& size, const Vec3& position);
    CollisionCylinder* AddCylinder(const Vec3& size);
    // Takes entry i out (not deleted, the radius not recomputed); other
    // indices do nothing.
    void RemoveAt(int32_t index);
    // Deletes every primitive, the last first.
    void DeleteAll();
    // Over every primitive, enabled or not; 0 when empty.
    void RecomputeBoundingRadius();
    // The enabled primitive with the largest bounding radius (the earliest
    // on a tie); -1 when none is enabled.
    int32_t FindLargestPrimitive() const;
    // p in the actor's frame.
    bool ContainsPoint(const Vec3& p) const;
    // A sphere of the radius (in the actor's frame) moves from start by
    // motion (both in world space) against every enabled, solid primitive
    // without flag 0x02; the earliest hit, its point and normal in the
    // actor's frame, goes to c with its primitive index.
    bool SweepTest(ContactRecord& c, Actor* owner, const Vec3& start, const Vec3& motion, float radius);
    // The same against the enabled, solid primitives whose flags share a
    // bit with the low byte of mask (every one for a mask of 0).
    bool SweepTestMasked(ContactRecord& c, Actor* owner, const Vec3& start, const Vec3& motion, float radius,
                         uint32_t mask);

    int32_t Count() const { return int32_t(m_primitives.Count()); }
    bool IsEmpty() const { return m_primitives.IsEmpty(); }
    // Null out of range.
    CollisionPrimitive* Get(int32_t index) const
    {
        return index >= 0 && size_t(index) < m_primitives.Count() ? m_primitives[size_t(index)] : nullptr;
    }

    float m_boundingRadius = 0.0f;
    PtrVector<CollisionPrimitive> m_primitives;

private:
    // The start and motion in the owner's frame, worked out once a sweep.
    struct LocalSweep {
        bool ready = false;
        Vec3 start{0.0f, 0.0f, 0.0f};
        Vec3 motion{0.0f, 0.0f, 0.0f};
    };
    static bool Takes(const CollisionPrimitive* p, bool masked, uint32_t mask);
    static bool SweepPrimitive(ContactRecord& c, CollisionPrimitive* p, Actor* owner, const Vec3& start,
                               const Vec3& motion, float radius, LocalSweep& local);
    bool Sweep(ContactRecord& c, Actor* owner, const Vec3& start, const Vec3& motion, float radius, bool masked,
               uint32_t mask);
};
