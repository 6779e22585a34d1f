#pragma once
// Real particles behind the actors' effect spawns (every effect is one
// long-lived particle, its name noted), and targets with the body points the
// missiles and the lock-on look for.
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/Math/Vec3.h"
#include "Shared/Particle/Runtime/RuntimeTestSupport.h"
#include "Shared/World/Core/Services/ParticleServices.h"

class EnemyAI;
class Level;
class Player;

namespace PlayerTest {
class PlayerWorld;
}

namespace MissileTest {

class Effects : public ParticleServices {
public:
    Effects();
    ~Effects() override;
    Effects(const Effects&) = delete;
    Effects& operator=(const Effects&) = delete;

    Particle* SpawnEffect(Level* level, const char* name, const EffectSpawnRequest& request) override;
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

    // Effects of the name spawned so far (any case of the name).
    int32_t Count(const std::string& name) const;
    // A particle made for the test, as the spawns make them.
    Particle* Make(const Vec3& at = Vec3 {0.0f, 0.0f, 0.0f});

    RuntimeTest::World sparks;
    std::vector<std::string> names;
    bool refuse = false;  // spawns make nothing

private:
    ParticleServices* m_saved;
};

// The body points: "FireBone" 1.5 up, "Neck" 1.8 up, the hips and
// shoulders to the sides.
void WriteTargetType(PlayerTest::PlayerWorld& world, const std::string& file = "types/target.atr");
// A creature of that type (AI type 1, health 100, a sphere of radius 1 that
// rays meet) at the point.
EnemyAI* AddTarget(PlayerTest::PlayerWorld& world, const Vec3& at, const char* name = "target");

} // namespace MissileTest
