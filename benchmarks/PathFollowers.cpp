// A frame of 1,000 actors following paths in one level, beside the same
// actors moving freely: spheres with bodies over a 400 x 400 floor walled in
// on four sides that collide with the level and with each other and find
// their candidates through the level's actor grid. Each follows its own
// closed square path of 6 units around its start, half of them by time and
// half sliding under a push. The figure is the cost of a frame's update per
// actor.
#include <benchmark/benchmark.h>

#include "benchmarks/BenchSupport.h"
#include "benchmarks/WalledLevel.h"

#include <memory>
#include <random>
#include <vector>

#include "App/Game/GameSimulationServices.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Memory/SmallBlockAllocator.h"
#include "Engine/Core/Runtime/EngineRuntime.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Collision/ActorGrid.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Simulation/Paths/ActorPathFollower.h"
#include "Shared/World/Simulation/Paths/Path.h"
#include "Shared/World/Simulation/Paths/PathNode.h"

namespace {

constexpr int kActors = 1000;
constexpr float kFrame = 1.0f / 60.0f;

void DropLine(const char*) {}

Path* SquareAround(const Vec3& centre)
{
    Path* path = new Path;
    path->spline.type = PathSpline::kClosed;
    const float corners[4][2] = {{-3, -3}, {3, -3}, {3, 3}, {-3, 3}};
    for (const auto& c : corners) {
        PathNode* node = new PathNode;
        node->position = Vec3{centre.x + c[0], centre.y, centre.z + c[1]};
        node->time = 1.0f;
        path->spline.AddNode(node);
    }
    path->spline.ComputeTangents();
    path->spline.ComputeTimes();
    return path;
}

void Frames(benchmark::State& state, bool follow)
{
    StartRunTime();
    SetTextOutput(DropLine, nullptr);
    GameSimulationServices services;
    GetWorldServices().simulation = &services;
    BenchGame game(kFrame);
    WalledLevel arena;
    Level& level = arena.level;

    std::mt19937 random(11);
    std::uniform_real_distribution<float> place(-WalledLevel::kHalf + 6.0f, WalledLevel::kHalf - 6.0f);
    std::uniform_real_distribution<float> speed(-6.0f, 6.0f);
    for (int i = 0; i < kActors; ++i) {
        Actor* ball = new Actor("ball", "", "");
        ball->category = 1;
        ball->collideMask = 1 | 2;
        Vec3 at{place(random), 0.5f, place(random)};
        ball->SetPosition(at);
        PhysicsBody* body = ball->GetPhysicsBody();
        body->SetMass(1.0f);
        body->gravity = 1.0f;
        body->velocity = Vec3{speed(random), 0.0f, speed(random)};
        Level::AddAndInitialiseActor(&level, ball, nullptr);
        ball->SetBoundingRadius(0.5f, true);
        if (follow) {
            Path* path = SquareAround(at);
            level.GetPaths().Add(path);
            ActorPathFollower* follower = new ActorPathFollower;
            follower->keys.slides = i % 2;
            follower->keys.push = 3.0f;
            ball->SetPathFollower(follower);
            ball->FollowPath(path);
            ball->TurnOn();
        }
    }
    for (int i = 0; i < 10; ++i)
        level.Update(kFrame);
    if (!level.actorGrid || !level.actorGrid->IsEnabled()) {
        state.SkipWithError("the level's actor grid is not built");
        return;
    }
    const std::vector<Vec3> before = arena.Positions();

    for (auto _ : state)
        level.Update(kFrame);
    state.counters["moved"] = arena.MovedShare(before);
    state.counters["ns/actor"] = benchmark::Counter(double(state.iterations()) * kActors * 1e-9,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    arena.Clear();
    GetWorldServices().simulation = nullptr;
    ResetTextOutput();
}

void Following(benchmark::State& state)
{
    Frames(state, true);
}

void MovingFreely(benchmark::State& state)
{
    Frames(state, false);
}

BENCHMARK(Following)->Name("PathFollowers/Following")->Unit(benchmark::kMillisecond);
BENCHMARK(MovingFreely)->Name("PathFollowers/MovingFreely")->Unit(benchmark::kMillisecond);

} // namespace
