/*
 * Returns a spawn record to its starting values, where m_relativeToParent and m_updateNow are 1,
 * not zero; the constructor prepares the transform and handle first.
 */
#include "Shared/Particle/Runtime/ParticleSpawnRecord.h"

void ParticleSpawnRecord::Reset(float time)
{
    m_time = time;
    m_definition = nullptr;
    m_emitterDefinition = nullptr;
    m_parent = nullptr;
    m_manager = nullptr;
    m_firstEmissionDelay = 0.0f;
    m_index = 0;
    m_hasTransform = 0;
    m_forceEmitter = 0;
    m_relativeToParent = 1;
    m_updateNow = 1;
    m_handle.SetActor(nullptr);
    m_handle.m_owner = nullptr;
    m_handle.m_sourceActor = nullptr;
}
