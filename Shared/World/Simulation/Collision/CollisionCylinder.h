#pragma once
// An upright (y) cylinder: diameters along x and z, height along y. It
// takes part in containment and distance, never in sweeps.
#include "Shared/World/Simulation/Collision/CollisionPrimitive.h"

class CollisionCylinder : public CollisionPrimitive {
public:
    CollisionCylinder();

    void ComputeBoundingRadius() override;
    // Always false.
    bool SweepTest(ContactRecord& out, const Vec3& start, const Vec3& motion, float radius) override;
    // 0 when the two diameters differ.
    float SignedDistance(const Vec3& p) override;
    bool ContainsPoint(const Vec3& p) override;
    // Always false.
    bool IsWithinDistance(const Vec3& p, float distance) override;
    // Always false.
    bool ClosestPointWithin(Vec3& out, const Vec3& p, float distance) override;
    void DrawDebug(uint32_t colour) override;

    // Diameter along x, height along y, diameter along z.
    Vec3 m_size{0.0f, 0.0f, 0.0f};
};
