#pragma once
// A box centred on its part's position, aligned with the actor's axes.
#include "Shared/World/Simulation/Collision/CollisionPrimitive.h"

class CollisionBox : public CollisionPrimitive {
public:
    CollisionBox();

    // Twice the half-diagonal: the full diagonal of the box.
    void ComputeBoundingRadius() override;
    bool SweepTest(ContactRecord& out, const Vec3& start, const Vec3& motion, float radius) override;
    float SignedDistance(const Vec3& p) override;
    bool ContainsPoint(const Vec3& p) override;
    bool IsWithinDistance(const Vec3& p, float distance) override;
    bool ClosestPointWithin(Vec3& out, const Vec3& p, float distance) override;
    void DrawDebug(uint32_t colour) override;

    // Half extents = size / 2.
    void SetSize(const Vec3& size);
    // The squared distance from the box to p, 0 inside.
    float DistanceSquared(const Vec3& p) const;

    Vec3 m_halfExtents{0.0f, 0.0f, 0.0f};
};
