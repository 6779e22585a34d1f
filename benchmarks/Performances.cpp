// A frame of 100 performances playing at once in one level: each its own
// actor, a recorded walk of 300 samples at 30 a second (x and z deltas with
// a turn every tenth sample) that loops ("EndWith" 1), stepped from the
// level's library at 60 frames a second without level geometry. Beside it
// the same library's streams read alone, record by record. The figure is the
// cost of PerformanceLibrary::Update per performance.
#include <benchmark/benchmark.h>

#include "benchmarks/BenchSupport.h"

#include <filesystem>
#include <string>
#include <vector>

#include "App/Game/GameSimulationServices.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Memory/SmallBlockAllocator.h"
#include "Engine/Core/Runtime/EngineRuntime.h"
#include "Shared/System/Performances/Performance.h"
#include "Shared/System/Performances/PerformanceLibrary.h"
#include "Shared/System/Performances/PerformanceSet.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "tools/KeyValueTableWriter.h"
#include "tools/PerformanceWriter.h"

namespace {

constexpr int kPerformances = 100;
constexpr float kFrame = 1.0f / 60.0f;

void DropLine(const char*) {}

std::vector<uint8_t> Walk()
{
    Tools::PerformanceStreamWriter w;
    w.Absolute({true, true, true, true, true, true, true}, 0, 0, 0, 0, 0, 0, 0);
    for (int i = 0; i < 300; ++i)
        w.Delta({true, false, true, false, i % 10 == 0, false, false}, 3, 0, 2, 0, 9, 0);
    return w.Bytes();
}

std::string WriteFiles()
{
    Tools::PerformanceFileWriter file;
    std::vector<uint8_t> walk = Walk();
    for (int i = 0; i < kPerformances; ++i)
        file.Add("dancer" + std::to_string(i), {Tools::PerformanceFileWriter::Int("EndWith", 1)}, walk);
    std::string folder = (std::filesystem::temp_directory_path() / "kavan4-bench-performances").string();
    std::error_code failure;
    std::filesystem::create_directories(folder, failure);
    file.WriteFile(folder + "/Walk.pg");
    Tools::PerformanceListWriter list;
    list.Add("walk", folder + "/Walk.pg");
    list.WriteFile(folder + "/list.txt");
    return folder;
}

void Playing(benchmark::State& state)
{
    StartRunTime();
    SetTextOutput(DropLine, nullptr);
    GameSimulationServices services;
    GetWorldServices().simulation = &services;
    BenchGame game(kFrame);
    std::string folder = WriteFiles();
    {
        Level level("bench");
        for (int i = 0; i < kPerformances; ++i)
            Level::AddAndInitialiseActor(&level, new Actor(("dancer" + std::to_string(i)).c_str(), "", ""), nullptr);
        PerformanceLibrary library;
        if (library.LoadList((folder + "/list.txt").c_str()) != 1 || !library.Start(0, &level)) {
            state.SkipWithError("the performance file did not start");
        } else {
            for (auto _ : state)
                library.Update(kFrame);
            if (library.ActiveCount() != 1)
                state.SkipWithError("the looping performances stopped");
            state.counters["per performance"] = benchmark::Counter(
                double(state.iterations()) * kPerformances, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        }
        level.directory.DeleteAll();
    }
    GetWorldServices().simulation = nullptr;
    ResetTextOutput();
}

// The records of the same streams read from start to end once a frame's
// share: what the stream costs without an actor.
void StreamOnly(benchmark::State& state)
{
    std::vector<uint8_t> walk = Walk();
    for (auto _ : state) {
        for (int i = 0; i < kPerformances; ++i) {
            size_t position = 0;
            Performance::Sample sample;
            // A frame at 60 a second meets half a sample of a 30-a-second stream.
            for (int r = 0; r < 1 && Performance::ReadRecord(walk.data(), walk.size(), &position, sample, 0.01f, 1.0f); ++r) {
            }
            benchmark::DoNotOptimize(sample);
        }
    }
    state.counters["per performance"] = benchmark::Counter(double(state.iterations()) * kPerformances,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(Playing)->Name("Performances/Update100")->Unit(benchmark::kMicrosecond);
BENCHMARK(StreamOnly)->Name("Performances/StreamOnly")->Unit(benchmark::kMicrosecond);

} // namespace
