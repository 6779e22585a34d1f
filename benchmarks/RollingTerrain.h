#pragma once
// The rolling terrain of the collision benchmarks: 224 x 224 quads over
// 1000 x 1000 units (100,352 triangles, both of each quad facing up) in
// static geometry of at most 16 faces a leaf, with 4096 seeded sweeps from
// 2 to 15 above the ground, and the corners and triangles as plain arrays
// for other libraries.
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "Engine/Core/Data/Iff.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Memory/EngineHeap.h"
#include "Shared/World/Simulation/Collision/StaticGeometry.h"
#include "Shared/World/Simulation/Collision/SweepSphere.h"
#include "tools/StaticGeometryWriter.h"

namespace RollingTerrain {

constexpr int kCells = 224;
constexpr float kSize = 1000.0f;
constexpr int kSweeps = 4096;

inline float Height(float x, float z)
{
    return 20.0f * std::sin(x / 37.0f) * std::cos(z / 53.0f) + 5.0f * std::sin(x / 7.0f + z / 11.0f);
}

inline void DropLine(const char*) {}

// The bytes of the engine heap's blocks in use, headers included.
inline int64_t HeapBytesInUse()
{
    int64_t total = 0;
    EngineHeap::VisitBlocks(
        [](const EngineHeapBlock& block, void* context) {
            if (!block.free)
                *static_cast<int64_t*>(context) += int64_t(block.regionSize);
        },
        &total);
    return total;
}

struct Terrain {
    std::vector<uint8_t> bytes;
    std::unique_ptr<StaticGeometry> geometry;
    std::vector<SweepSphere> sweeps;
    std::vector<float> corners;
    std::vector<int> triangles;
    // What the loaded geometry holds of the heap: its blocks in use after
    // the load less those before (the file's bytes are the caller's).
    int64_t heldBytes = 0;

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
                corners.insert(corners.end(), {x, Height(x, z), z});
            }
        }
        auto at = [](int i, int k) { return uint32_t(i * (kCells + 1) + k); };
        for (int i = 0; i < kCells; ++i) {
            for (int k = 0; k < kCells; ++k) {
                // Both triangles face up.
                w.AddFace(at(i, k), at(i, k + 1), at(i + 1, k + 1));
                w.AddFace(at(i, k), at(i + 1, k + 1), at(i + 1, k));
                for (uint32_t v : {at(i, k), at(i, k + 1), at(i + 1, k + 1), at(i, k), at(i + 1, k + 1), at(i + 1, k)})
                    triangles.push_back(int(v));
            }
        }
        w.SetMaxLeafFaces(16);
        bytes = w.BuildFile();
        Iff file;
        file.openMemory("terrain", bytes.data(), bytes.size());
        file.seekForm("FILE");
        file.seekForm("COLL");
        const int64_t before = HeapBytesInUse();
        geometry.reset(StaticGeometry::LoadNew(file));
        heldBytes = HeapBytesInUse() - before;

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

} // namespace RollingTerrain
