// The level update of 2,000 actors each carried by a "Move" event's mover
// task (a fixed destination, "K" 0, over "T" 10 seconds, no collision),
// beside the same update of 2,000 plain actors: the difference is the
// task's cost per actor and frame. The tasks are made again, untimed,
// before they run out.
#include <benchmark/benchmark.h>

#include "benchmarks/TimedControllerBench.h"

#include <new>
#include <vector>

#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Events/Kinds/Motion/MoveData.h"
#include "Shared/World/Events/Kinds/Motion/MoverTask.h"

namespace {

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

void LevelUpdatePlain(benchmark::State& state)
{
    TimedControllerBench::UpdatePlain(state);
}
BENCHMARK(LevelUpdatePlain)->Unit(benchmark::kMicrosecond);

void LevelUpdateMoverTasks(benchmark::State& state)
{
    TimedControllerBench::UpdateWith(state, "carried", Carry);
}
BENCHMARK(LevelUpdateMoverTasks)->Unit(benchmark::kMicrosecond);

} // namespace
