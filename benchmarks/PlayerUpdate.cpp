// One frame of a player standing on a floor: its four body spheres, a
// 100-node navigation graph in the level and its 34 action rows evaluated
// against an idle pad, beside an engine actor with the same spheres and
// body standing on the same floor. The figure is the update of the one
// actor, in nanoseconds a frame; PlayerUpdateBeside times the two in turns.
#include <benchmark/benchmark.h>

#include "benchmarks/BenchSupport.h"
#include "benchmarks/WalledLevel.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "App/Input/PadState.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Game/Actors/Player/ControlBindings.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Shell/CreateGame.h"
#include "Game/Shell/KavanGame.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"
#include "Shared/World/Simulation/Collision/CollisionSphere.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"
#include "Shared/World/Simulation/Navigation/NavData.h"
#include "Shared/World/Simulation/Navigation/NavNode.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void DropLine(const char*) {}

// The game, the walled level with its graph, the player and its peer.
struct Scene {
    Scene()
    {
        StartRunTime();
        SetTextOutput(DropLine, nullptr);
        game = static_cast<KavanGame*>(CreateGame(nullptr));
        game->frameTime = kFrame;
        arena = new WalledLevel();
        auto* nav = new NavData();
        for (int i = 0; i < 100; ++i) {
            auto* node = new NavNode();
            node->position = Vec3{float(i % 10) * 4.0f - 18.0f, 0.0f, float(i / 10) * 4.0f - 18.0f};
            nav->AddNode(node);
        }
        arena->level.navData = nav;
        player = new Player("player", "Player", nullptr);
        player->Properties().eyeHeight = 1.3f;
        player->collideMask = 2;
        arena->level.AddActor(player, nullptr);
        // The two stand mirrored about x = 0, off the floor tiles' diagonals.
        player->SetPosition(Vec3{3.0f, 0.2f, 1.0f});
        player->Initialise();
        player->Setup();
        player->BuildActionMap(new ControlBindings());
        peer = new Actor("peer", "", "");
        peer->category = 1;
        peer->collideMask = 2;
        Level::AddAndInitialiseActor(&arena->level, peer, nullptr);
        peer->SetBoundingRadius(0.5f, false);
        if (!peer->collisionShapes)
            peer->collisionShapes = new CollisionShapeList();
        const float radii[4] = {0.45f, 0.5f, 0.5f, 0.3f};
        const Vec3 places[4] = {{0, 0.25f, 0}, {0, 0.8f, 0}, {0, 1.4f, 0}, {0, 1.9f, -0.35f}};
        for (int i = 0; i < 4; ++i)
            peer->collisionShapes->AddSphereAt(radii[i], places[i]);
        peer->collisionShapes->Get(3)->m_enabled = 0;
        peer->collisionShapes->Get(3)->m_solid = 0;
        peer->collisionShapes->RecomputeBoundingRadius();
        peer->SetCollidable(true);
        PhysicsBody* body = peer->GetPhysicsBody();
        body->SetMass(90.0f);
        body->gravity = 3.3f;
        body->friction = 0.0f;
        peer->SetPosition(Vec3{-3.0f, 0.2f, 1.0f});
        ResetPadState();
        // Both come to rest on the floor first.
        for (int i = 0; i < 30; ++i) {
            player->Tick(kFrame);
            peer->Tick(kFrame);
        }
    }
    ~Scene()
    {
        arena->Clear();
        delete arena;
        delete game;
        ResetTextOutput();
    }
    bool Standing() const
    {
        return std::fabs(player->position.y - 0.2f) < 0.05f && std::fabs(peer->position.y - 0.2f) < 0.05f &&
               player->GetActionMap().Count() == Player::kActionRowCount;
    }

    KavanGame* game = nullptr;
    WalledLevel* arena = nullptr;
    Player* player = nullptr;
    Actor* peer = nullptr;
};

// The timed frame on its own, for `valgrind --tool=callgrind
// --toggle-collect=*TimedTick*` (the scene's set-up left out).
int64_t g_timedTicks = 0;

[[gnu::noinline]] void TimedTick(Actor* actor)
{
    actor->Tick(kFrame);
    ++g_timedTicks;
}

void Measure(benchmark::State& state, bool isPlayer)
{
    Scene scene;
    if (!scene.Standing()) {
        char why[160];
        std::snprintf(why, sizeof why, "the player (%.3f, %d rows) and its peer (%.3f) do not stand on the floor",
                      double(scene.player->position.y), scene.player->GetActionMap().Count(),
                      double(scene.peer->position.y));
        state.SkipWithError(why);
        return;
    }
    Actor* actor = isPlayer ? static_cast<Actor*>(scene.player) : scene.peer;
    for (auto _ : state)
        TimedTick(actor);
    state.counters["ns/frame"] =
        benchmark::Counter(double(state.iterations()) * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Every timed tick of the process so far (for instruction counts).
    state.counters["ticks"] = double(g_timedTicks);
}

// The player's ground probe alone: the 0.3-long ray down through the level
// (its candidates, the floor's frame and the static geometry's answer, which
// it keeps for the same ray asked again).
void PlayerGroundProbe(benchmark::State& state)
{
    Scene scene;
    const Vec3 start = scene.player->position;
    int64_t hits = 0;
    for (auto _ : state) {
        ContactRecord contact;
        hits += scene.arena->level.CastRay(&contact, scene.player, Player::kGroundProbeMask, start,
                                           Vec3{0.0f, -Player::kGroundProbeDepth, 0.0f}, 0.0f);
        benchmark::DoNotOptimize(contact);
    }
    if (hits != state.iterations())
        state.SkipWithError("the probe missed the floor");
    state.counters["ns/probe"] =
        benchmark::Counter(double(state.iterations()) * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(PlayerGroundProbe);

void PlayerUpdateStanding(benchmark::State& state)
{
    Measure(state, state.range(0) == 1);
}
// 1: the player; 0: the engine actor of the same spheres and body.
BENCHMARK(PlayerUpdateStanding)->ArgName("player")->Arg(1)->Arg(0);

// The same two frames in turns within each iteration, each timed alone:
// both see the same load, so their ratio of medians ("ratio") holds on a
// busy machine where the two benchmarks above drift apart.
void PlayerUpdateBeside(benchmark::State& state)
{
    Scene scene;
    if (!scene.Standing()) {
        state.SkipWithError("the player and its peer do not stand on the floor");
        return;
    }
    using Clock = std::chrono::steady_clock;
    std::vector<double> player;
    std::vector<double> peer;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        TimedTick(scene.player);
        const auto t1 = Clock::now();
        TimedTick(scene.peer);
        const auto t2 = Clock::now();
        player.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count());
        peer.push_back(std::chrono::duration<double, std::nano>(t2 - t1).count());
    }
    auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    const double a = median(player);
    const double b = median(peer);
    state.counters["player_ns"] = a;
    state.counters["peer_ns"] = b;
    state.counters["ratio"] = b > 0.0 ? a / b : 0.0;
}
BENCHMARK(PlayerUpdateBeside);

} // namespace
