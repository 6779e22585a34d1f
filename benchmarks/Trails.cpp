// Swoosh trails through their manager: 200 tube trails of four vertices
// sampled at 30 a second, each following its own moving point, with
// segments living half a second under the game's budget of 1,000 samples.
// An iteration is one frame at 60 a second: the manager's update (sampling,
// ageing, fading) and its render (the items of every segment of every trail,
// counted by a renderer that draws nothing). Items are trails.
// - Frame/0: straight sampling; Frame/1: the same trails on Hermite splines.
// - FollowPoints: the same 200 points moved and copied into a ring of 16
//   samples each, the least any trail can do a frame: the peer.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Engine/Core/Math/Matrix.h"
#include "Engine/Core/Math/Vec3.h"
#include "Shared/Particle/Runtime/ParticleRenderer.h"
#include "Shared/Particle/Swoosh/SwooshDefinition.h"
#include "Shared/Particle/Swoosh/SwooshLibrary.h"
#include "Shared/Particle/Swoosh/SwooshManager.h"
#include "Shared/Particle/Swoosh/SwooshRenderList.h"

namespace {

constexpr int kTrails = 200;
constexpr int kBudget = 1000;
constexpr float kFrame = 1.0f / 60.0f;

class CountingRenderer : public ParticleRenderer {
public:
    void DrawQuads(ParticleRenderList&, int32_t) override {}
    void DrawSwooshes(const SwooshRenderList& list) override { items += list.Count(); }
    int64_t items = 0;
};

// Point i circles its own centre at its own speed.
Vec3 PointAt(int i, float time)
{
    const float speed = 2.0f + 0.01f * float(i);
    return Vec3{float(i % 20) * 3.0f + std::cos(time * speed), std::sin(time * speed * 0.5f),
                float(i / 20) * 3.0f + std::sin(time * speed)};
}

struct TrailScene {
    explicit TrailScene(bool splines)
    {
        SwooshDefinition* d = library.AddDefinition();
        d->name = String("tube");
        d->textureType = 2;
        d->verts = 4;
        d->sampleFps = 30.0f;
        d->timeEndSegment = 0.5f;
        d->useSplines = splines ? 1 : 0;
        d->alignScreen = 0;
        list.Init(kBudget);
        manager = std::make_unique<SwooshManager>(kBudget, &library, nullptr);
        manager->SetRenderList(&list);
        manager->SetRenderer(&renderer);
        points.resize(kTrails);
        for (int i = 0; i < kTrails; ++i) {
            points[size_t(i)] = PointAt(i, 0.0f);
            manager->CreateSwoosh("tube", &points[size_t(i)], &rotation, &scale, 0.0f, nullptr);
        }
        camera.SetIdentity();
        camera.m[3][2] = -50.0f;
        // A second of frames first: the trails and the budget at their steady state.
        for (int f = 0; f < 60; ++f)
            Frame();
    }
    void Frame()
    {
        time += kFrame;
        for (int i = 0; i < kTrails; ++i)
            points[size_t(i)] = PointAt(i, time);
        manager->Update(time);
        manager->Render(camera);
    }

    SwooshLibrary library;
    SwooshRenderList list;
    CountingRenderer renderer;
    std::unique_ptr<SwooshManager> manager;
    std::vector<Vec3> points;
    float rotation = 0.0f;
    Vec3 scale{1.0f, 1.0f, 1.0f};
    Matrix camera;
    float time = 0.0f;
};

void Frame(benchmark::State& state)
{
    TrailScene scene(state.range(0) != 0);
    for (auto _ : state)
        scene.Frame();
    state.SetItemsProcessed(int64_t(state.iterations()) * kTrails);
    state.counters["trails"] = double(scene.manager->CountTrails());
    state.counters["samples"] = double(scene.manager->CountSamples());
    state.counters["items/frame"] =
        double(scene.renderer.items) / double(state.iterations() + 60);
}
BENCHMARK(Frame)->Arg(0)->Arg(1);

void FollowPoints(benchmark::State& state)
{
    std::vector<Vec3> points(kTrails);
    std::vector<Vec3> rings(size_t(kTrails) * 16);
    float time = 0.0f;
    int slot = 0;
    for (auto _ : state) {
        time += kFrame;
        slot = (slot + 1) % 16;
        for (int i = 0; i < kTrails; ++i) {
            points[size_t(i)] = PointAt(i, time);
            rings[size_t(i) * 16 + size_t(slot)] = points[size_t(i)];
        }
        benchmark::DoNotOptimize(rings.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kTrails);
}
BENCHMARK(FollowPoints);

} // namespace
