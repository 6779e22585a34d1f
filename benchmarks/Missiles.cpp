// 1,000 bores in the walled level, each with its live trail effect,
// steering at one of 100 targets that roll about the floor, beside the same
// level with 1,000 plain actors moving freely in their place (bodies that
// roll and collide, as bench_ActorMoves moves them). Both levels hold the
// same 100 moving targets. The figure is a frame's update per missile (or
// per free actor).
//
// Then the smart tech weapon's target scan and the rocket launcher's lock-on
// tracker, both held by a player among 200 creatures in the walled level,
// beside casting the same rays alone (the rays the two make in a frame,
// found once beforehand). us per frame.
#include <benchmark/benchmark.h>

#include "benchmarks/BenchSupport.h"
#include "benchmarks/WalledLevel.h"

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Math/FloatMath.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Shell/CreateGame.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Weapons/Heavy/LockOnTracker.h"
#include "Game/Weapons/Heavy/RocketLauncher.h"
#include "Game/Weapons/Heavy/TechWeapon.h"
#include "Game/Weapons/Missiles/SwarmBore.h"
#include "Shared/Particle/Runtime/Particle.h"
#include "Shared/Particle/Runtime/RuntimeTestSupport.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/ParticleServices.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Simulation/Collision/ActorGrid.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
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

// ---- The scan and the lock-on ----

constexpr int kCreatures = 200;
constexpr int kAhead = 60;
constexpr float kDegreesToRadians = 0.017453292f;
// The scan's rays at creatures, and the tracker's.
constexpr uint32_t kScanMask = 0x4000002bu;
constexpr uint32_t kTrackMask = 3u;

struct Ray {
    const Actor* ignore;
    uint32_t mask;
    Vec3 from;
    Vec3 way;
    const Actor* aim;
};

// The player at the origin looking along -z, holding the tech weapon in its
// smart mode and the rocket launcher with its tracker; 60 of the creatures
// ahead within 20 degrees, the rest about the player.
struct LockScene {
    LockScene()
    {
        StartRunTime();
        SetTextOutput(DropLine, nullptr);
        game = static_cast<KavanGame*>(CreateGame(nullptr));
        game->frameTime = kFrame;
        arena = new WalledLevel();
        Level* level = &arena->level;
        player = new Player("player", "Player", nullptr);
        player->Properties().eyeHeight = 1.3f;
        Level::AddAndInitialiseActor(level, player, nullptr);
        player->SetPosition(Vec3 {0.0f, 0.0f, 0.0f});
        gun = new TechWeapon("Weapon", "TechWeapon", nullptr);
        gun->SetOwner(player);
        Level::AddAndInitialiseActor(level, gun, nullptr);
        gun->m_techMode = TechWeapon::kSmart;
        launcher = new RocketLauncher("Weapon", "RocketLauncher", nullptr);
        launcher->SetOwner(player);
        Level::AddAndInitialiseActor(level, launcher, nullptr);
        launcher->SetPosition(Vec3 {0.0f, 1.3f, 0.0f});
        launcher->MarkTransformDirty();
        tracker.weapon = launcher;
        tracker.filter = LockOnTracker::kEnemiesAndPlayers;
        for (int i = 0; i < kCreatures; ++i) {
            auto* creature = new EnemyAI("creature", "EnemyAI", nullptr);
            Level::AddAndInitialiseActor(level, creature, nullptr);
            creature->SetKavanAIType(1);
            creature->SetMaxHealth(100.0f);
            creature->SetHealth(100.0f, false, false);
            creature->category |= 0x20u | Actor::kCategoryWorld2;
            creature->collideMask |= 2;
            creature->SetBoundingRadius(1.0f, true);
            creature->stateFlags |= Actor::kStateCollides;
            const float distance = 10.0f + float(i % 23) * 2.5f;
            const float degrees = i < kAhead ? (float(i) - 29.5f) * 0.6f : 25.0f + float(i - kAhead) * 2.2f;
            const float a = degrees * kDegreesToRadians;
            creature->SetPosition(Vec3 {distance * std::sin(a), 1.0f, -distance * std::cos(a)});
            creatures.push_back(creature);
        }
        // Into the lock.
        for (int i = 0; i < 100; ++i)
            tracker.Update(kFrame);
        gun->ScanTargets();
        FindRays();
    }
    ~LockScene()
    {
        tracker.weapon = nullptr;
        arena->Clear();
        delete arena;
        delete game;
        ResetTextOutput();
    }

    // The rays of a frame as the scan and the tracker make them.
    void FindRays()
    {
        rays.clear();
        const Vec3 eye = player->position + Vec3 {0.0f, player->GetEyeHeight(), 0.0f};
        for (Actor* creature : creatures) {
            const Vec3 d = creature->position - eye;
            const float bearing = ATan2(d.x, d.z) + 3.1415927f;
            if ((creature->position - player->position).Length() < TechWeapon::kScanRange
                && std::fabs(AngleDifference(bearing, 0.0f)) / kDegreesToRadians <= TechWeapon::kScanCone)
                rays.push_back(Ray {player, kScanMask, eye, d, creature});
        }
        scanRays = int(rays.size());
        // The tracker: the held target in sight, each creature nearer the
        // aim line than the best so far, the held target again.
        const Vec3 from = launcher->position;
        const Vec3 back {0.0f, 0.0f, 1.0f};
        const auto angleOff = [&](const Actor* a, bool* ahead) {
            const Vec3 delta = from - a->position;
            *ahead = Dot(delta, back) > 0.0f;
            return std::acos(std::fmax(-1.0f, std::fmin(1.0f, Dot(delta, back) / delta.Length())));
        };
        const Actor* held = tracker.GetTarget();
        bool ahead = false;
        float best = LockOnTracker::kCone;
        if (held) {
            rays.push_back(Ray {player, kTrackMask, from, held->position - from, held});
            best = std::fmin(angleOff(held, &ahead), best);
        }
        for (GameActor* actor = GameActor::FindFirstInLevel(&arena->level); actor; actor = actor->GetNext()) {
            if (actor == held || !KindCast<EnemyAI>(actor))
                continue;
            const float angle = angleOff(actor, &ahead);
            if (angle < best && ahead) {
                rays.push_back(Ray {player, kTrackMask, from, actor->position - from, actor});
                best = angle;
            }
        }
        if (held)
            rays.push_back(Ray {player, kTrackMask, from, held->position - from, held});
    }

    // Every ray cast; the number that met their creature first.
    int CastAll()
    {
        int met = 0;
        for (const Ray& ray : rays) {
            ContactRecord contact;
            met += arena->level.CastRay(&contact, const_cast<Actor*>(ray.ignore), ray.mask, ray.from, ray.way, 0.0f)
                && contact.m_other == ray.aim;
        }
        return met;
    }

    KavanGame* game = nullptr;
    WalledLevel* arena = nullptr;
    Player* player = nullptr;
    TechWeapon* gun = nullptr;
    RocketLauncher* launcher = nullptr;
    LockOnTracker tracker;
    std::vector<EnemyAI*> creatures;
    std::vector<Ray> rays;
    int scanRays = 0;
};

void ScanAndLockOn(benchmark::State& state)
{
    LockScene scene;
    const bool weapons = state.range(0) == 1;
    if (scene.gun->GetTargetCount() == 0 || scene.tracker.state != LockOnTracker::kLocked) {
        state.SkipWithError(scene.gun->GetTargetCount() ? "the tracker holds no lock" : "the scan found no target");
        return;
    }
    for (auto _ : state) {
        if (weapons) {
            scene.gun->ScanTargets();
            scene.tracker.Update(kFrame);
            benchmark::DoNotOptimize(scene.gun->GetTargetCount());
        } else {
            benchmark::DoNotOptimize(scene.CastAll());
        }
    }
    // The peer's check: its scan rays meet as many creatures as were listed.
    int met = 0;
    for (int i = 0; i < scene.scanRays; ++i) {
        const Ray& ray = scene.rays[size_t(i)];
        ContactRecord contact;
        met += scene.arena->level.CastRay(&contact, const_cast<Actor*>(ray.ignore), ray.mask, ray.from, ray.way, 0.0f)
            && contact.m_other == ray.aim;
    }
    state.counters["scanMet"] = met;
    state.counters["targets"] = scene.gun->GetTargetCount();
    state.counters["rays"] = double(scene.rays.size());
    state.counters["scanRays"] = scene.scanRays;
    state.counters["us/frame"] =
        benchmark::Counter(double(state.iterations()) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// 1: the scan and the tracker; 0: their rays alone.
BENCHMARK(ScanAndLockOn)->ArgName("weapons")->Arg(1)->Arg(0);

} // namespace
