#pragma once
// The request to create one particle: what to create, under which parent,
// when, where, and with which attachment. Filled by the effect spawner for
// every entry of an effect.
#include <cstdint>

#include "Engine/Core/Math/Matrix.h"
#include "Shared/Particle/Runtime/EffectHandle.h"

class EmitterDefinition;
class Particle;
class ParticleDefinition;
class ParticleManager;

struct ParticleSpawnRecord {
    ParticleSpawnRecord()
    {
        m_transform.SetIdentity();
        m_handle.Reset();
        Reset(0.0f);
    }
    ParticleSpawnRecord(const ParticleSpawnRecord&) = default;
    ParticleSpawnRecord& operator=(const ParticleSpawnRecord&) = default;

    // Zeroes the request, keeps the transform (valid only with
    // m_hasTransform) and the handle's attach mode, follow flag and hot point.
    void Reset(float time);

    ParticleDefinition* m_definition = nullptr;
    EmitterDefinition* m_emitterDefinition = nullptr;
    Particle* m_parent = nullptr;
    ParticleManager* m_manager = nullptr;
    float m_time = 0.0f;
    float m_firstEmissionDelay = 0.0f;
    int32_t m_index = 0;
    int32_t m_hasTransform = 0;
    Matrix m_transform;
    int32_t m_forceEmitter = 0;
    int32_t m_relativeToParent = 1;
    EffectHandle m_handle;
    int32_t m_updateNow = 1;
};
