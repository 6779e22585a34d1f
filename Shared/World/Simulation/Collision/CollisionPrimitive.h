#pragma once
// One solid piece of an actor's collision shape: a sphere or ellipsoid, an
// oriented box, an upright cylinder, or the static geometry of the actor's
// mesh. Every operation works in the primitive's own frame: points and
// motions are relative to its centre (or to its hot point).
#include <cstddef>
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"
#include "Shared/World/Simulation/Collision/CollisionPart.h"

class ContactRecord;

class CollisionPrimitive {
public:
    explicit CollisionPrimitive(uint8_t type);
    virtual ~CollisionPrimitive();
    CollisionPrimitive(const CollisionPrimitive&) = delete;
    CollisionPrimitive& operator=(const CollisionPrimitive&) = delete;

    // Engine heap blocks; null when none is left.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* block);

    // Recomputes the bounding radius from the shape.
    virtual void ComputeBoundingRadius() = 0;
    virtual void SetBoundingRadius(float radius);
    // A sphere of the radius moves from start by motion; true and out
    // filled when it touches the primitive.
    virtual bool SweepTest(ContactRecord& out, const Vec3& start, const Vec3& motion, float radius) = 0;
    // Distance from p to the surface, negative inside.
    virtual float SignedDistance(const Vec3& p) = 0;
    virtual bool ContainsPoint(const Vec3& p);
    virtual bool IsWithinDistance(const Vec3& p, float distance);
    virtual bool ClosestPointWithin(Vec3& out, const Vec3& p, float distance) = 0;
    // The outline through the installed debug line batch.
    virtual void DrawDebug(uint32_t colour) = 0;

    // The part it was made from; its position is the primitive's centre in
    // the actor's frame.
    CollisionPart m_part;
    float m_boundingRadius = 0.0f;
    // Game code clears these to switch the primitive off; sweeps consider
    // it only while both are set.
    uint8_t m_enabled = 1;
    uint8_t m_solid = 1;
};
