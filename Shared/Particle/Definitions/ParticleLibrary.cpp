/*
 * Stores definitions in three maps by id and answers lookups with pointers to the stored objects,
 * or null. Adding refuses an id that is already present, so the first definition under a name
 * stays. Particle definitions are heap objects that the library deletes itself; emitters and
 * effects live inside their maps.
 */
#include "Shared/Particle/Definitions/ParticleLibrary.h"

#include "Engine/Core/Identity/NameHash.h"
#include "Shared/Particle/Definitions/ParticleDefinition.h"

ParticleLibrary::~ParticleLibrary()
{
    Clear();
}

void ParticleLibrary::Clear()
{
    // The map holds plain pointers, so the objects must be deleted while it can still be walked.
    for (auto it = m_particles.Begin(); !it.IsEnd(); it.Next())
        delete it.GetValue();
    m_effects.Clear();
    m_particles.Clear();
    m_emitters.Clear();
}

ParticleDefinition* ParticleLibrary::FindParticleDefinition(uint32_t id) const
{
    auto it = m_particles.Find(id);
    return it.IsEnd() ? nullptr : it.GetValue();
}

EmitterDefinition* ParticleLibrary::FindEmitterDefinition(uint32_t id) const
{
    auto it = m_emitters.Find(id);
    return it.IsEnd() ? nullptr : &it.GetValue();
}

EffectDefinition* ParticleLibrary::FindEffectDefinition(uint32_t id) const
{
    auto it = m_effects.Find(id);
    return it.IsEnd() ? nullptr : &it.GetValue();
}

bool ParticleLibrary::AddParticleDefinition(ParticleDefinition* definition)
{
    // A null definition also gives false, before its id is read.
    return definition && m_particles.InsertUnique(definition->m_id, definition).inserted;
}

void ParticleLibrary::RemoveParticleDefinition(uint32_t id)
{
    auto it = m_particles.Find(id);
    if (it.IsEnd())
        return;
    // Pointers handed out for this id dangle from here on, so nothing may still refer to the
    // definition.
    delete it.GetValue();
    m_particles.Erase(it);
}

bool ParticleLibrary::AddEmitterDefinition(const EmitterDefinition& definition)
{
    return m_emitters.InsertUnique(definition.m_id, definition).inserted;
}

bool ParticleLibrary::AddEffectDefinition(const EffectDefinition& definition)
{
    return m_effects.InsertUnique(definition.m_id, definition).inserted;
}

// Omitted parts default to an identity matrix, scale 1, rotation 0 and translation 0. The matrix
// is not built from the three vectors: a caller that passes only vectors gets identity and a
// transform flag of 0.
bool ParticleLibrary::AddSimpleEffect(const String& name, ParticleDefinition* particle,
    EmitterDefinition* emitter, const Matrix* transform, const Vec3* scale, const Vec3* rotation,
    const Vec3* translation)
{
    const uint32_t id = NameHash::Compute(name.CStr());
    // Checked first so that no entry is built for an effect that would be refused.
    if (FindEffectDefinition(id))
        return false;
    EffectDefinition effect;
    effect.m_id = id;
    Matrix matrix;
    matrix.SetIdentity();
    if (transform)
        matrix = *transform;
    const Vec3 s = scale ? *scale : Vec3 { 1.0f, 1.0f, 1.0f };
    const Vec3 r = rotation ? *rotation : Vec3 { 0.0f, 0.0f, 0.0f };
    const Vec3 t = translation ? *translation : Vec3 { 0.0f, 0.0f, 0.0f };
    effect.AddEntry(EffectEntry(
        particle, emitter, transform ? 1 : 0, matrix, s.x, s.y, s.z, r.x, r.y, r.z, t.x, t.y, t.z));
    return AddEffectDefinition(effect);
}
