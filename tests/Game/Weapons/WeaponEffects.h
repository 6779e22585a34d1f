#pragma once
// The effects a weapon or its objects spawn, made as real particles and
// noted by name, place and instigator, in place of the world's fake while
// the scope lives. A kill or a release frees the slot at once, so weak
// handles read null as they would once the particle dies.
#include <memory>
#include <string>
#include <vector>

#include "Shared/Particle/Runtime/Particle.h"
#include "Shared/Particle/Runtime/ParticleRef.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "../../Shared/World/Core/BehaviourTestSupport.h"

namespace WeaponTest {

class Effects : public WorldTest::FakeParticles {
public:
    Particle* SpawnEffect(Level*, const char* name, const EffectSpawnRequest& request) override
    {
        names.push_back(name ? name : "");
        places.push_back(request.position);
        others.push_back(request.other);
        made.push_back(std::make_unique<Particle>());
        return made.back().get();
    }
    // Real particles: nothing of the fake's record to read or write.
    uint32_t GetFlags(Particle*) override { return 0; }
    void SetHidden(Particle*, bool) override {}
    void StopMotion(Particle*) override {}
    void MakeFree(Particle*) override {}
    Vec3 GetPosition(Particle*) override { return Vec3 {0.0f, 0.0f, 0.0f}; }
    Actor* GetOwner(Particle*) override { return nullptr; }
    void Kill(Particle* particle) override
    {
        ++kills;
        ParticleRef::ForgetParticle(particle);
    }
    void Release(Particle* particle, bool) override
    {
        ++releases;
        ParticleRef::ForgetParticle(particle);
    }
    int32_t Count(const std::string& name) const
    {
        int32_t n = 0;
        for (const std::string& one : names)
            n += one == name;
        return n;
    }
    std::vector<std::string> names;
    std::vector<Vec3> places;
    std::vector<Actor*> others;
    std::vector<std::unique_ptr<Particle>> made;
    int32_t kills = 0;
    int32_t releases = 0;
};

struct EffectScope {
    EffectScope() : saved(GetWorldServices().particles) { GetWorldServices().particles = &effects; }
    ~EffectScope()
    {
        for (auto& particle : effects.made)
            ParticleRef::ForgetParticle(particle.get());
        GetWorldServices().particles = saved;
    }
    EffectScope(const EffectScope&) = delete;
    EffectScope& operator=(const EffectScope&) = delete;
    Effects effects;
    ParticleServices* saved;
};

} // namespace WeaponTest
