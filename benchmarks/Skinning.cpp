// Skinning on the processor: 10,000 vertices, each weighted over three of
// 40 bones, their positions written into 32-byte vertex records as the
// dynamic mesh does every frame. Skinning/WholeMatrices is the dynamic
// mesh's own (the weighted sum of whole matrices, then one transform); the
// peer Skinning/PerWeight transforms the position by each bone and blends
// the three results. Items are vertices: ns a vertex = 1e9 / items per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Engine/Core/Math/Matrix.h"
#include "Shared/System/Meshes/SkinVertex.h"
#include "Shared/System/Win32DX8/Render/DynamicMesh.h"

namespace {

constexpr int32_t kVertices = 10000;
constexpr int32_t kBones = 40;

struct Scene {
    std::vector<SkinVertex> skin;
    std::vector<Matrix> bones;
    std::vector<uint8_t> vertices;

    Scene() : skin(kVertices), bones(kBones), vertices(size_t(kVertices) * DynamicMesh::kVertexStride)
    {
        for (int32_t b = 0; b < kBones; ++b) {
            bones[size_t(b)].SetIdentity();
            bones[size_t(b)].RotateY(0.05f * float(b));
            bones[size_t(b)].RotateX(0.03f * float(b));
            bones[size_t(b)].m[3][0] = 0.1f * float(b);
            bones[size_t(b)].m[3][1] = 0.2f * float(b % 7);
        }
        for (int32_t v = 0; v < kVertices; ++v) {
            SkinVertex& s = skin[size_t(v)];
            s.position = Vec3{std::sin(0.01f * float(v)), 0.001f * float(v), std::cos(0.013f * float(v))};
            s.weightCount = 3;
            s.weights[0] = 0.5f;
            s.weights[1] = 0.3f;
            s.weights[2] = 0.2f;
            for (int k = 0; k < 3; ++k)
                s.bones[k] = (v * 7 + k * 13) % kBones;
        }
    }
};

void PerWeight(const Scene& scene, uint8_t* out)
{
    for (int32_t v = 0; v < kVertices; ++v) {
        const SkinVertex& s = scene.skin[size_t(v)];
        Vec3 sum{0.0f, 0.0f, 0.0f};
        for (int k = 0; k < 3; ++k) {
            Vec3 p;
            scene.bones[size_t(s.bones[k])].TransformPoint(p, s.position);
            sum += p * s.weights[k];
        }
        float* at = reinterpret_cast<float*>(out + size_t(v) * DynamicMesh::kVertexStride);
        at[0] = sum.x;
        at[1] = sum.y;
        at[2] = sum.z;
    }
}

void Skinning_WholeMatrices(benchmark::State& state)
{
    Scene scene;
    // Both ways must agree before either is timed.
    std::vector<uint8_t> peer(scene.vertices.size());
    PerWeight(scene, peer.data());
    DynamicMesh::SkinPositions(scene.skin.data(), kVertices, scene.bones.data(), kBones, scene.vertices.data(),
                               DynamicMesh::kVertexStride);
    for (int32_t v = 0; v < kVertices; ++v)
        for (int c = 0; c < 3; ++c) {
            float a, b;
            std::memcpy(&a, &scene.vertices[size_t(v) * 32 + size_t(c) * 4], 4);
            std::memcpy(&b, &peer[size_t(v) * 32 + size_t(c) * 4], 4);
            if (std::fabs(a - b) > 1e-4f) {
                state.SkipWithError("the two skinnings disagree");
                return;
            }
        }
    for (auto _ : state) {
        DynamicMesh::SkinPositions(scene.skin.data(), kVertices, scene.bones.data(), kBones, scene.vertices.data(),
                                   DynamicMesh::kVertexStride);
        benchmark::DoNotOptimize(scene.vertices.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kVertices);
}
BENCHMARK(Skinning_WholeMatrices)->Name("Skinning/WholeMatrices");

void Skinning_PerWeight(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state) {
        PerWeight(scene, scene.vertices.data());
        benchmark::DoNotOptimize(scene.vertices.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kVertices);
}
BENCHMARK(Skinning_PerWeight)->Name("Skinning/PerWeight");

} // namespace
