// The static geometry reader over untrusted bytes: a geometry file's "COLL"
// form either loads with every vertex, face-list, leaf and child index
// inside its array and a tree that every query walks to its end, or is
// refused with a log line; a missing chunk ends in the chunk reader's fatal
// path. The loaded tree then answers sweeps, rays and distances.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Engine/Core/Data/Iff.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/Collision/StaticGeometry.h"
#include "Shared/World/Simulation/Collision/SweepSphere.h"
#include "fuzz/FuzzSupport.h"

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

// Every pointer of the loaded geometry lies inside its own arrays.
void CheckIndices(const StaticGeometry& g)
{
    const Vec3* vertices = g.GetVertices();
    for (int32_t i = 0; i < g.GetFaceCount(); ++i) {
        for (const Vec3* v : g.GetFaces()[i].vertices)
            Require(v >= vertices && v < vertices + g.GetVertexCount());
    }
    for (int32_t i = 0; i < g.GetFaceListCount(); ++i) {
        const StaticGeometryFace* f = g.GetFaceList()[i];
        Require(f >= g.GetFaces() && f < g.GetFaces() + g.GetFaceCount());
    }
    StaticGeometryFace* const* list = g.GetFaceList();
    for (int32_t i = 0; i < g.GetNodeCount(); ++i) {
        const StaticGeometryNode& n = g.GetNodes()[i];
        if (n.childCount == 0) {
            Require(n.faceCount == 0
                || (n.faces >= list && n.faces + n.faceCount <= list + g.GetFaceListCount()));
            continue;
        }
        for (const StaticGeometryNode* child : n.children)
            Require(!child || (child > g.GetNodes() && child < g.GetNodes() + g.GetNodeCount()));
    }
}

void Query(const StaticGeometry& g)
{
    const Bounds& cube = g.GetCube();
    Vec3 centre = (cube.min + cube.max) * 0.5f;
    Vec3 corners[3] = {cube.min, cube.max, centre};
    const Vec3 motions[3] = {{0, -1000, 0}, {700, 300, -500}, {0, 0, 0}};
    for (const Vec3& start : corners) {
        for (const Vec3& motion : motions) {
            ContactRecord contact;
            g.SweepQuery(contact, SweepSphere{start, 1.0f, motion});
            g.SweepQuery(contact, SweepSphere{start - motion * 0.5f, 50.0f, motion});
            g.RayQuery(contact, start, motion);
        }
        volatile float distance = g.SphereDistance(start);
        (void)distance;
    }
    g.BoundingRadius();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Platform::UseHeadless();
    Fuzz::QuietLog();
    // A copy of exactly `size` bytes, so that reading past it is caught.
    std::vector<uint8_t> block(data, data + size);
    try {
        // Once with the file's tree kept, so that its indices can be checked,
        // and once as the game loads it: the tree freed, the walks alone.
        for (bool keep : {true, false}) {
            StaticGeometry::KeepFileTree(keep);
            Iff file;
            file.openMemory("fuzz", block.data(), block.size());
            if (file.seekForm("FILE", 0) && file.seekForm("COLL", 0)) {
                std::unique_ptr<StaticGeometry> geometry(StaticGeometry::LoadNew(file));
                if (geometry) {
                    if (keep)
                        CheckIndices(*geometry);
                    Query(*geometry);
                }
            }
        }
    } catch (const Platform::HeadlessExit&) {
        // A broken table or a missing chunk ends in the fatal path.
    }
    return 0;
}
