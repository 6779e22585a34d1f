#pragma once
// "SpawnParticle": spawns a particle effect at the target (attached or
// free, at a hot point or an offset), at the current contact, or where the
// firing particle is, possibly stuck to the actor that particle struck.
// Angles are read in degrees and kept in radians.
#include <cstdint>

#include "Engine/Core/Math/Matrix.h"
#include "Engine/Core/Math/Vec3.h"
#include "Engine/Core/Text/String.h"
#include "Shared/World/Events/Script/Event.h"

class Particle;
class ParticleServices;

class SpawnParticleEvent : public Event {
public:
    struct Data {
        int32_t follow = 0; // "FollowActor"
        int32_t useOffset = 0; // "UseOffset"
        int32_t offsetRelative = 0; // "OffsetRelative"
        int32_t mimicSource = 0; // "MimmicSource"
        int32_t addSourceVelocity = 0; // "AddSourceVelocity"
        float offsetX = 0.0f; // "OffsetX"
        float offsetY = 0.0f; // "OffsetY"
        float offsetZ = 0.0f; // "OffsetZ"
        float offsetPitch = 0.0f; // "OffsetPitch"
        float offsetYaw = 0.0f; // "OffsetYaw"
        float offsetRoll = 0.0f; // "OffsetRoll"
        String effect; // "Name"
        String instanceName; // "NN"
        String hotPoint; // "HPName"
        int32_t killSource = 0; // "KillAfter"
        int32_t flags = 0; // "F"
        int32_t attachMode = 0; // "AR"
    };

    // Where an effect spawned at a particle goes: the particle's whole
    // transform (relative) or its point, then moved by the offset and
    // turned by the angles when an offset is used. The game's particle
    // events place theirs the same way.
    static Matrix TransformAt(ParticleServices* particles, Particle* context, bool relative, bool useOffset,
                              const Vec3& offset, const Vec3& angles);

    int ReadProperty(PropertyReader& reader) override;
    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    void ExecuteAtPoint(Particle* context) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
