// The world core: actors made from a cached type, levels loaded from
// instance files (binary and text) and the level update of plain actors;
// beside them the game object's part: the update of 2,000 plain actors of
// category 0x10, all within the update range of camera 0, under the game's
// culling and under the engine's game object in the same run, and an actor
// made, initialised and destroyed by the game's factory for its 76th key,
// for a key nobody knows and for "Actor".
#include <benchmark/benchmark.h>

#include "benchmarks/BenchFigures.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "Engine/Core/Files/FileHooks.h"
#include "Engine/Core/Memory/BlockPool.h"
#include "Engine/Core/Memory/EngineHeap.h"
#include "Engine/Core/Memory/SmallBlockAllocator.h"
#include "Engine/Core/Runtime/EngineRuntime.h"
#include "Game/Shell/CreateGame.h"
#include "Game/Shell/KavanGame.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/ActorTypes/ActorTypeCache.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/Game/Level.h"
#include "tools/ActorTypeWriter.h"
#include "tools/InstanceFileWriter.h"

namespace {

// The run-time start-up of the game: the heap, the clock and the
// small-block allocator behind strings and containers.
void StartRunTime()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    EngineRuntimeInit();
    InstallSmallBlockAllocator();
}

class BenchGame : public Game {
public:
    BenchGame() : Game("Bench") {}
    const char* GetGameName() override { return "Bench"; }
    float GetDefaultFadeNearDistance() override { return 0.0f; }
    float GetDefaultFadeFarDistance() override { return 0.0f; }
    Actor* CreateActor(Level* level, const char* name, const char* typeKey, const char* meshFile) override
    {
        if (Actor* actor = CreateEngineActor(level, name, typeKey, meshFile))
            return actor;
        return new Actor(name, typeKey, meshFile);
    }
};

// A data folder removed with its contents at the end.
class Folder {
public:
    Folder()
    {
        m_path = std::filesystem::temp_directory_path() / ("kavan4-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_path / "levels");
        std::filesystem::create_directories(m_path / "types");
    }
    ~Folder() { std::filesystem::remove_all(m_path); }
    std::string Path() const { return m_path.string(); }
    void Write(const std::string& name, const std::string& text) const { Write(name, std::vector<uint8_t>(text.begin(), text.end())); }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        std::ofstream out(m_path / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

private:
    std::filesystem::path m_path;
};

Tools::ActorTypeDescription CrateType()
{
    Tools::ActorTypeDescription crate;
    crate.name = "$/types/crate.atr";
    crate.code = "Object";
    crate.hasVariables = true;
    crate.variables = {Tools::PropertyNode::Float("Health", 10.0f), Tools::PropertyNode::Int("Type", 1),
                       Tools::PropertyNode::Int("Collides", 3)};
    return crate;
}

void CreateActors(benchmark::State& state, bool frontPool)
{
    BenchGame game;
    // As the game's constructor does after its base's.
    if (frontPool)
        EngineHeap::CreateBlockPool(32, 3072);
    std::string text = Tools::ActorTypeText({CrateType()});
    ActorType* type = game.GetTypeCache()->LoadFromMemory(text.data(), int32_t(text.size()));
    Level level("bench");
    const int count = 10000;
    std::vector<Actor*> actors(count);
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            Actor* actor = game.CreateActor(&level, "crate", type->GetCodeKey().CStr(), type->GetMeshFile().CStr());
            type->ApplyDefaults(actor);
            level.AddActor(actor, nullptr);
            actor->Initialise();
            actor->Setup();
            actors[size_t(i)] = actor;
        }
        for (int i = count; i-- > 0;) {
            level.RemoveActor(actors[size_t(i)]);
            delete actors[size_t(i)];
        }
    }
    // A rate of items per nanosecond, inverted: nanoseconds per actor.
    state.counters["ns/actor"] = benchmark::Counter(double(state.iterations()) * count * 1e-9,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// With frontPool 1 the heap is set up as the game sets it up: a pool of 3072
// blocks of 32 bytes in front of it, which serves the small blocks while it
// has them (the health records are made in the actors themselves).
void ActorFromCachedType(benchmark::State& state)
{
    StartRunTime();
    const bool frontPool = state.range(0) != 0;
    CreateActors(state, frontPool);
    // Everything the pool served is back; the later benchmarks run without it.
    if (frontPool) {
        if (EngineHeap::FrontPool()->InUse() != 0)
            state.SkipWithError("front pool blocks still in use");
        else
            EngineHeap::DestroyBlockPool();
    }
}
BENCHMARK(ActorFromCachedType)->ArgName("frontPool")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void LevelLoad(benchmark::State& state, bool binary)
{
    StartRunTime();
    Folder folder;
    Tools::ActorTypeDescription level;
    level.name = "$/levels/bench.atr";
    level.instances = {"$/levels/bench.ati"};
    // The whole data set in one form: level and type files too.
    if (binary) {
        folder.Write("levels/bench.atr", Tools::ActorTypeBinary({level}));
        folder.Write("types/crate.atr", Tools::ActorTypeBinary({CrateType()}));
    } else {
        folder.Write("levels/bench.atr", Tools::ActorTypeText({level}));
        folder.Write("types/crate.atr", Tools::ActorTypeText({CrateType()}));
    }
    Tools::InstanceFileWriter writer;
    const int count = 10000;
    for (int i = 0; i < count; ++i) {
        Tools::InstanceActor actor;
        actor.type = "$/types/crate.atr";
        // The properties a placed actor typically carries.
        actor.properties = {Tools::PropertyNode::Text("Name", "crate" + std::to_string(i)),
                            Tools::PropertyNode::Vector("Pos", {float(i), 0.0f, float(i % 100)}),
                            Tools::PropertyNode::Vector("Rot", {0.0f, float(i % 360), 0.0f}),
                            Tools::PropertyNode::Vector("Scale", {1.0f, 1.5f, 1.0f}),
                            Tools::PropertyNode::Int("Id", i + 1),
                            Tools::PropertyNode::Int("a_fl", 4),
                            Tools::PropertyNode::Int("Collides", 3),
                            Tools::PropertyNode::Int("Touches", 8),
                            Tools::PropertyNode::Int("TurnOn", 1),
                            Tools::PropertyNode::Float("Health", 25.0f),
                            Tools::PropertyNode::Float("au_d", 40.0f),
                            Tools::PropertyNode::Int("Counters", 2)};
        writer.Actor(actor);
    }
    if (binary)
        folder.Write("levels/bench.ati", writer.Binary());
    else
        folder.Write("levels/bench.ati", writer.Text());
    BenchGame game;
    game.SetDataPath(folder.Path().c_str());
    // The floor: the same three files read whole through the file layer,
    // timed in the same rounds, alternating with the loads.
    const char* files[] = {"$/levels/bench.atr", "$/types/crate.atr", "$/levels/bench.ati"};
    std::vector<std::string> resolved;
    for (const char* file : files)
        resolved.emplace_back(Game::ResolvePathStatic(file));
    // One buffer large enough for any of them, so the floor pays for no
    // allocation: the strictest floor.
    std::vector<char> bytes(size_t(8) << 20);
    auto readFiles = [&]() {
        size_t total = 0;
        for (const std::string& name : resolved) {
            FileHandleRef handle = g_fileHooks.Open(name.c_str(), "rb");
            if (!handle)
                return size_t(0);
            int32_t length = g_fileHooks.Length(handle);
            if (length > int32_t(bytes.size()))
                length = 0;
            if (length > 0 && FileReadItems(bytes.data(), length, 1, handle) != 1)
                length = 0;
            g_fileHooks.Close(handle);
            total += size_t(length > 0 ? length : 0);
        }
        return total;
    };
    std::vector<double> loads;
    std::vector<double> reads;
    std::vector<double> ratios;
    for (auto _ : state) {
        double start = ThreadSeconds();
        Level* loaded = new Level("$/levels/bench.atr");
        loaded->LoadSync("$/levels/bench.atr");
        double load = ThreadSeconds() - start;
        if (!loaded->FindActorByName("crate9999"))
            state.SkipWithError("the level did not load");
        delete loaded;
        start = ThreadSeconds();
        size_t read = readFiles();
        double floor = ThreadSeconds() - start;
        if (read == 0)
            state.SkipWithError("the level's files could not be read");
        benchmark::DoNotOptimize(bytes.data());
        state.SetIterationTime(load);
        loads.push_back(load);
        reads.push_back(floor);
        ratios.push_back(load / floor);
    }
    state.counters["actors/s"] =
        benchmark::Counter(double(state.iterations()) * count, benchmark::Counter::kIsRate);
    if (loads.empty())
        return;
    state.counters["load ms"] = Median(loads) * 1e3;
    state.counters["read us"] = Median(reads) * 1e6;
    state.counters["x read"] = Median(ratios);
    std::sort(ratios.begin(), ratios.end());
    state.counters["x read q1"] = ratios[ratios.size() / 4];
    state.counters["x read q3"] = ratios[ratios.size() * 3 / 4];
}

void LevelLoadBinary(benchmark::State& state)
{
    LevelLoad(state, true);
}
void LevelLoadText(benchmark::State& state)
{
    LevelLoad(state, false);
}
BENCHMARK(LevelLoadBinary)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(LevelLoadText)->Unit(benchmark::kMillisecond)->UseManualTime();

void LevelUpdate(benchmark::State& state)
{
    StartRunTime();
    BenchGame game;
    Level level("update");
    const int count = 2000;
    for (int i = 0; i < count; ++i) {
        Actor* actor = new Actor("plain", "Actor", "");
        level.AddActor(actor, nullptr);
        actor->Initialise();
        actor->Setup();
    }
    for (auto _ : state)
        level.Update(1.0f / 60.0f);
    // A rate of items per nanosecond, inverted: nanoseconds per actor.
    state.counters["ns/actor"] = benchmark::Counter(double(state.iterations()) * count * 1e-9,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(LevelUpdate)->Unit(benchmark::kMicrosecond);

// 2,000 actors of category 0x10 in a 40 x 40 square before camera 0, all
// within the 60 units of the game's update range.
void CulledUpdate(benchmark::State& state, Game& game)
{
    Level level("culled");
    Camera camera("view", "Camera", nullptr);
    level.AddCamera(&camera);
    const int count = 2000;
    for (int i = 0; i < count; ++i) {
        Actor* actor = new Actor("plain", "Actor", "");
        actor->category = 0x10;
        actor->position = Vec3{float(i % 40) - 20.0f, 0.0f, float(i / 40 % 40) + 5.0f};
        level.AddActor(actor, nullptr);
        actor->Initialise();
        actor->Setup();
    }
    if (game.ShouldUpdateActor(&level, level.GetDirectory().GetHead()) != 1)
        state.SkipWithError("an actor within range is not updated");
    for (auto _ : state)
        level.Update(1.0f / 60.0f);
    level.RemoveCamera(&camera);
    state.counters["ns/actor"] = benchmark::Counter(double(state.iterations()) * count * 1e-9,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void LevelUpdateCulled_EngineGame(benchmark::State& state)
{
    StartRunTime();
    BenchGame game;
    CulledUpdate(state, game);
}
BENCHMARK(LevelUpdateCulled_EngineGame)->Name("LevelUpdateCulled/EngineGame")->Unit(benchmark::kMicrosecond);

void LevelUpdateCulled_KavanGame(benchmark::State& state)
{
    StartRunTime();
    std::unique_ptr<Game> game(CreateGame(nullptr));
    CulledUpdate(state, *game);
}
BENCHMARK(LevelUpdateCulled_KavanGame)->Name("LevelUpdateCulled/KavanGame")->Unit(benchmark::kMicrosecond);

// Made by the game's factory, added, initialised, set up, removed and
// deleted, 10,000 at a time: "MPGeneratorObject" (the last of the game's
// keys), "NoSuchKey" (no table knows it) and "Actor".
void GameFactoryCreate(benchmark::State& state, const char* key)
{
    StartRunTime();
    std::unique_ptr<Game> game(CreateGame(nullptr));
    Level level("made");
    const int count = 10000;
    std::vector<Actor*> actors(count);
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            Actor* actor = game->CreateActor(&level, "made", key, nullptr);
            level.AddActor(actor, nullptr);
            actor->Initialise();
            actor->Setup();
            actors[size_t(i)] = actor;
        }
        for (int i = count; i-- > 0;) {
            level.RemoveActor(actors[size_t(i)]);
            delete actors[size_t(i)];
        }
    }
    state.counters["ns/actor"] = benchmark::Counter(double(state.iterations()) * count * 1e-9,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void GameFactory_Actor(benchmark::State& state) { GameFactoryCreate(state, "Actor"); }
void GameFactory_LastKey(benchmark::State& state) { GameFactoryCreate(state, "MPGeneratorObject"); }
void GameFactory_UnknownKey(benchmark::State& state) { GameFactoryCreate(state, "NoSuchKey"); }
BENCHMARK(GameFactory_Actor)->Name("GameFactoryCreate/Actor")->Unit(benchmark::kMillisecond);
BENCHMARK(GameFactory_LastKey)->Name("GameFactoryCreate/MPGeneratorObject")->Unit(benchmark::kMillisecond);
BENCHMARK(GameFactory_UnknownKey)->Name("GameFactoryCreate/NoSuchKey")->Unit(benchmark::kMillisecond);

} // namespace
