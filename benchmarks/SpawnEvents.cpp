// The "SpawnActor" event: 1,000 firings that each make an actor of one
// cached type (named, placed, turned, given a velocity, added to the level,
// initialised and set up, and linked to the source with "Spawned" raised),
// then the 1,000 actors removed and deleted again; microseconds per spawn.
#include <benchmark/benchmark.h>

#include "benchmarks/BenchSupport.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Engine/Core/Data/TextPropertyReader.h"
#include "Engine/Core/Memory/SmallBlockAllocator.h"
#include "Engine/Core/Runtime/EngineRuntime.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Events/Script/Event.h"
#include "Shared/World/Events/Script/EventFactory.h"
#include "tools/ActorTypeWriter.h"

namespace {

// Builds the event by parsing property text, handing each property the reader stops on to
// ReadProperty. The caller owns the result and deletes it.
Event* MakeSpawn()
{
    Event* event = CreateEngineEvent("SpawnActor");
    const std::string text = "* Actor = \"$/types/crate.atr\"\n* Name = \"crate\"\n* PKind = 2\n* OffsetX = 3\n"
                             "* RKind = 2\n* RotY = 90\n* VX = 1\n";
    TextPropertyReader reader;
    reader.OpenMemory(reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()));
    // Next runs once before the first AtEnd test, so the reader stands on a property whenever
    // ReadProperty is called.
    for (reader.Next(); !reader.AtEnd(); reader.Next())
        event->ReadProperty(reader);
    return event;
}

void SpawnActorFromCachedType(benchmark::State& state)
{
    StartRunTime();
    // The process id in the name keeps benchmark processes running at the same time out of each
    // other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kavan4-bench-spawn-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "types");
    Tools::ActorTypeDescription crate;
    crate.name = "$/types/crate.atr";
    crate.code = "Object";
    crate.hasVariables = true;
    crate.variables = {Tools::PropertyNode::Float("Health", 10.0f), Tools::PropertyNode::Int("Type", 1)};
    {
        std::ofstream out(folder / "types" / "crate.atr", std::ios::binary);
        out << Tools::ActorTypeText({crate});
    }
    {
        // The inner scope destroys the level and the game before the folder they use is removed.
        BenchGame game;
        game.SetDataPath(folder.string().c_str());
        Level level("bench");
        Actor* source = new Actor("source", "", "");
        level.AddActor(source, nullptr);
        source->Initialise();
        Event* spawn = MakeSpawn();
        const int count = 1000;
        std::vector<Actor*> spawned(count);
        // The first spawn loads the type into the cache.
        spawn->Execute(nullptr, source, source);
        // After a firing, GetSpawner on the source returns the actor just made. Removing this one
        // lets the timed rounds start without it.
        if (Actor* first = source->GetSpawner()) {
            level.RemoveActor(first);
            delete first;
        }
        for (auto _ : state) {
            for (int i = 0; i < count; ++i) {
                spawn->Execute(nullptr, source, source);
                // Kept at once, because the next firing points the source at a newer actor.
                spawned[size_t(i)] = source->GetSpawner();
            }
            // Counts from 999 down to 0, newest actor first. This runs inside the timed loop, so
            // the figure includes removal and deletion.
            for (int i = count; i-- > 0;) {
                level.RemoveActor(spawned[size_t(i)]);
                delete spawned[size_t(i)];
            }
        }
        // These actors are already deleted, so the pointers are only compared, not followed. Had
        // the firings left the source's link unchanged, both entries would be equal.
        if (!spawned[0] || spawned[0] == spawned[1])
            state.SkipWithError("the event spawned nothing");
        // The inverted rate is time divided by spawns in millions: 10 rounds make 10,000 spawns,
        // or 0.01, so 0.01 s of CPU time gives 1 microsecond each.
        state.counters["us/spawn"] = benchmark::Counter(double(state.iterations()) * count * 1e-6,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        delete spawn;
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(SpawnActorFromCachedType)->Unit(benchmark::kMicrosecond);

} // namespace
