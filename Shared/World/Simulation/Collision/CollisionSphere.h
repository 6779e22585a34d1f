#pragma once
// A sphere, or an ellipsoid when its three radii differ.
#include "Shared/World/Simulation/Collision/CollisionPrimitive.h"

class CollisionSphere : public CollisionPrimitive {
public:
    CollisionSphere();

    // The largest radius; is-sphere when the three are equal.
    void ComputeBoundingRadius() override;
    // SetRadius.
    void SetBoundingRadius(float radius) override;
    bool SweepTest(ContactRecord& out, const Vec3& start, const Vec3& motion, float radius) override;
    // An ellipsoid answers 0 everywhere.
    float SignedDistance(const Vec3& p) override;
    bool ContainsPoint(const Vec3& p) override;
    bool IsWithinDistance(const Vec3& p, float distance) override;
    bool ClosestPointWithin(Vec3& out, const Vec3& p, float distance) override;
    void DrawDebug(uint32_t colour) override;

    // All three radii and the bounding radius.
    void SetRadius(float radius);
    void SetRadii(const Vec3& radii);

    int32_t m_isSphere = 1;
    Vec3 m_radii{1.0f, 1.0f, 1.0f};
};
