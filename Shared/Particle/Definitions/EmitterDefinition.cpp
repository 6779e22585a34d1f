/*
 * Gives an emitter its defaults and derives values from its settings. Construction and Reset share
 * one set of defaults, so a definition can be reused. FinishLoad belongs after the settings are in
 * place, because it fills in only a maximum distance that is still zero or negative.
 */
#include "Shared/Particle/Definitions/EmitterDefinition.h"

#include "Engine/Core/Identity/NameHash.h"

EmitterDefinition::EmitterDefinition()
{
    Reset();
}

void EmitterDefinition::Reset()
{
    m_id = NameHash::Compute("");
    m_shape = 0;
    m_flags = EDF_ALIGN_TO_SHAPE | EDF_RANDOM_POINT;
    m_totalCount = 0;
    m_liveLimit = 0;
    m_minDistanceSq = 0.0f;
    // Negative means unset until FinishLoad.
    m_maxDistanceSq = -1.0f;
    m_firstDelay = 0.0f;
    m_interval = 0.0f;
    m_intervalVariance = 0.0f;
    m_skipChance = 0.0f;
    m_emitChance = 1.0f;
    m_emittedId = 0;
    m_simpleEffectId = 0;
    m_emittedEffect = nullptr;
    for (float& size : m_shapeSize)
        size = 0.0f;
    m_localScale = { 0.0f, 0.0f, 0.0f };
    m_localRotation = { 0.0f, 0.0f, 0.0f };
    m_localTranslation = { 0.0f, 0.0f, 0.0f };
    m_localTransform.SetIdentity();
    m_pointCount = 1;
    m_spread = 0.0f;
}

void EmitterDefinition::SetFlag(uint32_t bit, int32_t value)
{
    if (value)
        m_flags |= bit;
    else
        m_flags &= ~bit;
}

void EmitterDefinition::SetEmittedName(const String& name)
{
    m_emittedId = NameHash::Compute(name.CStr());
    String simple(name);
    // The name "spark" also yields the id of "spark_simpleadd".
    simple.Append("_simpleadd");
    m_simpleEffectId = NameHash::Compute(simple.CStr());
}

void EmitterDefinition::FinishLoad(float fadeFarDistance)
{
    if (m_maxDistanceSq <= 0.0f) {
        // A fade distance of 100 gives 110, stored squared as 12100.
        const float d = 1.1f * fadeFarDistance;
        m_maxDistanceSq = d * d;
    }
}

int32_t EmitterDefinition::MaxLive() const
{
    // Zero means no limit from that value: 50 and 20 give 20, 0 and 20 give 20, and two zeros give
    // 0.
    if (m_liveLimit == 0)
        return m_totalCount;
    if (m_totalCount == 0)
        return m_liveLimit;
    return m_totalCount < m_liveLimit ? m_totalCount : m_liveLimit;
}
