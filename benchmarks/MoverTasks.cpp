// The level update of 2,000 actors each carried by a "Move" event's mover
// task (a fixed destination, "K" 0, over "T" 10 seconds, no collision),
// beside the same update of 2,000 plain actors: the difference is the
// task's cost per actor and frame. The tasks are made again, untimed,
// before they run out.
#include <benchmark/benchmark.h>

#include "benchmarks/BenchSupport.h"

#include <new>
#include <vector>

#include "Engine/Core/Memory/SmallBlockAllocator.h"
#include "Engine/Core/Runtime/EngineRuntime.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Events/Kinds/Motion/MoveData.h"
#include "Shared/World/Events/Kinds/Motion/MoverTask.h"

namespace {

constexpr int kActors = 2000;
constexpr float kFrame = 1.0f / 60.0f;
// Updates before the ten-second tasks would finish.
constexpr int kUpdatesPerTask = 500;

std::vector<Actor*> Populate(Level& level)
{
    std::vector<Actor*> actors;
    for (int i = 0; i < kActors; ++i) {
        Actor* actor = new Actor("carried", "Actor", "");
        actor->position = Vec3{float(i % 50), 0.0f, float(i / 50)};
        level.AddActor(actor, nullptr);
        actor->Initialise();
        actor->Setup();
        actors.push_back(actor);
    }
    return actors;
}

void Carry(const std::vector<Actor*>& actors)
{
    MoveData::Data data;
    data.moverRole = 1;
    data.base = 0;
    data.time = 10.0f;
    for (Actor* actor : actors) {
        data.offset[0] = actor->position.x + 20.0f;
        data.offset[2] = actor->position.z;
        actor->AddTimedController(new (std::nothrow) MoverTask(data, actor, nullptr), true);
    }
}

void ReportPerActor(benchmark::State& state)
{
    // A rate of actors per nanosecond, inverted: nanoseconds per actor.
    state.counters["ns/actor"] = benchmark::Counter(double(state.iterations()) * kActors * 1e-9,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void LevelUpdatePlain(benchmark::State& state)
{
    StartRunTime();
    BenchGame game;
    Level level("plain");
    Populate(level);
    for (auto _ : state)
        level.Update(kFrame);
    ReportPerActor(state);
}
BENCHMARK(LevelUpdatePlain)->Unit(benchmark::kMicrosecond);

void LevelUpdateMoverTasks(benchmark::State& state)
{
    StartRunTime();
    BenchGame game;
    Level level("carried");
    std::vector<Actor*> actors = Populate(level);
    Carry(actors);
    int updates = 0;
    for (auto _ : state) {
        level.Update(kFrame);
        if (++updates == kUpdatesPerTask) {
            state.PauseTiming();
            // The finished tasks leave their lists in this update.
            for (int i = 0; i < 200; ++i)
                level.Update(kFrame);
            Carry(actors);
            updates = 0;
            state.ResumeTiming();
        }
    }
    ReportPerActor(state);
}
BENCHMARK(LevelUpdateMoverTasks)->Unit(benchmark::kMicrosecond);

} // namespace
