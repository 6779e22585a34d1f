#pragma once
// The primitive over the static geometry of an actor's mesh. It does not
// own the geometry, which may be absent until the actor attaches one.
#include "Shared/World/Simulation/Collision/CollisionPrimitive.h"

class StaticGeometry;

class CollisionStaticGeometry : public CollisionPrimitive {
public:
    explicit CollisionStaticGeometry(const StaticGeometry* geometry);

    // The geometry's bounding radius; 0 without one.
    void ComputeBoundingRadius() override;
    // A radius of 0 asks the ray query, any other the sweep query.
    bool SweepTest(ContactRecord& out, const Vec3& start, const Vec3& motion, float radius) override;
    // The distance to the nearest face; 1e30 without a geometry.
    float SignedDistance(const Vec3& p) override;
    bool IsWithinDistance(const Vec3& p, float distance) override;
    // True (out = p) when the nearest face is nearer than the distance and
    // at most 1 away.
    bool ClosestPointWithin(Vec3& out, const Vec3& p, float distance) override;
    // Draws nothing.
    void DrawDebug(uint32_t colour) override;

    void SetGeometry(const StaticGeometry* geometry) { m_geometry = geometry; }
    const StaticGeometry* GetGeometry() const { return m_geometry; }

private:
    const StaticGeometry* m_geometry;
};
