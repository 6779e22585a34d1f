/*
 * Stores its arguments unchanged: the matrix and the separate scale, rotation and translation are
 * not checked against each other, and the two definitions are plain pointers that the entry does
 * not free.
 */
#include "Shared/Particle/Definitions/EffectEntry.h"

EffectEntry::EffectEntry(ParticleDefinition* particle, EmitterDefinition* emitter, int32_t hasTransform,
    const Matrix& transform, float scaleX, float scaleY, float scaleZ, float rotationX, float rotationY,
    float rotationZ, float translationX, float translationY, float translationZ)
    : m_particle(particle)
    , m_emitter(emitter)
    , m_hasTransform(hasTransform)
    , m_transform(transform)
    , m_scale { scaleX, scaleY, scaleZ }
    , m_rotation { rotationX, rotationY, rotationZ }
    , m_translation { translationX, translationY, translationZ }
{
}
