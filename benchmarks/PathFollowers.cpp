// A frame of 1,000 actors following paths in one level, beside the same
// actors moving freely: spheres with bodies over a 400 x 400 floor walled in
// on four sides that collide with the level and with each other and find
// their candidates through the level's actor grid. Each follows its own
// closed square path of 6 units around its start, half of them by time and
// half sliding under a push. The figure is the cost of a frame's update per
// actor.
#include <benchmark/benchmark.h>

#include "benchmarks/BenchSupport.h"

#include <memory>
#include <random>
#include <vector>

#include "App/Game/GameSimulationServices.h"
#include "Engine/Core/Data/Iff.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Memory/SmallBlockAllocator.h"
#include "Engine/Core/Runtime/EngineRuntime.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Collision/ActorGrid.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"
#include "Shared/World/Simulation/Collision/CollisionStaticGeometry.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Simulation/Collision/StaticGeometry.h"
#include "Shared/World/Simulation/Paths/ActorPathFollower.h"
#include "Shared/World/Simulation/Paths/Path.h"
#include "Shared/World/Simulation/Paths/PathNode.h"
#include "tools/StaticGeometryWriter.h"

namespace {

constexpr int kActors = 1000;
constexpr float kHalf = 200.0f;
constexpr float kFrame = 1.0f / 60.0f;

void DropLine(const char*) {}

void Quad(Tools::StaticGeometryWriter& w, const Vec3& c, const Vec3& u, const Vec3& v)
{
    Vec3 b = c + u;
    Vec3 d = c + u + v;
    Vec3 e = c + v;
    w.AddTriangle({c.x, c.y, c.z}, {b.x, b.y, b.z}, {d.x, d.y, d.z});
    w.AddTriangle({c.x, c.y, c.z}, {d.x, d.y, d.z}, {e.x, e.y, e.z});
}

// The floor in 16 x 16 tiles, and four walls facing in.
std::vector<uint8_t> Arena()
{
    Tools::StaticGeometryWriter w;
    const int tiles = 16;
    float step = 2.0f * kHalf / float(tiles);
    for (int i = 0; i < tiles; ++i)
        for (int k = 0; k < tiles; ++k)
            Quad(w, Vec3{-kHalf + float(i) * step, 0, -kHalf + float(k) * step}, Vec3{0, 0, step}, Vec3{step, 0, 0});
    float h = 10.0f;
    float s = 2.0f * kHalf;
    Quad(w, Vec3{kHalf, 0, -kHalf}, Vec3{0, 0, s}, Vec3{0, h, 0});   // x = +half, facing -x
    Quad(w, Vec3{-kHalf, 0, -kHalf}, Vec3{0, h, 0}, Vec3{0, 0, s});  // x = -half, facing +x
    Quad(w, Vec3{-kHalf, 0, kHalf}, Vec3{0, h, 0}, Vec3{s, 0, 0});   // z = +half, facing -z
    Quad(w, Vec3{-kHalf, 0, -kHalf}, Vec3{s, 0, 0}, Vec3{0, h, 0});  // z = -half, facing +z
    return w.BuildFile();
}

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
    std::vector<uint8_t> bytes = Arena();
    Iff file;
    file.openMemory("arena", bytes.data(), bytes.size());
    file.seekForm("FILE");
    file.seekForm("COLL");
    std::unique_ptr<StaticGeometry> geometry(StaticGeometry::LoadNew(file));

    Level level("bench");
    Actor* root = new Actor("[Level]", "", "");
    root->collisionShapes = new CollisionShapeList();
    auto* primitive = new CollisionStaticGeometry(geometry.get());
    primitive->ComputeBoundingRadius();
    root->collisionShapes->Add(primitive);
    root->category = 2;
    root->collideMask = 1;
    root->stateFlags |= Actor::kStateRideable | Actor::kStateCollides;
    root->GetPhysicsBody()->SetMass(1e30f);
    level.AddActor(root, nullptr);
    level.rootActor = root;
    level.InitialiseAllActors();

    std::mt19937 random(11);
    std::uniform_real_distribution<float> place(-kHalf + 6.0f, kHalf - 6.0f);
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
    std::vector<Vec3> before;
    for (Actor* a = level.directory.GetHead(); a; a = a->siblingNext)
        if (a != root)
            before.push_back(a->position);

    for (auto _ : state)
        level.Update(kFrame);
    size_t moved = 0;
    size_t i = 0;
    for (Actor* a = level.directory.GetHead(); a; a = a->siblingNext) {
        if (a == root)
            continue;
        if (i < before.size() && (a->position - before[i]).LengthSquared() > 1e-6f)
            ++moved;
        ++i;
    }
    state.counters["moved"] = double(moved) / double(before.size());
    state.counters["ns/actor"] = benchmark::Counter(double(state.iterations()) * kActors * 1e-9,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    level.directory.DeleteAll();
    level.rootActor = nullptr;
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
