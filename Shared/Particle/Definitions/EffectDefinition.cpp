/*
 * Keeps m_entryCount in step with the container; code that changes m_entries directly must update
 * the count itself.
 */
#include "Shared/Particle/Definitions/EffectDefinition.h"

#include "Engine/Core/Identity/NameHash.h"

EffectDefinition::EffectDefinition()
    : m_id(NameHash::Compute(""))
{
}

void EffectDefinition::AddEntry(const EffectEntry& entry)
{
    m_entries.PushBack(entry);
    m_entryCount = int32_t(m_entries.Count());
}

void EffectDefinition::Clear()
{
    m_entries.Erase(0, m_entries.Count());
    m_entryCount = 0;
    m_id = NameHash::Compute("");
}
