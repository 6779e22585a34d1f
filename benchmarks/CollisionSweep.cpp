// Sweeps against static geometry of about 100,000 triangles (a rolling
// terrain of 224 x 224 quads over 1000 x 1000 units): a sphere of radius
// 0.5, and a box of 2 x 2 x 2 swept as the sphere of its bounding radius
// (the full diagonal, 3.46), which is how an actor's box part meets level
// geometry. Each is timed through the octree and by testing every face;
// sweeps per second are the items per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "Engine/Core/Data/Iff.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Shared/World/Simulation/Collision/CollisionBox.h"
#include "Shared/World/Simulation/Collision/CollisionStatistics.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/Collision/StaticGeometry.h"
#include "Shared/World/Simulation/Collision/SweepSphere.h"
#include "tools/StaticGeometryWriter.h"

namespace {

constexpr int kCells = 224;
constexpr float kSize = 1000.0f;
constexpr int kSweeps = 4096;

float Height(float x, float z)
{
    return 20.0f * std::sin(x / 37.0f) * std::cos(z / 53.0f) + 5.0f * std::sin(x / 7.0f + z / 11.0f);
}

void DropLine(const char*) {}

struct Terrain {
    std::vector<uint8_t> bytes;
    std::unique_ptr<StaticGeometry> geometry;
    std::vector<SweepSphere> sweeps;

    Terrain()
    {
        SetTextOutput(DropLine, nullptr);
        Tools::StaticGeometryWriter w;
        float step = kSize / kCells;
        for (int i = 0; i <= kCells; ++i) {
            for (int k = 0; k <= kCells; ++k) {
                float x = float(i) * step;
                float z = float(k) * step;
                w.AddVertex(x, Height(x, z), z);
            }
        }
        auto at = [](int i, int k) { return uint32_t(i * (kCells + 1) + k); };
        for (int i = 0; i < kCells; ++i) {
            for (int k = 0; k < kCells; ++k) {
                // Both triangles face up.
                w.AddFace(at(i, k), at(i, k + 1), at(i + 1, k + 1));
                w.AddFace(at(i, k), at(i + 1, k + 1), at(i + 1, k));
            }
        }
        w.SetMaxLeafFaces(16);
        bytes = w.BuildFile();
        Iff file;
        file.openMemory("terrain", bytes.data(), bytes.size());
        file.seekForm("FILE");
        file.seekForm("COLL");
        geometry.reset(StaticGeometry::LoadNew(file));

        std::mt19937 random(7);
        std::uniform_real_distribution<float> place(20.0f, kSize - 20.0f);
        std::uniform_real_distribution<float> above(2.0f, 15.0f);
        std::uniform_real_distribution<float> across(-10.0f, 10.0f);
        std::uniform_real_distribution<float> down(-20.0f, 2.0f);
        for (int i = 0; i < kSweeps; ++i) {
            float x = place(random);
            float z = place(random);
            sweeps.push_back(SweepSphere{{x, Height(x, z) + above(random), z}, 0.0f,
                                         {across(random), down(random), across(random)}});
        }
    }

    static Terrain& Get()
    {
        static Terrain terrain;
        return terrain;
    }
};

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
    for (auto _ : state) {
        const SweepSphere& s = terrain.sweeps[next++ % terrain.sweeps.size()];
        ContactRecord contact;
        benchmark::DoNotOptimize(terrain.geometry->RayQuery(contact, s.start, s.motion));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RayTree);

} // namespace
