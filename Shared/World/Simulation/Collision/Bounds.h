#pragma once
// An axis-aligned box {min, max}: the cubes of the static geometry's octree
// and the boxes that cover a moving sphere.
#include "Engine/Core/Math/Vec3.h"
#include "Shared/World/Simulation/Collision/SweepSphere.h"

struct Bounds {
    // A sphere as one record.
    struct Sphere {
        Vec3 centre;
        float radius;
    };

    Vec3 min;
    Vec3 max;

    // Covers the sphere over its whole motion. Inline: every sweep of the
    // static geometry starts with it.
    static Bounds FromSweptSphere(const Vec3& centre, float radius, const Vec3& motion)
    {
        return Bounds{{Lower(centre.x, radius, motion.x), Lower(centre.y, radius, motion.y),
                       Lower(centre.z, radius, motion.z)},
                      {Upper(centre.x, radius, motion.x), Upper(centre.y, radius, motion.y),
                       Upper(centre.z, radius, motion.z)}};
    }
    static Bounds FromSweptSphereRecord(const Sphere& sphere, const Vec3& motion);
    static Bounds FromSweep(const SweepSphere& sweep)
    {
        return FromSweptSphere(sweep.start, sweep.radius, sweep.motion);
    }

    // Strict: min < other max and max > other min on every axis.
    bool Overlaps(const Bounds& o) const
    {
        return min.x < o.max.x && max.x > o.min.x && min.y < o.max.y && max.y > o.min.y && min.z < o.max.z &&
               max.z > o.min.z;
    }
    // Octant i of a cube (bit 0 upper x, bit 1 upper y, bit 2 upper z), its
    // half size taken from the x extent for all three axes.
    Bounds Octant(int i) const
    {
        float half = (max.x - min.x) * 0.5f;
        Vec3 low{min.x + ((i & 1) ? half : 0.0f), min.y + ((i & 2) ? half : 0.0f), min.z + ((i & 4) ? half : 0.0f)};
        return Bounds{low, {low.x + half, low.y + half, low.z + half}};
    }
    // Inclusive.
    bool Contains(const Vec3& p) const
    {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
    }
    Bounds Grown(float by) const
    {
        return Bounds{{min.x - by, min.y - by, min.z - by}, {max.x + by, max.y + by, max.z + by}};
    }

private:
    static float Lower(float centre, float radius, float motion)
    {
        return centre - radius + (motion < 0.0f ? motion : 0.0f);
    }
    static float Upper(float centre, float radius, float motion)
    {
        return centre + radius + (motion > 0.0f ? motion : 0.0f);
    }
};
