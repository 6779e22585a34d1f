// A firing that makes many screen flashes (one a "Screen flash" event, on
// the overlay layer 118 at one depth), then the level's update that orders
// them among its layered actors, their destruction and the next update that
// deletes them: microseconds a flash, for 1,000 and for 10,000 flashes. The
// cost a flash stays the same as their number grows (inserted and removed one
// by one, the level moved every later entry each time: 10,000 took seconds).
#include <benchmark/benchmark.h>

#include "benchmarks/BenchSupport.h"

#include <vector>

#include "Engine/Core/Runtime/EngineRuntime.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Level.h"

namespace {

void ScreenFlashesMadeAndDeleted(benchmark::State& state)
{
    StartRunTime();
    BenchGame game;
    Level level("flashes");
    const int count = int(state.range(0));
    std::vector<Actor*> flashes(size_t(count), nullptr);
    for (auto _ : state) {
        for (int i = 0; i < count; ++i)
            flashes[size_t(i)] = level.CreateScreenFlash(1.0f, 1.0f, 1.0f, 0.5f, 1.0f, 0.0f, 0.0f, 0.0f,
                                                         Vec3{0.0f, 0.0f, 0.0f}, nullptr);
        level.Update(1.0f / 30.0f);
        if (level.layeredActors.Count() != size_t(count)) {
            state.SkipWithError("the flashes were not all layered");
            break;
        }
        for (Actor* flash : flashes)
            flash->Destroy();
        level.Update(1.0f / 30.0f);
    }
    if (level.HasActors())
        state.SkipWithError("flashes were left");
    state.counters["us/flash"] = benchmark::Counter(double(state.iterations()) * count * 1e-6,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(ScreenFlashesMadeAndDeleted)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
