// Sweeps against static geometry of about 100,000 triangles (a rolling
// terrain of 224 x 224 quads over 1000 x 1000 units): a sphere of radius
// 0.5, and a box of 2 x 2 x 2 swept as the sphere of its bounding radius
// (the full diagonal, 3.46), which is how an actor's box part meets level
// geometry. Each is timed through the octree and by testing every face;
// sweeps per second are the items per second. Where Bullet is installed,
// its BVH ray test and sphere convex cast run on the same triangles and
// the same sweeps (Bullet is linked into this benchmark alone).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Shared/World/Simulation/Collision/CollisionBox.h"
#include "Shared/World/Simulation/Collision/CollisionStatistics.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/Collision/StaticGeometry.h"
#include "Shared/World/Simulation/Collision/SweepSphere.h"
#include "benchmarks/RollingTerrain.h"

#ifdef KAVAN_HAVE_BULLET
#include <btBulletCollisionCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#endif

namespace {

using RollingTerrain::Terrain;

float BoxRadius()
{
    CollisionBox box;
    box.SetSize(Vec3{2, 2, 2});
    box.ComputeBoundingRadius();
    return box.m_boundingRadius;
}

bool EveryFace(const StaticGeometry& g, const SweepSphere& s, ContactRecord& best)
{
    bool found = false;
    ContactRecord c;
    for (int32_t i = 0; i < g.GetFaceCount(); ++i) {
        if (StaticGeometry::SweepSphereVsFace(g.GetFaces()[i], c, s)
            && (!found || c.m_hit.t < best.m_hit.t)) {
            best = c;
            found = true;
        }
    }
    return found;
}

void RunTree(benchmark::State& state, float radius)
{
    Terrain& terrain = Terrain::Get();
    size_t next = 0;
    int64_t hits = 0;
    CollisionStatistics::Reset();
    for (auto _ : state) {
        SweepSphere s = terrain.sweeps[next++ % terrain.sweeps.size()];
        s.radius = radius;
        ContactRecord contact;
        hits += terrain.geometry->SweepQuery(contact, s);
        benchmark::DoNotOptimize(contact);
    }
    const CollisionStatistics& counts = CollisionStatistics::Get();
    state.SetItemsProcessed(state.iterations());
    state.counters["hit_share"] = double(hits) / double(state.iterations());
    state.counters["faces"] = double(terrain.geometry->GetFaceCount());
    state.counters["face_tests"] = double(counts.faceSweeps) / double(counts.geometrySweeps);
    state.counters["nodes"] = double(counts.nodesVisited) / double(counts.geometrySweeps);
}

void RunEveryFace(benchmark::State& state, float radius)
{
    Terrain& terrain = Terrain::Get();
    size_t next = 0;
    int64_t hits = 0;
    for (auto _ : state) {
        SweepSphere s = terrain.sweeps[next++ % terrain.sweeps.size()];
        s.radius = radius;
        ContactRecord contact;
        hits += EveryFace(*terrain.geometry, s, contact);
        benchmark::DoNotOptimize(contact);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hit_share"] = double(hits) / double(state.iterations());
}

void BM_SphereSweepTree(benchmark::State& state)
{
    RunTree(state, 0.5f);
}
BENCHMARK(BM_SphereSweepTree);

void BM_SphereSweepEveryFace(benchmark::State& state)
{
    RunEveryFace(state, 0.5f);
}
BENCHMARK(BM_SphereSweepEveryFace)->Unit(benchmark::kMillisecond);

void BM_BoxSweepTree(benchmark::State& state)
{
    RunTree(state, BoxRadius());
}
BENCHMARK(BM_BoxSweepTree);

void BM_BoxSweepEveryFace(benchmark::State& state)
{
    RunEveryFace(state, BoxRadius());
}
BENCHMARK(BM_BoxSweepEveryFace)->Unit(benchmark::kMillisecond);

void BM_RayTree(benchmark::State& state)
{
    Terrain& terrain = Terrain::Get();
    size_t next = 0;
    int64_t hits = 0;
    CollisionStatistics::Reset();
    for (auto _ : state) {
        const SweepSphere& s = terrain.sweeps[next++ % terrain.sweeps.size()];
        ContactRecord contact;
        hits += terrain.geometry->RayQuery(contact, s.start, s.motion);
        benchmark::DoNotOptimize(contact);
    }
    const CollisionStatistics& counts = CollisionStatistics::Get();
    state.SetItemsProcessed(state.iterations());
    state.counters["hit_share"] = double(hits) / double(state.iterations());
    state.counters["face_tests"] = double(counts.faceRays) / double(counts.geometryRays);
    state.counters["nodes"] = double(counts.nodesVisited) / double(counts.geometryRays);
    // The file's own structure (vertices, faces, face list and octree), the
    // walks' copies of the tree, sweeps' and rays' together, and every byte
    // the geometry holds of the heap (the whole, which the goal counts).
    const StaticGeometry::Totals& totals = StaticGeometry::GetTotals();
    state.counters["structure_MB"] =
        double(totals.vertexBytes + totals.faceBytes + totals.faceListBytes + totals.nodeBytes) / 1e6;
    state.counters["walk_MB"] = double(totals.walkBytes) / 1e6;
    state.counters["held_MB"] = double(terrain.heldBytes) / 1e6;
    // Entries of the face list (a face is listed in several leaves) and
    // octree nodes, per face: what the entries and leaves cost.
    state.counters["entries_per_face"] =
        double(terrain.geometry->GetFaceListCount()) / double(terrain.geometry->GetFaceCount());
    state.counters["nodes_per_face"] =
        double(terrain.geometry->GetNodeCount()) / double(terrain.geometry->GetFaceCount());
}
BENCHMARK(BM_RayTree);

#ifdef KAVAN_HAVE_BULLET

// Bullet's allocations, counted while the shape is built: what its tree
// and mesh interface hold (a block's size is kept in front of it).
int64_t g_bulletBytes = 0;

void* CountedBulletAlloc(size_t size)
{
    auto* block = static_cast<uint64_t*>(std::malloc(size + 16));
    if (!block)
        return nullptr;
    block[0] = size;
    g_bulletBytes += int64_t(size);
    return block + 2;
}

void CountedBulletFree(void* memory)
{
    if (!memory)
        return;
    auto* block = static_cast<uint64_t*>(memory) - 2;
    g_bulletBytes -= int64_t(block[0]);
    std::free(block);
}

// The same triangles in Bullet's BVH mesh shape (one-sided like ours).
struct BulletTerrain {
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
    // What the shape and its mesh interface hold, and the mesh arrays it
    // reads in place (the corners and triangles).
    int64_t heldBytes = 0;
    int64_t meshArrayBytes = 0;

    BulletTerrain()
    {
        Terrain& t = Terrain::Get();
        btAlignedAllocSetCustom(CountedBulletAlloc, CountedBulletFree);
        const int64_t before = g_bulletBytes;
        mesh = std::make_unique<btTriangleIndexVertexArray>(int(t.triangles.size() / 3), t.triangles.data(),
                                                            int(3 * sizeof(int)), int(t.corners.size() / 3),
                                                            t.corners.data(), int(3 * sizeof(float)));
        shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
        heldBytes = g_bulletBytes - before;
        meshArrayBytes = int64_t(t.corners.size() * sizeof(float) + t.triangles.size() * sizeof(int));
    }

    static BulletTerrain& Get()
    {
        static BulletTerrain terrain;
        return terrain;
    }
};

btVector3 ToBullet(const Vec3& v)
{
    return btVector3(v.x, v.y, v.z);
}

struct BulletRayHit : btTriangleRaycastCallback {
    BulletRayHit(const btVector3& from, const btVector3& to)
        : btTriangleRaycastCallback(from, to, kF_FilterBackfaces)
    {
    }
    btScalar reportHit(const btVector3&, btScalar fraction, int, int) override
    {
        hit = true;
        return fraction;
    }
    bool hit = false;
};

struct BulletSweepHit : btTriangleConvexcastCallback {
    BulletSweepHit(const btConvexShape* shape, const btTransform& from, const btTransform& to)
        : btTriangleConvexcastCallback(shape, from, to, btTransform::getIdentity(), 0.0f)
    {
    }
    // Called only for hits earlier than the best so far; the cast keeps no
    // fraction of its own.
    btScalar reportHit(const btVector3&, const btVector3&, btScalar fraction, int, int) override
    {
        hit = true;
        m_hitFraction = fraction;
        return fraction;
    }
    bool hit = false;
};

// Closest-hit ray through the BVH; the share of rays whose hit or miss and
// fraction (within 0.01) agree with the octree's is a counter.
void BM_RayBullet(benchmark::State& state)
{
    Terrain& terrain = Terrain::Get();
    BulletTerrain& bullet = BulletTerrain::Get();
    size_t next = 0;
    for (auto _ : state) {
        const SweepSphere& s = terrain.sweeps[next++ % terrain.sweeps.size()];
        BulletRayHit hit(ToBullet(s.start), ToBullet(s.start + s.motion));
        bullet.shape->performRaycast(&hit, hit.m_from, hit.m_to);
        benchmark::DoNotOptimize(hit.m_hitFraction);
    }
    int same = 0;
    for (const SweepSphere& s : terrain.sweeps) {
        BulletRayHit hit(ToBullet(s.start), ToBullet(s.start + s.motion));
        bullet.shape->performRaycast(&hit, hit.m_from, hit.m_to);
        ContactRecord contact;
        bool ours = terrain.geometry->RayQuery(contact, s.start, s.motion);
        same += ours == hit.hit && (!ours || std::fabs(contact.m_hit.t - hit.m_hitFraction) < 0.01f);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["same_answers"] = double(same) / double(terrain.sweeps.size());
    // Bullet's whole: its allocations (tree and mesh interface) and the
    // mesh arrays it reads in place; beside it the ratio of ours.
    const double whole = double(bullet.heldBytes + bullet.meshArrayBytes);
    state.counters["bullet_held_MB"] = double(bullet.heldBytes) / 1e6;
    state.counters["bullet_whole_MB"] = whole / 1e6;
    state.counters["held_vs_whole"] = double(terrain.heldBytes) / whole;
}
BENCHMARK(BM_RayBullet);

// Closest-hit sphere of radius 0.5 cast through the BVH.
void BM_SphereSweepBullet(benchmark::State& state)
{
    Terrain& terrain = Terrain::Get();
    BulletTerrain& bullet = BulletTerrain::Get();
    btSphereShape sphere(0.5f);
    btVector3 low(-0.5f, -0.5f, -0.5f);
    btVector3 high(0.5f, 0.5f, 0.5f);
    auto cast = [&](const SweepSphere& s) {
        btTransform from(btQuaternion::getIdentity(), ToBullet(s.start));
        btTransform to(btQuaternion::getIdentity(), ToBullet(s.start + s.motion));
        BulletSweepHit hit(&sphere, from, to);
        bullet.shape->performConvexcast(&hit, from.getOrigin(), to.getOrigin(), low, high);
        return hit;
    };
    size_t next = 0;
    int64_t hits = 0;
    for (auto _ : state) {
        BulletSweepHit hit = cast(terrain.sweeps[next++ % terrain.sweeps.size()]);
        hits += hit.hit;
        benchmark::DoNotOptimize(hit.m_hitFraction);
    }
    // Bullet's cast advances in steps that stop short of the touch: the
    // fractions are compared within 0.05 as well as within 0.01.
    int same = 0;
    int close = 0;
    int near = 0;
    for (SweepSphere s : terrain.sweeps) {
        BulletSweepHit hit = cast(s);
        s.radius = 0.5f;
        ContactRecord contact;
        bool ours = terrain.geometry->SweepQuery(contact, s);
        same += ours == hit.hit;
        near += ours == hit.hit && (!ours || std::fabs(contact.m_hit.t - hit.m_hitFraction) < 0.05f);
        close += ours == hit.hit && (!ours || std::fabs(contact.m_hit.t - hit.m_hitFraction) < 0.01f);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hit_share"] = double(hits) / double(state.iterations());
    state.counters["same_hits"] = double(same) / double(terrain.sweeps.size());
    state.counters["same_answers"] = double(near) / double(terrain.sweeps.size());
    state.counters["same_within_0.01"] = double(close) / double(terrain.sweeps.size());
}
BENCHMARK(BM_SphereSweepBullet);

#endif

} // namespace
