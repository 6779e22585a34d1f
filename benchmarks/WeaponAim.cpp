// A held weapon's auto-aim in a crowded level: 1,000 game actors, of which
// 200 are creatures of a hostile kind and 20 of those stand in the player's
// aiming cone, scanned once a frame (the nearest in the cone kept when the
// line test reaches it), beside a bare loop making the same angle tests over
// the 200 creatures' positions plus one Level::CastRay. us per frame.
#include <benchmark/benchmark.h>

#include "benchmarks/BenchSupport.h"
#include "benchmarks/WalledLevel.h"

#include <cmath>
#include <vector>

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Math/FloatMath.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Game/Actors/Base/GameActor.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Shell/CreateGame.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Weapons/Base/Weapon.h"
#include "Game/Weapons/Types/WeaponTypeId.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"

namespace {

constexpr int kActors = 1000;
constexpr int kCreatures = 200;
constexpr int kInCone = 20;
constexpr float kCone = 10.0f;
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.29578f;
// The aim ray's categories: the weapon's own.
constexpr uint32_t kRayMask = 0x4000002bu;

void DropLine(const char*) {}

// A held weapon that stays in its state.
struct AimWeapon : Weapon {
    AimWeapon() : Weapon("Weapon", nullptr, nullptr) { SetWeaponType(kWeaponSniperPistol); }
    void GoExit() override {}
    void GoEnter() override {}
    void GoIdle() override {}
};

// The game, the walled level, the player holding the weapon at the origin
// looking along +z, and the crowd around it.
struct Scene {
    Scene()
    {
        StartRunTime();
        SetTextOutput(DropLine, nullptr);
        game = static_cast<KavanGame*>(CreateGame(nullptr));
        arena = new WalledLevel();
        Level* level = &arena->level;
        player = new Player("player", "Player", nullptr);
        player->Properties().eyeHeight = 1.3f;
        Level::AddAndInitialiseActor(level, player, nullptr);
        player->Properties().easyAimRadius = kCone;
        player->SetPosition(Vec3 {0.0f, 0.0f, 0.0f});
        weapon = new AimWeapon();
        weapon->SetOwner(player);
        Level::AddAndInitialiseActor(level, weapon, nullptr);
        weapon->m_autoAim = 1;
        weapon->SetPosition(Vec3 {0.0f, 1.3f, 0.0f});
        weapon->MarkTransformDirty();
        // The creatures: the first 20 ahead within 5 degrees, the rest
        // around the player outside the cone.
        for (int i = 0; i < kCreatures; ++i) {
            auto* creature = new EnemyAI("creature", "EnemyAI", nullptr);
            creature->SetMaxHealth(50.0f);
            creature->SetHealth(50.0f, false, false);
            creature->category |= 0x20;
            creature->collideMask |= 2;
            creature->SetBoundingRadius(0.5f, true);
            creature->stateFlags |= Actor::kStateCollides;
            creature->SetKavanAIType(1);
            Level::AddAndInitialiseActor(level, creature, nullptr);
            const float distance = 10.0f + float(i % 17) * 3.0f;
            const float angle = i < kInCone ? (float(i) - 9.5f) * 0.4f : 30.0f + float(i) * 1.5f;
            const float radians = angle * kDegreesToRadians;
            creature->SetPosition(Vec3 {std::sin(radians) * distance, 1.3f, std::cos(radians) * distance});
            creatures.push_back(creature);
        }
        // Game actors of no hostile kind fill the list to 1,000.
        for (int i = kCreatures + 2; i < kActors; ++i) {
            auto* other = new GameActor("other", "GameActor", nullptr);
            Level::AddAndInitialiseActor(level, other, nullptr);
            other->SetPosition(Vec3 {float(i % 40) * 4.0f - 80.0f, 0.0f, float(i / 40) * 4.0f - 50.0f});
        }
    }
    ~Scene()
    {
        arena->Clear();
        delete arena;
        delete game;
        ResetTextOutput();
    }

    // The same angle tests over the creatures, then the one line test.
    Actor* BareLoop()
    {
        const Vec3 muzzle = weapon->position;
        float best = 1000.0f;
        Actor* found = nullptr;
        for (Actor* creature : creatures) {
            const Vec3 d = creature->position - muzzle;
            const float yaw = ATan2(d.x, d.z);
            const float pitch = d.Pitch();
            const float error =
                std::fmax(std::fabs(AngleDifference(yaw, 0.0f)), std::fabs(AngleDifference(pitch, 0.0f))) *
                kRadiansToDegrees;
            const float distance = d.Length();
            if (error < kCone && distance < best) {
                best = distance;
                found = creature;
            }
        }
        if (found) {
            const Vec3 ray = (found->position - muzzle) * 1.1f;
            ContactRecord contact;
            if (!arena->level.CastRay(&contact, player, kRayMask, muzzle, ray, 0.0f))
                found = nullptr;
        }
        return found;
    }

    KavanGame* game = nullptr;
    WalledLevel* arena = nullptr;
    Player* player = nullptr;
    AimWeapon* weapon = nullptr;
    std::vector<Actor*> creatures;
};

void WeaponAutoAim(benchmark::State& state)
{
    Scene scene;
    const bool weapon = state.range(0) == 1;
    scene.weapon->UpdateAutoAim();
    if (scene.weapon->GetAimTarget() == nullptr || scene.BareLoop() == nullptr) {
        state.SkipWithError(scene.weapon->GetAimTarget() ? "the bare loop aims at no creature"
                                                         : "the weapon aims at no creature");
        return;
    }
    for (auto _ : state) {
        if (weapon) {
            scene.weapon->UpdateAutoAim();
            benchmark::DoNotOptimize(scene.weapon->GetAimTarget());
        } else {
            benchmark::DoNotOptimize(scene.BareLoop());
        }
    }
    state.counters["us/frame"] =
        benchmark::Counter(double(state.iterations()) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// 1: the weapon's auto-aim; 0: the bare loop and the line test.
BENCHMARK(WeaponAutoAim)->ArgName("weapon")->Arg(1)->Arg(0);

} // namespace
