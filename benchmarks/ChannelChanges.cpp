// The level update of 2,000 actors each running an eased "ChCh" (cosine,
// position y, over 10 seconds), beside the same update of 2,000 plain
// actors: the difference is the controller's cost per actor and frame.
// The controllers are made again, untimed, before they run out.
#include <benchmark/benchmark.h>

#include "benchmarks/BenchSupport.h"

#include <new>
#include <vector>

#include "Engine/Core/Memory/SmallBlockAllocator.h"
#include "Engine/Core/Runtime/EngineRuntime.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Events/Kinds/Channels/ChannelChangeController.h"
#include "Shared/World/Events/Kinds/Channels/ChannelChangeData.h"

namespace {

constexpr int kActors = 2000;
constexpr float kFrame = 1.0f / 60.0f;
// Updates before the ten-second changes would finish.
constexpr int kUpdatesPerTask = 500;

std::vector<Actor*> Populate(Level& level)
{
    std::vector<Actor*> actors;
    for (int i = 0; i < kActors; ++i) {
        Actor* actor = new Actor("eased", "Actor", "");
        actor->position = Vec3{float(i % 50), 0.0f, float(i / 50)};
        level.AddActor(actor, nullptr);
        actor->Initialise();
        actor->Setup();
        actors.push_back(actor);
    }
    return actors;
}

void Ease(const std::vector<Actor*>& actors)
{
    ChannelChangeData::Data data;
    data.application = 0;
    data.channel = 2;
    data.time = 10.0f;
    data.curve = 1;
    for (Actor* actor : actors)
        actor->AddTimedController(new (std::nothrow) ChannelChangeController(actor, data, 20.0f), true);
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

void LevelUpdateEasedChannels(benchmark::State& state)
{
    StartRunTime();
    BenchGame game;
    Level level("eased");
    std::vector<Actor*> actors = Populate(level);
    Ease(actors);
    int updates = 0;
    for (auto _ : state) {
        level.Update(kFrame);
        if (++updates == kUpdatesPerTask) {
            state.PauseTiming();
            // The finished controllers leave their lists in this update.
            for (int i = 0; i < 200; ++i)
                level.Update(kFrame);
            Ease(actors);
            updates = 0;
            state.ResumeTiming();
        }
    }
    ReportPerActor(state);
}
BENCHMARK(LevelUpdateEasedChannels)->Unit(benchmark::kMicrosecond);

} // namespace
