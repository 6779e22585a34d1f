#pragma once
// One light particle of a sub-particle emitter: a camera-facing square with
// one size and roll, ballistic motion under the emitter's gravity, a fade
// and texture frames. Records live in one array of the emitter.
#include <cstdint>

#include "Engine/Core/Math/Matrix.h"
#include "Engine/Core/Math/Vec3.h"

class ParticleDefinition;
class SubParticleEmitter;

// Adds x to the phase, then brings it into [0, 1) and answers the whole
// steps taken (negative when going down), saturated to 32 bits; not a
// number gives 0 steps and phase 0.
int32_t AccumulateSteps(float& phase, float x);

struct SubParticle {
    static constexpr uint32_t kAlive = 0x40000000u;
    static constexpr uint32_t kFramesForward = 0x20000000u;

    static void Start(SubParticleEmitter* e, SubParticle* s, const ParticleDefinition& d, float time,
        bool hasMatrix, const Matrix* matrix);
    static void Update(SubParticleEmitter* e, SubParticle* s, const ParticleDefinition& d, float now);
    static void UpdateAlpha(const ParticleDefinition& d, SubParticleEmitter* e, SubParticle* s, float age);
    static void InitFrame(SubParticle* s, const ParticleDefinition& d);
    static void AdvanceFrame(SubParticleEmitter* e, SubParticle* s, const ParticleDefinition& d, float dt);
    static void Kill(SubParticleEmitter* e, SubParticle* s, const ParticleDefinition& d);

    bool IsAlive() const { return (m_flags & kAlive) != 0; }
    void SetFramesForward(bool forward)
    {
        if (forward)
            m_flags |= kFramesForward;
        else
            m_flags &= ~kFramesForward;
    }

    float m_framePhase = 0.0f;
    int32_t m_frame = 0;
    uint32_t m_flags = 0;
    float m_birthTime = 0.0f;
    Vec3 m_position { 0.0f, 0.0f, 0.0f };
    float m_roll = 0.0f;
    float m_spin = 0.0f;
    Vec3 m_velocity { 0.0f, 0.0f, 0.0f };
    float m_size = 0.0f;
    uint32_t m_colour = 0;
    float m_lastUpdate = 0.0f;
};
