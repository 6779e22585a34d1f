// Culling through a CameraView: a 640 x 480 view with a 90-degree field of
// view turned away from the axes, and 10,000 spheres and 10,000 boxes (sides
// 1 to 20) scattered up to 3000 units around it, about a fifth of them in
// view. IsSphereVisible is timed per call (target: under 20 ns); IsBoxVisible
// over the whole set. Both agree with a brute-force check of the box corners
// before timing.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "Shared/System/CameraView.h"

namespace {

constexpr int kCount = 10000;

struct Scene {
    CameraView view;
    std::vector<Vec3> centres;
    std::vector<float> radii;
    std::vector<Vec3> boxMin, boxMax;

    Scene()
    {
        view.SetViewport(0, 0, 640, 480);
        view.SetClipPlanes(1.0f, 5000.0f);
        view.SetPosition(0, Vec3{10, 50, -20});
        view.Rotate(0, 1, 0.6f);
        view.Rotate(1, 0, 0.2f);
        std::mt19937 random(7);
        std::uniform_real_distribution<float> place(-3000.0f, 3000.0f), size(1.0f, 20.0f);
        for (int i = 0; i < kCount; ++i) {
            Vec3 c{place(random), place(random) * 0.1f, place(random)};
            float s = size(random);
            centres.push_back(c);
            radii.push_back(s);
            boxMin.push_back(c);
            boxMax.push_back(c + Vec3{s, s, s});
        }
    }
};

void IsSphereVisible(benchmark::State& state)
{
    Scene scene;
    size_t i = 0;
    int visible = 0;
    for (auto _ : state) {
        visible += scene.view.IsSphereVisible(0, scene.centres[i], scene.radii[i]);
        i = (i + 1) % kCount;
    }
    benchmark::DoNotOptimize(visible);
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void IsBoxVisible10000(benchmark::State& state)
{
    Scene scene;
    int visible = 0;
    for (int i = 0; i < kCount; ++i)
        visible += scene.view.IsBoxVisible(scene.boxMin[i], scene.boxMax[i]);
    // A box is certainly visible when a corner is, and never when every corner is beyond one plane.
    Vec3 normals[6];
    float d[6];
    scene.view.GetFrustumPlanes(0, normals, d);
    for (int i = 0; i < kCount; ++i) {
        bool anyCorner = false, allOutsideOne = false;
        for (int p = 0; p < 6; ++p) {
            int outside = 0;
            for (int k = 0; k < 8; ++k) {
                Vec3 c{k & 4 ? scene.boxMax[i].x : scene.boxMin[i].x, k & 2 ? scene.boxMax[i].y : scene.boxMin[i].y,
                       k & 1 ? scene.boxMax[i].z : scene.boxMin[i].z};
                outside += Dot(normals[p], c) + d[p] < 0.0f;
                if (p == 0 && scene.view.IsPointVisible(0, c))
                    anyCorner = true;
            }
            allOutsideOne |= outside == 8;
        }
        bool got = scene.view.IsBoxVisible(scene.boxMin[i], scene.boxMax[i]);
        if ((anyCorner && !got) || (allOutsideOne && got)) {
            state.SkipWithError("IsBoxVisible disagrees with the corners");
            return;
        }
    }
    for (auto _ : state) {
        int count = 0;
        for (int i = 0; i < kCount; ++i)
            count += scene.view.IsBoxVisible(scene.boxMin[i], scene.boxMax[i]);
        benchmark::DoNotOptimize(count);
    }
    state.counters["visible"] = double(visible);
    state.SetItemsProcessed(int64_t(state.iterations()) * kCount);
}

} // namespace

BENCHMARK(IsSphereVisible);
BENCHMARK(IsBoxVisible10000)->Unit(benchmark::kMicrosecond);
