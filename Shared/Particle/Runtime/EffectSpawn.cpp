// Turns one effect definition into live particles: one spawn record per
// entry, the first particle the parent of the others.
#include "Shared/Particle/Definitions/EffectDefinition.h"
#include "Shared/Particle/Definitions/EmitterDefinition.h"
#include "Shared/Particle/Definitions/ParticleDefinition.h"
#include "Shared/Particle/Definitions/ParticleLibrary.h"
#include "Shared/Particle/Runtime/ParticleManager.h"
#include "Shared/Particle/Runtime/ParticleSpawnRecord.h"

// Spawns the entries in order and returns the first particle. The result is null when there are no
// entries, no manager, or the first spawn fails; a later failure ends the loop but keeps what was
// already spawned.
Particle* EffectDefinition::Spawn(ParticleManager* manager, float time, int32_t hasTransform, const Matrix* transform,
    Particle* parent, int32_t index, EffectHandle* handle)
{
    Particle* first = nullptr;
    int32_t siblings = 0;
    for (size_t k = 0; k < m_entries.Count(); ++k) {
        EffectEntry& entry = m_entries[k];
        ParticleSpawnRecord r;
        r.Reset(0.0f);
        if (k == 0) {
            // Only the first entry takes the caller's parent, index, handle and transform; the
            // others are placed through the first particle.
            r.m_parent = parent;
            r.m_index = index;
            if (handle)
                r.m_handle.Assign(*handle);
            else
                r.m_handle.Reset();
            if (hasTransform && transform) {
                if (entry.m_hasTransform)
                    MatrixMultiply(r.m_transform, *transform, entry.m_transform);
                else
                    r.m_transform = *transform;
                r.m_hasTransform = 1;
            } else if (entry.m_hasTransform) {
                r.m_transform = entry.m_transform;
                r.m_hasTransform = 1;
            } else {
                r.m_hasTransform = 0;
            }
            // Particle::Init casts a parent to ParticleEmitter to add a child, so a first particle
            // with siblings must be an emitter.
            if (m_entries.Count() > 1)
                r.m_forceEmitter = 1;
        } else {
            // Only the first particle holds the effect's particles, so the
            // later entries need it.
            if (!first)
                break;
            r.m_parent = first;
            // Counts from 0 after the first particle: of three entries, the second gets index 0
            // and the third index 1.
            r.m_index = siblings;
            r.m_handle.Reset();
            r.m_handle.m_sourceActor = first->m_sourceActor;
            r.m_hasTransform = entry.m_hasTransform;
            if (entry.m_hasTransform)
                r.m_transform = entry.m_transform;
        }
        r.m_definition = entry.m_particle;
        r.m_emitterDefinition = entry.m_emitter;
        r.m_manager = manager;
        r.m_time = time;
        r.m_relativeToParent = entry.m_particle ? int32_t(entry.m_particle->m_flags & 1u) : 1;
        r.m_updateNow = 0;
        EmitterDefinition* e = entry.m_emitter;
        r.m_firstEmissionDelay = e ? e->m_firstDelay : 0.0f;
        // The lookup result is kept in the shared definition, so later spawns skip it; a lookup
        // that found nothing is tried again.
        if (e && !e->m_emittedEffect && manager && manager->m_library)
            e->m_emittedEffect = manager->m_library->FindEffectDefinition(
                e->HasFlag(EDF_EMITS_PARTICLE) ? e->m_simpleEffectId : e->m_emittedId);
        Particle* p = manager ? manager->Spawn(r) : nullptr;
        if (!p)
            break;
        if (!first)
            first = p;
        else
            ++siblings;
    }
    // Runs after the loop, so the other entries are already children of the first particle when it
    // is updated.
    if (first)
        first->Update(time);
    return first;
}
