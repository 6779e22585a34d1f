#pragma once
// One particle definition of an effect, with the emitter it uses (if any)
// and its local transform.
#include <cstdint>

#include "Engine/Core/Math/Matrix.h"
#include "Engine/Core/Math/Vec3.h"

class EmitterDefinition;
class ParticleDefinition;

struct EffectEntry {
    EffectEntry() = default;
    EffectEntry(ParticleDefinition* particle, EmitterDefinition* emitter, int32_t hasTransform,
        const Matrix& transform, float scaleX, float scaleY, float scaleZ, float rotationX, float rotationY,
        float rotationZ, float translationX, float translationY, float translationZ);

    ParticleDefinition* m_particle = nullptr;
    EmitterDefinition* m_emitter = nullptr;
    int32_t m_hasTransform = 0;
    Matrix m_transform;
    Vec3 m_scale { 1.0f, 1.0f, 1.0f };
    Vec3 m_rotation { 0.0f, 0.0f, 0.0f };
    Vec3 m_translation { 0.0f, 0.0f, 0.0f };
};
