// The level update of 2,000 actors each running an eased "ChCh" (cosine,
// position y, over 10 seconds), beside the same update of 2,000 plain
// actors: the difference is the controller's cost per actor and frame.
// The controllers are made again, untimed, before they run out.
#include <benchmark/benchmark.h>

#include "benchmarks/TimedControllerBench.h"

#include <new>
#include <vector>

#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Events/Kinds/Channels/ChannelChangeController.h"
#include "Shared/World/Events/Kinds/Channels/ChannelChangeData.h"

namespace {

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

void LevelUpdatePlain(benchmark::State& state)
{
    TimedControllerBench::UpdatePlain(state);
}
BENCHMARK(LevelUpdatePlain)->Unit(benchmark::kMicrosecond);

void LevelUpdateEasedChannels(benchmark::State& state)
{
    TimedControllerBench::UpdateWith(state, "eased", Ease);
}
BENCHMARK(LevelUpdateEasedChannels)->Unit(benchmark::kMicrosecond);

} // namespace
