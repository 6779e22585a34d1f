#pragma once
// The pteranodon's missile: a visible trail effect that the rocket carries
// straight along its direction, turning at once onto its target while the
// target lives. The effect's own links make it explode on contact; the
// rocket goes when its effect has.
#include <cstdint>

#include "Game/Actors/Base/GameActor.h"
#include "Shared/Particle/Runtime/ParticleRef.h"
#include "Shared/World/Core/Actor/ActorRef.h"

class RocketPteranadon : public GameActor {
public:
    static constexpr const char* kTrailEffect = "$\\Data\\Particle\\ovel\\weapons\\bird\\birdrocket02.eff";
    static const ClassInfo s_classInfo;

    RocketPteranadon(const char* name, const char* typeKey, const char* meshFile);
    ~RocketPteranadon() override;

    const ClassInfo* GetClassInfo() const override { return &s_classInfo; }
    void Update(float dt) override;

    Particle* GetTrail() const { return trail.Get(); }

    ParticleRef trail;  // null before the first update
    Vec3 direction {0.0f, 0.0f, -1.0f};
    float speed = 0.0f;
    uint8_t launched = 0;
    ActorRef launcher;  // weak: the player may go first
    ActorRef target;
};

inline RocketPteranadon* AsRocketPteranadon(Actor* actor)
{
    return KindCast<RocketPteranadon>(actor);
}
