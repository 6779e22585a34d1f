// The light selection of a frame: 500 models, each asking the level's light
// manager for its four lights (general selection, mode 0), in a level of 72
// static point lights of which 8, 16 or 32 reach every model (the others are
// out of range). The lights in reach stand around the origin with a range of
// 50; the models stand within 5 of it. Time per model is the time per item.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "Shared/World/Simulation/Lighting/Light.h"
#include "Shared/World/Simulation/Lighting/LightManager.h"

namespace {

constexpr int kLights = 72;
constexpr int kModels = 500;

struct Scene {
    std::vector<std::unique_ptr<Light>> lights;
    LightManager manager;
    std::vector<Vec3> models;

    explicit Scene(int inReach)
    {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> near(-8.0f, 8.0f);
        std::uniform_real_distribution<float> spot(-5.0f, 5.0f);
        for (int i = 0; i < kLights; ++i) {
            auto light = std::make_unique<Light>("lamp", "Static Light Point", "", Light::kStatic | Light::kPoint);
            const bool reaches = i < inReach;
            light->SetPosition(reaches ? Vec3{near(random), near(random), near(random)}
                                       : Vec3{1000.0f + 30.0f * float(i), 0.0f, 0.0f});
            light->SetScale(100.0f, 100.0f, 100.0f);  // a range of 50
            light->SetColour(Vec3{0.5f + 0.005f * float(i), 0.5f, 0.25f});
            manager.AddLight(light.get());
            lights.push_back(std::move(light));
        }
        for (int m = 0; m < kModels; ++m)
            models.push_back({spot(random), spot(random), spot(random)});
    }
};

void SelectGeneral(benchmark::State& state)
{
    Scene scene(int(state.range(0)));
    float positions[4][4], colours[4][4], speculars[4][4];
    Vec3 ambient{0.0f, 0.0f, 0.0f};
    // Every model must get four lights, merged from all those in reach.
    if (scene.manager.SelectLights(0, scene.models[0], positions, colours, speculars, &ambient) != 4)
        state.SkipWithError("the models do not get four lights");
    for (auto _ : state) {
        for (const Vec3& model : scene.models)
            benchmark::DoNotOptimize(scene.manager.SelectLights(0, model, positions, colours, speculars, &ambient));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kModels);
}

} // namespace

BENCHMARK(SelectGeneral)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);
