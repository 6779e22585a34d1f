// A running and a swimming player's frame, each beside its peer in the same
// run. Running: a player runs (forward and back by turns, two seconds each)
// on the walled floor among 1,000 resting spheres, beside an engine actor
// with the same four spheres and body moving at the same speed. Swimming: in
// a level of 500 box regions (one of them water), a player swims in the
// water (forward and back by turns) beside a player running on the floor of
// the same level. The figure is the one actor's update, in nanoseconds a
// frame.
#include <benchmark/benchmark.h>

#include "benchmarks/BenchSupport.h"
#include "benchmarks/WalledLevel.h"

#include <cstdio>
#include <random>

#include "App/Input/PadState.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Game/Actors/Player/ControlBindings.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Shell/CreateGame.h"
#include "Game/Shell/KavanGame.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Movement/FluidState.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"
#include "Shared/World/Simulation/Collision/CollisionSphere.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kSpeed = 6.0f;
constexpr int kLeg = 120; // frames each way
constexpr float kHalf = WalledLevel::kHalf;

void DropLine(const char*) {}

void Speeds(PlayerProperties& p)
{
    p.eyeHeight = 1.3f;
    p.maxRunSpeed = kSpeed;
    p.maxStrafeSpeed = 5.0f;
    p.swimSpeed = 5.0f;
    p.turnSpeed = 180.0f;
    p.fallDamageMinSpeed = 100.0f;
    p.fallDamageMaxSpeed = 200.0f;
}

// Pad 0 (every player's here) for frame n: forward, then back, by turns;
// nothing before frame 0.
void Pad(int64_t n)
{
    static uint32_t previous = 0;
    const uint32_t held = n < 0 ? 0 : (n / kLeg) % 2 == 0 ? kPadMoveForward : kPadMoveBackward;
    PadState pad {};
    pad.connected = 1;
    pad.held = held;
    pad.notHeld = held ^ kPadAllButtons;
    pad.pressed = held & ~previous;
    pad.released = previous & ~held;
    SetPadRecord(0, pad);
    previous = held;
}

struct Scene {
    Scene()
    {
        StartRunTime();
        SetTextOutput(DropLine, nullptr);
        game = static_cast<KavanGame*>(CreateGame(nullptr));
        game->frameTime = kFrame;
        arena = new WalledLevel();
    }
    ~Scene()
    {
        arena->Clear();
        delete arena;
        delete game;
        ResetTextOutput();
    }
    Player* AddPlayer(const Vec3& at)
    {
        auto* player = new Player("player", "Player", nullptr);
        Speeds(player->Properties());
        player->collideMask = 2;
        arena->level.AddActor(player, nullptr);
        player->SetPosition(at);
        player->Initialise();
        player->Setup();
        // The default bindings on pad 0 (a level start's history would give them).
        player->BuildActionMap(new ControlBindings());
        const int32_t pad = 0;
        player->AssignPad(&pad);
        return player;
    }
    Actor* AddPeer(const Vec3& at)
    {
        auto* peer = new Actor("peer", "", "");
        peer->category = 1;
        peer->collideMask = 2;
        Level::AddAndInitialiseActor(&arena->level, peer, nullptr);
        peer->SetBoundingRadius(0.5f, false);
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
        peer->SetPosition(at);
        return peer;
    }
    // A box region of that size; water when `fluid`.
    void AddRegion(const Vec3& centre, const Vec3& size, bool fluid)
    {
        auto* volume = new Actor("region", "Volume", "");
        volume->category = Actor::kCategoryVolume;
        volume->SetPosition(centre);
        if (fluid)
            volume->GetFluidState()->density = 1.0f;
        Level::AddAndInitialiseActor(&arena->level, volume, nullptr);
        volume->collisionShapes = new CollisionShapeList();
        volume->collisionShapes->AddBox(size);
        volume->UpdateBoundingRadius();
        volume->TurnOn();
    }
    // Frames with the pad as the measured loop has it.
    void Settle(int frames)
    {
        for (int i = -10; i < frames; ++i) {
            Pad(i);
            for (Actor* a : moving)
                a->Tick(kFrame);
        }
    }

    KavanGame* game = nullptr;
    WalledLevel* arena = nullptr;
    std::vector<Actor*> moving;
};

// The peer moves as the player does: along -z (the player's forward), then back.
void PeerVelocity(Actor* peer, int64_t n)
{
    peer->GetPhysicsBody()->velocity.z = (n / kLeg) % 2 == 0 ? -kSpeed : kSpeed;
}

void Measure(benchmark::State& state, Scene& scene, Actor* actor, Actor* peer)
{
    int64_t n = 0;
    for (auto _ : state) {
        Pad(n);
        if (peer)
            PeerVelocity(peer, n);
        actor->Tick(kFrame);
        ++n;
    }
    state.counters["ns/frame"] =
        benchmark::Counter(double(state.iterations()) * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    (void)scene;
}

void PlayerRunning(benchmark::State& state)
{
    Scene scene;
    std::mt19937 random(11);
    std::uniform_real_distribution<float> place(-kHalf + 2.0f, kHalf - 2.0f);
    for (int i = 0; i < 1000; ++i) {
        Actor* ball = new Actor("ball", "", "");
        ball->category = 1;
        ball->collideMask = 1 | 2;
        ball->SetPosition(Vec3 {place(random), 0.5f, place(random)});
        ball->GetPhysicsBody()->SetMass(1.0f);
        Level::AddAndInitialiseActor(&scene.arena->level, ball, nullptr);
        ball->SetBoundingRadius(0.5f, true);
    }
    // The two run mirrored about x = 0, clear of the spheres' lanes.
    Player* player = scene.AddPlayer(Vec3 {3.0f, 0.2f, 1.0f});
    Actor* peer = scene.AddPeer(Vec3 {-3.0f, 0.2f, 1.0f});
    scene.moving = {player, peer};
    ResetPadState();
    scene.Settle(30);
    if (player->GetCurrentStateIdOrZero() != Player::kRun) {
        char why[200];
        std::snprintf(why, sizeof why, "the player does not run: state %d at (%.2f, %.2f, %.2f), forward input %.2f",
                      player->GetCurrentStateIdOrZero(), double(player->position.x), double(player->position.y),
                      double(player->position.z), double(player->m_moveInput[Player::kMoveForward]));
        state.SkipWithError(why);
        return;
    }
    const bool isPlayer = state.range(0) == 1;
    Measure(state, scene, isPlayer ? static_cast<Actor*>(player) : peer, isPlayer ? nullptr : peer);
}
// 1: the player; 0: the engine actor of the same spheres and body.
BENCHMARK(PlayerRunning)->ArgName("player")->Arg(1)->Arg(0);

void PlayerSwimmingFrame(benchmark::State& state)
{
    Scene scene;
    // 499 dry regions over the floor, 2 x 3 x 2 each, and the water: 40 x 8
    // x 40 around the swimmer, 10 units over the floor.
    std::mt19937 random(12);
    std::uniform_real_distribution<float> place(-kHalf + 4.0f, kHalf - 4.0f);
    for (int i = 0; i < 499; ++i)
        scene.AddRegion(Vec3 {place(random), 1.5f, place(random)}, Vec3 {2.0f, 3.0f, 2.0f}, false);
    scene.AddRegion(Vec3 {60.0f, 14.0f, 0.0f}, Vec3 {40.0f, 8.0f, 40.0f}, true);
    Player* swimmer = scene.AddPlayer(Vec3 {60.0f, 13.0f, 0.0f});
    swimmer->GetFluidState()->density = 1.0f;
    swimmer->stateFlags |= Actor::kStateTrackVolumes;
    Player* runner = scene.AddPlayer(Vec3 {3.0f, 0.2f, 1.0f});
    runner->GetFluidState()->density = 1.0f;
    runner->stateFlags |= Actor::kStateTrackVolumes;
    scene.moving = {swimmer, runner};
    ResetPadState();
    scene.Settle(60);
    if (!swimmer->IsInWater() || runner->GetCurrentStateIdOrZero() != Player::kRun) {
        state.SkipWithError("the swimmer is not in the water or the runner does not run");
        return;
    }
    Measure(state, scene, state.range(0) == 1 ? swimmer : runner, nullptr);
}
// 1: the swimming player; 0: the running one in the same level.
BENCHMARK(PlayerSwimmingFrame)->ArgName("swimming")->Arg(1)->Arg(0);

} // namespace
