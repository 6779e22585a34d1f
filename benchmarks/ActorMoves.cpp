// A frame of 1,000 moving actors in one level: spheres with bodies that
// roll over a 400 x 400 floor walled in on four sides, collide with the
// level and with each other, and find their candidates through the level's
// actor grid. The figure is the cost of a frame's update per actor.
#include <benchmark/benchmark.h>

#include "benchmarks/BenchSupport.h"
#include "benchmarks/WalledLevel.h"

#include <random>
#include <vector>

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Memory/SmallBlockAllocator.h"
#include "Engine/Core/Runtime/EngineRuntime.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Collision/ActorGrid.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"

namespace {

constexpr int kActors = 1000;
constexpr float kHalf = WalledLevel::kHalf;
constexpr float kFrame = 1.0f / 60.0f;

void DropLine(const char*) {}

void ActorMovesPerFrame(benchmark::State& state)
{
    StartRunTime();
    SetTextOutput(DropLine, nullptr);
    BenchGame game(kFrame);
    WalledLevel arena;
    Level& level = arena.level;

    std::mt19937 random(11);
    std::uniform_real_distribution<float> place(-kHalf + 2.0f, kHalf - 2.0f);
    std::uniform_real_distribution<float> speed(-6.0f, 6.0f);
    for (int i = 0; i < kActors; ++i) {
        Actor* ball = new Actor("ball", "", "");
        ball->category = 1;
        ball->collideMask = 1 | 2;
        ball->SetPosition(Vec3{place(random), 0.5f, place(random)});
        PhysicsBody* body = ball->GetPhysicsBody();
        body->SetMass(1.0f);
        body->gravity = 1.0f;
        body->velocity = Vec3{speed(random), 0.0f, speed(random)};
        Level::AddAndInitialiseActor(&level, ball, nullptr);
        ball->SetBoundingRadius(0.5f, true);
    }
    // Let them settle on the floor first.
    for (int i = 0; i < 10; ++i)
        level.Update(kFrame);
    if (!level.actorGrid || !level.actorGrid->IsEnabled()) {
        state.SkipWithError("the level's actor grid is not built");
        return;
    }
    const std::vector<Vec3> before = arena.Positions();

    for (auto _ : state)
        level.Update(kFrame);
    // The share of the actors that moved while measured (the figure is of
    // moving actors, not of actors at rest).
    state.counters["moved"] = arena.MovedShare(before);
    // A rate of actors per nanosecond, inverted: nanoseconds per actor.
    state.counters["ns/actor"] = benchmark::Counter(double(state.iterations()) * kActors * 1e-9,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    arena.Clear();
    ResetTextOutput();
}
BENCHMARK(ActorMovesPerFrame)->Unit(benchmark::kMillisecond);

} // namespace
