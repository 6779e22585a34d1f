#pragma once
// A static geometry's queries answered by walking the file's octree itself,
// as it lies in the geometry: nodes in octant order, a leaf's faces in the
// face list's order, every face through the geometry's own face tests. The
// answers the geometry's faster walks must give, bit for bit, for the tests
// and the fuzz target. Header only: the tools library does not link the world.
#include <cmath>
#include <cstdint>

#include "Shared/World/Simulation/Collision/Bounds.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/Collision/StaticGeometry.h"
#include "Shared/World/Simulation/Collision/SweepSphere.h"

namespace Tools::StaticGeometryOctreeWalk {

inline void SweepNode(const StaticGeometryNode* node, ContactRecord& out, const SweepSphere& s, const Bounds& box,
                      float& best, bool& found)
{
    if (!node->bounds.Overlaps(box) || !StaticGeometry::SegmentHitsGrownBox(s, node->bounds))
        return;
    if (node->childCount == 0) {
        for (int32_t i = 0; i < node->faceCount; ++i) {
            ContactRecord contact;
            if (!StaticGeometry::SweepSphereVsFace(*node->faces[i], contact, s) || !(contact.m_hit.t < best))
                continue;
            out = contact;
            best = contact.m_hit.t;
            found = true;
            if (best <= 0.0f)
                return;
        }
        return;
    }
    for (const StaticGeometryNode* child : node->children) {
        if (child)
            SweepNode(child, out, s, box, best, found);
        if (best <= 0.0f)
            return;
    }
}

inline void RayNode(const StaticGeometryNode* node, ContactRecord& out, const Vec3& start, const Vec3& motion,
                    float& best, bool& found)
{
    if (!StaticGeometry::RayHitsGrownBox(start, motion, node->bounds))
        return;
    for (int32_t i = 0; i < node->faceCount && node->childCount == 0; ++i) {
        ContactRecord contact;
        if (StaticGeometry::RayVsFace(*node->faces[i], contact, start, motion) && contact.m_hit.t < best) {
            out = contact;
            best = contact.m_hit.t;
            found = true;
        }
    }
    for (const StaticGeometryNode* child : node->children) {
        if (child)
            RayNode(child, out, start, motion, best, found);
    }
}

inline float DistanceNode(const StaticGeometryNode* node, const Vec3& p, float limit)
{
    float reach = std::fabs(limit);
    const Bounds& b = node->bounds;
    if (b.min.x - p.x >= reach || p.x - b.max.x >= reach || b.min.z - p.z >= reach || p.z - b.max.z >= reach ||
        b.min.y - p.y >= reach || p.y - b.max.y >= reach)
        return limit;
    float best = limit;
    if (node->childCount > 0) {
        for (const StaticGeometryNode* child : node->children)
            if (child)
                best = DistanceNode(child, p, best);
        return best;
    }
    for (int32_t i = 0; i < node->faceCount; ++i)
        StaticGeometry::NearerFace(*node->faces[i], p, best, reach);
    return best;
}

// As SweepQuery answers: the earliest touch, its surface resolved.
inline bool Sweep(const StaticGeometry& g, const SweepSphere& s, ContactRecord& out)
{
    float best = 100000.0f;
    bool found = false;
    if (g.GetRoot())
        SweepNode(g.GetRoot(), out, s, Bounds::FromSweep(s), best, found);
    if (found)
        g.ResolveFaceMaterial(out);
    return found;
}

// As RayQuery answers.
inline bool Ray(const StaticGeometry& g, const Vec3& start, const Vec3& motion, ContactRecord& out)
{
    float best = 1e30f;
    bool found = false;
    if (g.GetRoot())
        RayNode(g.GetRoot(), out, start, motion, best, found);
    if (found)
        g.ResolveFaceMaterial(out);
    return found;
}

// As SphereDistance answers.
inline float Distance(const StaticGeometry& g, const Vec3& p)
{
    return g.GetRoot() ? DistanceNode(g.GetRoot(), p, 1e30f) : 1e30f;
}

} // namespace Tools::StaticGeometryOctreeWalk
