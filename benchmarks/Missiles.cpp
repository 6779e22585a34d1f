// 1,000 bores in the walled level, each with its live trail effect,
// steering at one of 100 targets that roll about the floor, beside the same
// level with 1,000 plain actors moving freely in their place (bodies that
// roll and collide, as bench_ActorMoves moves them). Both levels hold the
// same 100 moving targets. The figure is a frame's update per missile (or
// per free actor).
#include <benchmark/benchmark.h>

#include "benchmarks/BenchSupport.h"
#include "benchmarks/WalledLevel.h"

#include <random>
#include <string>
#include <vector>

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Game/Shell/CreateGame.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Weapons/Missiles/SwarmBore.h"
#include "Shared/Particle/Runtime/Particle.h"
#include "Shared/Particle/Runtime/RuntimeTestSupport.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/ParticleServices.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Simulation/Collision/ActorGrid.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"

namespace {

constexpr int kMovers = 1000;
constexpr int kTargets = 100;
constexpr float kHalf = WalledLevel::kHalf;
constexpr float kFrame = 1.0f / 60.0f;

void DropLine(const char*) {}

// Every effect the actors spawn is one long-lived real particle.
class Effects : public ParticleServices {
public:
    Effects() : sparks(2 * kMovers), m_saved(GetWorldServices().particles)
    {
        sparks.AddParticle("spark", 1e9f);
        sparks.AddEffect("effect", {{"spark", nullptr}});
        GetWorldServices().particles = this;
    }
    ~Effects() override { GetWorldServices().particles = m_saved; }
    Effects(const Effects&) = delete;
    Effects& operator=(const Effects&) = delete;

    Particle* SpawnEffect(Level*, const char*, const EffectSpawnRequest& request) override
    {
        Particle* particle = sparks.Spawn("effect", request.position);
        if (particle) {
            particle->m_position = request.position;
            ++spawned;
        }
        return particle;
    }
    uint32_t GetFlags(Particle*) override { return 0; }
    void Kill(Particle* particle) override { particle->SetAlive(false); }
    void SetHidden(Particle* particle, bool hidden) override { particle->SetHidden(hidden); }
    void Release(Particle*, bool) override {}
    void StopMotion(Particle*) override {}
    void MakeFree(Particle*) override {}
    Vec3 GetPosition(Particle* particle) override { return particle->m_position; }
    Actor* GetOwner(Particle*) override { return nullptr; }
    int32_t LoadDefinitionFile(Level*, int32_t, const char*, const char*) override { return 0; }
    int32_t ReadDefinition(Level*, int32_t, const void*, int32_t, const char*) override { return 0; }
    void SetCurrentPack(Level*, TreeFile*) override {}
    void InitLevel(Level*) override {}
    void UpdateLevel(Level*) override {}
    void RenderLevel(Level*, int32_t) override {}
    void ResetLevel(Level*) override {}

    RuntimeTest::World sparks;
    int spawned = 0;

private:
    ParticleServices* m_saved;
};

// A rolling sphere with a body, as the actor benchmark makes them.
Actor* AddBall(Level& level, std::mt19937& random)
{
    std::uniform_real_distribution<float> place(-kHalf + 2.0f, kHalf - 2.0f);
    std::uniform_real_distribution<float> speed(-6.0f, 6.0f);
    Actor* ball = new Actor("ball", "", "");
    ball->category = 1;
    ball->collideMask = 1 | 2;
    ball->SetPosition(Vec3 {place(random), 0.5f, place(random)});
    PhysicsBody* body = ball->GetPhysicsBody();
    body->SetMass(1.0f);
    body->gravity = 1.0f;
    body->velocity = Vec3 {speed(random), 0.0f, speed(random)};
    Level::AddAndInitialiseActor(&level, ball, nullptr);
    ball->SetBoundingRadius(0.5f, true);
    return ball;
}

struct Scene {
    explicit Scene(bool missiles)
    {
        StartRunTime();
        SetTextOutput(DropLine, nullptr);
        game = static_cast<KavanGame*>(CreateGame(nullptr));
        game->frameTime = kFrame;
        effects = new Effects();
        arena = new WalledLevel();
        Level& level = arena->level;
        std::mt19937 random(11);
        for (int i = 0; i < kTargets; ++i)
            targets.push_back(AddBall(level, random));
        std::uniform_real_distribution<float> place(-kHalf + 2.0f, kHalf - 2.0f);
        for (int i = 0; i < kMovers; ++i) {
            if (!missiles) {
                AddBall(level, random);
                continue;
            }
            auto* bore = new SwarmBore("bore", "SwarmBore", nullptr);
            bore->SetPosition(Vec3 {place(random), 1.0f, place(random)});
            Level::AddAndInitialiseActor(&level, bore, nullptr);
            // No player launched them: each is given its target.
            bore->SetTarget(targets[size_t(i % kTargets)]);
            bore->m_speed = 0.05f;
            bore->m_maxTurn = 2.0f;
            bores.push_back(bore);
        }
        for (int i = 0; i < 10; ++i)
            level.Update(kFrame);
    }
    ~Scene()
    {
        arena->Clear();
        delete arena;
        delete effects;
        delete game;
        ResetTextOutput();
    }

    // What is wrong with the scene, or empty.
    std::string Fault() const
    {
        if (!arena->level.actorGrid || !arena->level.actorGrid->IsEnabled())
            return "the level's actor grid is not built";
        for (SwarmBore* bore : bores)
            if (bore->deletePending || !bore->GetTrail() || !bore->GetTarget())
                return "a bore lost its trail or its target";
        return {};
    }

    KavanGame* game = nullptr;
    Effects* effects = nullptr;
    WalledLevel* arena = nullptr;
    std::vector<Actor*> targets;
    std::vector<SwarmBore*> bores;
};

void MissilesPerFrame(benchmark::State& state)
{
    const bool missiles = state.range(0) == 1;
    Scene scene(missiles);
    std::string fault = scene.Fault();
    if (!fault.empty()) {
        state.SkipWithError(fault.c_str());
        return;
    }
    const std::vector<Vec3> before = scene.arena->Positions();
    for (auto _ : state)
        scene.arena->level.Update(kFrame);
    fault = scene.Fault();
    if (!fault.empty()) {
        state.SkipWithError(fault.c_str());
        return;
    }
    // The share of the actors (targets too) that moved while measured.
    state.counters["moved"] = scene.arena->MovedShare(before);
    if (missiles) {
        int arrived = 0;
        for (SwarmBore* bore : scene.bores)
            arrived += bore->m_arrived;
        state.counters["arrived"] = double(arrived) / double(kMovers);
    }
    // Microseconds of a frame per missile (per free actor in the peer).
    state.counters["us/mover"] = benchmark::Counter(double(state.iterations()) * kMovers * 1e-6,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// 1: 1,000 bores steering at the targets; 0: 1,000 actors moving freely.
BENCHMARK(MissilesPerFrame)->ArgName("bores")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
