#pragma once
// Every particle, emitter and effect definition of one particle system,
// keyed by the NameHash of its name. Particle definitions are owned through
// pointers; emitters and effects are held by value. Pointers to stored
// definitions stay valid until the library is cleared.
#include <cstdint>

#include "Engine/Core/Containers/TreeMap.h"
#include "Engine/Core/Math/Matrix.h"
#include "Engine/Core/Math/Vec3.h"
#include "Engine/Core/Text/String.h"
#include "Shared/Particle/Definitions/EffectDefinition.h"
#include "Shared/Particle/Definitions/EmitterDefinition.h"

class EffectHandle;
class Particle;
class ParticleDefinition;
class ParticleManager;

class ParticleLibrary {
public:
    ParticleLibrary() = default;
    ~ParticleLibrary();
    ParticleLibrary(const ParticleLibrary&) = delete;
    ParticleLibrary& operator=(const ParticleLibrary&) = delete;

    // Destroys every definition.
    void Clear();

    ParticleDefinition* FindParticleDefinition(uint32_t id) const;
    EmitterDefinition* FindEmitterDefinition(uint32_t id) const;
    EffectDefinition* FindEffectDefinition(uint32_t id) const;

    // Takes ownership when the id is absent; false (the definition stays
    // the caller's) when it is present.
    bool AddParticleDefinition(ParticleDefinition* definition);
    // Takes a definition whose reading failed out again and destroys it, so
    // a later request reads its file again.
    void RemoveParticleDefinition(uint32_t id);
    // Copies; false (nothing changed) when the id is present.
    bool AddEmitterDefinition(const EmitterDefinition& definition);
    bool AddEffectDefinition(const EffectDefinition& definition);
    // A one-entry effect of the particle (and emitter) under the name's id;
    // false when that effect exists already.
    bool AddSimpleEffect(const String& name, ParticleDefinition* particle, EmitterDefinition* emitter,
        const Matrix* transform = nullptr, const Vec3* scale = nullptr, const Vec3* rotation = nullptr,
        const Vec3* translation = nullptr);

    // Spawns the effect of the name through EffectDefinition::Spawn (built
    // with the particle runtime); null when no such effect was loaded.
    Particle* SpawnEffect(const String& name, ParticleManager* manager, float time, int32_t hasTransform,
        const Matrix* transform, Particle* parent, int32_t index, EffectHandle* handle);

    size_t ParticleCount() const { return m_particles.Count(); }
    size_t EmitterCount() const { return m_emitters.Count(); }
    size_t EffectCount() const { return m_effects.Count(); }

private:
    TreeMap<ParticleDefinition*> m_particles;
    TreeMapBase<uint32_t, EmitterDefinition> m_emitters;
    TreeMapBase<uint32_t, EffectDefinition> m_effects;
};
