// The static geometry reader over untrusted bytes: a geometry file's "COLL"
// form either loads with every vertex, face-list, leaf and child index
// inside its array and a tree that every query walks to its end, or is
// refused with a log line; a missing chunk ends in the chunk reader's fatal
// path. The loaded geometry keeps the file's tree, readable from the root,
// and answers sweeps, rays and distances through its walks' copies as the
// walk of that tree itself answers them, bit for bit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "Engine/Core/Data/Iff.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/Collision/StaticGeometry.h"
#include "Shared/World/Simulation/Collision/SweepSphere.h"
#include "fuzz/FuzzSupport.h"
#include "tools/StaticGeometryOctreeWalk.h"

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

void CheckTree(const StaticGeometry& g)
{
    CheckIndices(g);
    Require(Tools::StaticGeometryOctreeWalk::WalkTree(g).fault.empty());
}

// The same answer bit for bit: hit or not, fraction, point, normal, face,
// edge, vertex and surface.
void RequireSame(bool found, const ContactRecord& got, bool wanted, const ContactRecord& want)
{
    Require(found == wanted);
    if (!found)
        return;
    Require(std::memcmp(&got.m_hit, &want.m_hit, sizeof got.m_hit) == 0);
    Require(got.m_face == want.m_face && got.m_edge == want.m_edge && got.m_vertex == want.m_vertex);
    Require(got.m_surfaceType == want.m_surfaceType && got.m_surface == want.m_surface);
}

// A sweep, the ray along it and the distance from its start, each as the
// walk of the file's tree answers it.
void Compare(const StaticGeometry& g, const SweepSphere& s)
{
    namespace Walk = Tools::StaticGeometryOctreeWalk;
    ContactRecord got;
    ContactRecord want;
    bool found = g.SweepQuery(got, s);
    RequireSame(found, got, Walk::Sweep(g, s, want), want);
    ContactRecord gotRay;
    ContactRecord wantRay;
    found = g.RayQuery(gotRay, s.start, s.motion);
    RequireSame(found, gotRay, Walk::Ray(g, s.start, s.motion, wantRay), wantRay);
    float distance = g.SphereDistance(s.start);
    float walked = Walk::Distance(g, s.start);
    Require(std::memcmp(&distance, &walked, sizeof distance) == 0);
}

void Query(const StaticGeometry& g)
{
    const Bounds& cube = g.GetCube();
    Vec3 centre = (cube.min + cube.max) * 0.5f;
    Vec3 corners[3] = {cube.min, cube.max, centre};
    const Vec3 motions[3] = {{0, -1000, 0}, {700, 300, -500}, {0, 0, 0}};
    std::vector<SweepSphere> sweeps;
    for (const Vec3& start : corners) {
        for (const Vec3& motion : motions) {
            sweeps.push_back(SweepSphere{start, 1.0f, motion});
            sweeps.push_back(SweepSphere{start - motion * 0.5f, 50.0f, motion});
        }
    }
    // Onto the first faces from in front of them, short and long: these
    // touch.
    for (int32_t i = 0; i < g.GetFaceCount() && i < 4; ++i) {
        const StaticGeometryFace& face = g.GetFaces()[i];
        const Vec3 middle = (face.A() + face.B() + face.C()) * (1.0f / 3.0f);
        sweeps.push_back(SweepSphere{middle + face.normal * 2.0f, 0.5f, face.normal * -3.0f});
        sweeps.push_back(SweepSphere{middle + face.normal * 40.0f, 0.25f, face.normal * -80.0f});
    }
    for (const SweepSphere& s : sweeps)
        Compare(g, s);
    // Asked together, each as asked alone.
    std::vector<ContactRecord> together(sweeps.size());
    std::unique_ptr<bool[]> found(new bool[sweeps.size()]);
    g.SweepQueries(sweeps.data(), int32_t(sweeps.size()), together.data(), found.get());
    for (size_t i = 0; i < sweeps.size(); ++i) {
        ContactRecord alone;
        RequireSame(found[i], together[i], g.SweepQuery(alone, sweeps[i]), alone);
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
        Iff file;
        file.openMemory("fuzz", block.data(), block.size());
        if (file.seekForm("FILE", 0) && file.seekForm("COLL", 0)) {
            std::unique_ptr<StaticGeometry> geometry(StaticGeometry::LoadNew(file));
            if (geometry) {
                CheckTree(*geometry);
                Query(*geometry);
            }
        }
    } catch (const Platform::HeadlessExit&) {
        // A broken table or a missing chunk ends in the fatal path.
    }
    return 0;
}
