#pragma once
// What the timed-controller benchmarks share: 2,000 plain actors on a grid
// in one level, updated a frame at a time; a controller kind is given to
// every actor and given again, untimed, before it runs out. The plain run
// beside it shows the controller's own cost per actor and frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "benchmarks/BenchSupport.h"
#include "Shared/World/Core/Game/Level.h"

namespace TimedControllerBench {

constexpr int kActors = 2000;
constexpr float kFrame = 1.0f / 60.0f;
// Updates before the ten-second controllers would finish.
constexpr int kUpdatesPerStart = 500;

inline std::vector<Actor*> Populate(Level& level, const char* name)
{
    std::vector<Actor*> actors;
    for (int i = 0; i < kActors; ++i) {
        Actor* actor = new Actor(name, "Actor", "");
        actor->position = Vec3{float(i % 50), 0.0f, float(i / 50)};
        level.AddActor(actor, nullptr);
        actor->Initialise();
        actor->Setup();
        actors.push_back(actor);
    }
    return actors;
}

inline void ReportPerActor(benchmark::State& state)
{
    // A rate of actors per nanosecond, inverted: nanoseconds per actor.
    state.counters["ns/actor"] = benchmark::Counter(double(state.iterations()) * kActors * 1e-9,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

inline void UpdatePlain(benchmark::State& state)
{
    StartRunTime();
    BenchGame game;
    Level level("plain");
    Populate(level, "plain");
    for (auto _ : state)
        level.Update(kFrame);
    ReportPerActor(state);
}

// `start` gives every actor its controller.
template <typename Start>
void UpdateWith(benchmark::State& state, const char* name, Start start)
{
    StartRunTime();
    BenchGame game;
    Level level(name);
    std::vector<Actor*> actors = Populate(level, name);
    start(actors);
    int updates = 0;
    for (auto _ : state) {
        level.Update(kFrame);
        if (++updates == kUpdatesPerStart) {
            state.PauseTiming();
            // The finished controllers leave their lists in this update.
            for (int i = 0; i < 200; ++i)
                level.Update(kFrame);
            start(actors);
            updates = 0;
            state.ResumeTiming();
        }
    }
    ReportPerActor(state);
}

} // namespace TimedControllerBench
