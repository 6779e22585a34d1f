// The wildlife's frames, beside their peers.
//
// Wildlife/HerdFrame: 500 herd animals (GroupAnimalAI) in five herds of
// 100 on the walled floor of bench_ActorMoves ("GAMinNumbers" 3), a second
// meandering, then all engaged against one still test target per herd,
// which they hunt; the figure is taken while they hunt (each review counts
// the herd's engaged members). Beside it, Wildlife/AnimalFrame: 500 plain
// animals (AnimalAI) on the same floor, meandering a second, then given the
// same targets, which they keep in sight. Goal: at most 1.3x.
//
// Wildlife/SwayingTrees: 1,000 swaying trees (a fall radius of 2, the
// player far from all of them) and one player in a level: every tree
// sways and looks for the level's players each frame. Beside it,
// Wildlife/PlainActors: 1,000 plain actors in the same level. Goal: at
// most 3x.
//
// Wildlife/Grazers/N: N grazers (GroupAnimalAI of AI type 1, sight 12,
// one herd) laid out as a level's crowd of them would be: rows of 100, one
// unit apart, on the walled floor, meandering; one creature of type 3 (a
// kind grazers may fight) stands far from all of them, so every grazer's
// target choice gathers the creatures it might see. Run for 100, 1,000 and
// 10,000 grazers; goal: the cost per grazer at 10,000 at most 2x that at
// 100 (before, the choice walked every creature of the level). With 3,000
// rivals in a far strip (sleeping creatures of type 3) in place of one,
// the grazers gather from the actor grid rather than the rivals' list.
// Wildlife/DenseGrazers/N: the same crowd at 0.5 apart, for 100 and
// 10,000, where each grazer's cells are full of others (the wading check's
// volume lookup reads only cells that may hold a volume); goal: at 10,000
// at most 1.5x the cost per grazer at 100.
//
// Figures are of the thread's CPU time (the machine is shared), the median
// of the rounds: microseconds per animal per frame, nanoseconds per tree
// per frame.
#include <benchmark/benchmark.h>

#include "benchmarks/BenchFigures.h"
#include "benchmarks/BenchSupport.h"
#include "benchmarks/WalledLevel.h"

#include <string>
#include <vector>

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Math/Random.h"
#include "Game/AI/Animals/AnimalAI.h"
#include "Game/AI/Animals/GroupAnimalAI.h"
#include "Game/AI/Level/SwayingTreeAI.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Shell/CreateGame.h"
#include "Game/Shell/KavanGame.h"
#include "Shared/World/Core/Game/Level.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kAnimals = 500;
constexpr int kHerds = 5;
constexpr int kTrees = 1000;

void DropLine(const char*) {}

EnemyAI* AddStill(Level& level, const Vec3& at)
{
    auto* target = new EnemyAI("target", "EnemyAI", "");
    target->SetMaxHealth(1e9f);
    target->SetHealth(1e9f, false, false);
    target->SetPosition(at);
    Level::AddAndInitialiseActor(&level, target, nullptr);
    target->on = 1;
    target->m_ignorePlayer = 1;
    target->ForceBehaviour(EnemyAI::kDoNothing);
    return target;
}

void Animals(benchmark::State& state, bool herds)
{
    StartRunTime();
    SetTextOutput(DropLine, nullptr);
    BenchGame game(kFrame);
    SeedRandom(7);
    WalledLevel arena;
    Level& level = arena.level;
    std::vector<AnimalAI*> animals;
    std::vector<EnemyAI*> targets;
    for (int h = 0; h < kHerds; ++h)
        targets.push_back(AddStill(level, Vec3{-160.0f + 80.0f * float(h), 0.0f, 150.0f}));
    for (int i = 0; i < kAnimals; ++i) {
        const int herd = i % kHerds;
        const int place = i / kHerds;
        // Each herd in a block of 10 x 10, 3 apart, south of its target.
        const Vec3 at{-175.0f + 80.0f * float(herd) + 3.0f * float(place % 10), 0.0f,
                      -100.0f + 3.0f * float(place / 10)};
        AnimalAI* animal = nullptr;
        if (herds) {
            auto* member = new GroupAnimalAI("grazer", "GroupAnimalAI", "");
            member->m_groupName = String(("herd" + std::to_string(herd)).c_str());
            member->m_minNumbers = 3;
            animal = member;
        } else {
            animal = new AnimalAI("animal", "AnimalAI", "");
        }
        animal->SetMaxHealth(1e9f);
        animal->SetHealth(1e9f, false, false);
        animal->category = 0x20;
        animal->collideMask = 2;
        animal->SetPosition(at);
        Level::AddAndInitialiseActor(&level, animal, nullptr);
        animal->on = 1;
        animal->m_ignorePlayer = 1;
        animal->SetVisualAndBounds(nullptr);
        animal->ForceBehaviour(AnimalAI::kMeander);
        animals.push_back(animal);
    }
    for (int i = 0; i < 60; ++i)
        level.Update(kFrame);
    for (size_t i = 0; i < animals.size(); ++i) {
        EnemyAI* target = targets[i % kHerds];
        if (auto* member = AsGroupAnimalAI(animals[i]))
            member->Engage(target);
        animals[i]->SetTarget(target);
        animals[i]->m_targetVisible = 1;
    }
    for (int i = 0; i < 30; ++i)
        level.Update(kFrame);
    std::vector<double> perAnimal;
    int hunting = 0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        level.Update(kFrame);
        const double seconds = ThreadSeconds() - start;
        state.SetIterationTime(seconds);
        perAnimal.push_back(seconds * 1e6 / kAnimals);
        for (AnimalAI* animal : animals)
            hunting += animal->m_behaviour.currentId == EnemyAI::kHunt;
    }
    state.counters["us/animal"] = Median(perAnimal);
    state.counters["hunting"] = double(hunting) / double(state.iterations() * kAnimals);
    arena.Clear();
    ResetTextOutput();
}

void HerdFrame(benchmark::State& state)
{
    Animals(state, true);
}

void AnimalFrame(benchmark::State& state)
{
    Animals(state, false);
}

// The timed frames on their own, for `valgrind --tool=callgrind
// --toggle-collect=*GrazersFrame* --toggle-collect=*RivalsFrame*` (the
// set-up's frames left out).
int g_grazersFrames = 0;
int g_rivalsFrames = 0;

[[gnu::noinline]] void GrazersFrame(Level& level)
{
    level.Update(kFrame);
    ++g_grazersFrames;
}

[[gnu::noinline]] void RivalsFrame(Level& level)
{
    level.Update(kFrame);
    ++g_rivalsFrames;
}

void GrazerCrowd(benchmark::State& state, float spacing)
{
    const int count = int(state.range(0));
    StartRunTime();
    SetTextOutput(DropLine, nullptr);
    BenchGame game(kFrame);
    SeedRandom(7);
    WalledLevel arena;
    Level& level = arena.level;
    // Animals in a block of 20 across, 2 apart, off to one side, asleep
    // (never updated); their frame alone is taken from the grazers'.
    for (int i = 0; i < int(state.range(1)); ++i) {
        auto* rival = new AnimalAI("rival", "AnimalAI", "");
        rival->SetHealth(30.0f, false, false);
        rival->SetKavanAIType(3);
        rival->SetPosition(Vec3{150.0f + 2.0f * float(i % 20), 0.0f, -190.0f + 2.0f * float(i / 20)});
        Level::AddAndInitialiseActor(&level, rival, nullptr);
        rival->SetVisualAndBounds(nullptr);
        rival->wake.flags |= 0x1;  // asleep while not drawn
    }
    constexpr int kRivalsFrames = 60;
    double rivalsTotal = 0.0;
    for (int i = 0; i < 60; ++i)
        level.Update(kFrame);
    for (int i = 0; i < kRivalsFrames; ++i) {
        const double start = ThreadSeconds();
        RivalsFrame(level);
        rivalsTotal += ThreadSeconds() - start;
    }
    std::vector<GroupAnimalAI*> grazers;
    for (int i = 0; i < count; ++i) {
        auto* grazer = new GroupAnimalAI("grazer", "GroupAnimalAI", "");
        grazer->SetMaxHealth(30.0f);
        grazer->SetHealth(30.0f, false, false);
        grazer->SetKavanAIType(1);
        grazer->m_sightRadius = 12.0f;
        grazer->m_soundRadius = 10.0f;
        grazer->m_groupName = String("grazers");
        grazer->m_minNumbers = 3;
        grazer->category = 0x20;
        grazer->collideMask = 2;
        grazer->SetPosition(Vec3{-50.0f + spacing * float(i % 100), 0.0f, -50.0f + spacing * float(i / 100)});
        Level::AddAndInitialiseActor(&level, grazer, nullptr);
        grazer->on = 1;
        grazer->SetVisualAndBounds(nullptr);
        grazers.push_back(grazer);
    }
    for (int i = 0; i < 30; ++i)
        level.Update(kFrame);
    // The mean, not the median: the think steps come in waves, and the
    // frames of a wave are the cost.
    double total = 0.0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        GrazersFrame(level);
        const double seconds = ThreadSeconds() - start;
        state.SetIterationTime(seconds);
        total += seconds;
    }
    const double frame = total / double(state.iterations()) - rivalsTotal / kRivalsFrames;
    state.counters["us/grazer"] = frame * 1e6 / count;
    // Every timed frame of the process so far (for the instruction counts).
    state.counters["frames"] = g_grazersFrames;
    state.counters["rivalsFrames"] = g_rivalsFrames;
    arena.Clear();
    ResetTextOutput();
}

void Grazers(benchmark::State& state)
{
    GrazerCrowd(state, 1.0f);
}

void DenseGrazers(benchmark::State& state)
{
    GrazerCrowd(state, 0.5f);
}

void Trees(benchmark::State& state, bool trees)
{
    StartRunTime();
    SetTextOutput(DropLine, nullptr);
    KavanGame* game = static_cast<KavanGame*>(CreateGame(nullptr));
    game->frameTime = kFrame;
    SeedRandom(7);
    {
        Level level("grove");
        auto* player = new Player("player", "Player", nullptr);
        level.AddActor(player, nullptr);
        player->SetPosition(Vec3{0.0f, 0.0f, -500.0f});
        player->Initialise();
        player->on = 1;
        for (int i = 0; i < kTrees; ++i) {
            const Vec3 at{float(i % 40) * 5.0f, 0.0f, float(i / 40) * 5.0f};
            Actor* actor = nullptr;
            if (trees) {
                auto* tree = new SwayingTreeAI("tree", "SwayingTreeAI", "");
                tree->m_swaySpeed = 1.5f;
                tree->m_swayAmount = 0.05f;
                tree->m_phaseShift = 0.3f;
                tree->m_canFall = 1;
                tree->m_fallRadius = 2.0f;
                actor = tree;
            } else {
                actor = new Actor("plain", "", "");
            }
            actor->SetPosition(at);
            Level::AddAndInitialiseActor(&level, actor, nullptr);
            actor->on = 1;
        }
        for (int i = 0; i < 10; ++i)
            level.Update(kFrame);
        std::vector<double> perActor;
        for (auto _ : state) {
            const double start = ThreadSeconds();
            level.Update(kFrame);
            const double seconds = ThreadSeconds() - start;
            state.SetIterationTime(seconds);
            perActor.push_back(seconds * 1e9 / kTrees);
        }
        state.counters["ns/actor"] = Median(perActor);
        level.directory.DeleteAll();
    }
    delete game;
    ResetTextOutput();
}

void SwayingTrees(benchmark::State& state)
{
    Trees(state, true);
}

void PlainActors(benchmark::State& state)
{
    Trees(state, false);
}

} // namespace

BENCHMARK(HerdFrame)->Name("Wildlife/HerdFrame")->UseManualTime()->MinTime(1.0);
BENCHMARK(AnimalFrame)->Name("Wildlife/AnimalFrame")->UseManualTime()->MinTime(1.0);
BENCHMARK(Grazers)
    ->Name("Wildlife/Grazers")
    ->ArgNames({"", "rivals"})
    ->ArgsProduct({{100, 1000, 10000}, {1, 3000}})
    ->UseManualTime()
    ->MinTime(1.0);
BENCHMARK(DenseGrazers)
    ->Name("Wildlife/DenseGrazers")
    ->ArgNames({"", "rivals"})
    ->ArgsProduct({{100, 10000}, {1}})
    ->UseManualTime()
    ->MinTime(1.0);
BENCHMARK(SwayingTrees)->Name("Wildlife/SwayingTrees")->UseManualTime()->MinTime(0.5);
BENCHMARK(PlainActors)->Name("Wildlife/PlainActors")->UseManualTime()->MinTime(0.5);
