#pragma once
// The file's octree as a static geometry holds it, walked from the root:
// the tree checked, and the queries answered by that walk itself (nodes in
// octant order, a leaf's faces in the face list's order, every face through
// the geometry's own face tests). The answers the geometry's faster walks
// must give, bit for bit, for the tests and the fuzz target. Header only:
// the tools library does not link the world.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "Shared/World/Simulation/Collision/Bounds.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/Collision/StaticGeometry.h"
#include "Shared/World/Simulation/Collision/SweepSphere.h"

namespace Tools::StaticGeometryOctreeWalk {

// What a walk of the file's tree from the root met: its nodes and the
// entries of the face list its leaves hold, and the first thing out of
// place (empty for none).
struct TreeWalk {
    int32_t nodes = 0;
    int64_t entries = 0;
    std::string fault;
};

// Node 0 the root with the cube; every child a node of the array, not the
// root, with its parent's octant for its cube, its parent's child count
// the children it has; every leaf's faces a slice of the face list.
inline void WalkNode(const StaticGeometry& g, const StaticGeometryNode* node, TreeWalk& walk)
{
    ++walk.nodes;
    if (node->childCount == 0) {
        if (node->faceCount < 0 || (node->faceCount > 0 && (node->faces < g.GetFaceList() ||
                                                            node->faces + node->faceCount >
                                                                g.GetFaceList() + g.GetFaceListCount())))
            walk.fault = "a leaf's faces outside the face list";
        walk.entries += node->faceCount;
        return;
    }
    int32_t children = 0;
    for (int octant = 0; octant < 8 && walk.fault.empty(); ++octant) {
        const StaticGeometryNode* child = node->children[octant];
        if (!child)
            continue;
        ++children;
        const Bounds cube = node->bounds.Octant(octant);
        if (child <= g.GetNodes() || child >= g.GetNodes() + g.GetNodeCount())
            walk.fault = "a child outside the nodes";
        else if (std::memcmp(&child->bounds, &cube, sizeof cube) != 0)
            walk.fault = "a child's cube not its parent's octant";
        else
            WalkNode(g, child, walk);
    }
    if (walk.fault.empty() && children != node->childCount)
        walk.fault = "a child count not the children's";
}

inline TreeWalk WalkTree(const StaticGeometry& g)
{
    TreeWalk walk;
    if (g.GetNodeCount() == 0) {
        if (g.GetRoot())
            walk.fault = "a root without nodes";
        return walk;
    }
    if (!g.GetNodes() || g.GetRoot() != g.GetNodes() || !g.GetFaceList())
        walk.fault = "no nodes, root or face list";
    else if (std::memcmp(&g.GetRoot()->bounds, &g.GetCube(), sizeof(Bounds)) != 0)
        walk.fault = "a root cube not the file's";
    else
        WalkNode(g, g.GetRoot(), walk);
    return walk;
}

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
