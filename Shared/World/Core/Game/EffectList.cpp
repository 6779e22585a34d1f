#include "Shared/World/Core/Game/EffectList.h"

#include "Engine/Core/Managers/FullscreenEffect.h"
#include "Engine/Core/Managers/ManagerRegistry.h"

void EffectList::AddUnique(FullscreenEffect* effect)
{
    m_effects.AddUnique(effect);
}

void EffectList::EnableAll()
{
    for (size_t i = 0; i < m_effects.Count(); ++i)
        m_effects[i]->SetState(1);
}

void EffectList::DisableAll()
{
    for (size_t i = 0; i < m_effects.Count(); ++i)
        m_effects[i]->SetState(0);
}

bool EffectList::Remove(FullscreenEffect* effect)
{
    for (size_t i = 0; i < m_effects.Count(); ++i) {
        if (m_effects[i] != effect)
            continue;
        m_effects.Erase(i, 1);
        if (ManagerRegistry* registry = GetManagerRegistry())
            registry->RemoveEffect(effect);
        delete effect;
        return true;
    }
    return false;
}

void EffectList::DeleteAll()
{
    ManagerRegistry* registry = GetManagerRegistry();
    for (size_t i = m_effects.Count(); i-- > 0;) {
        if (registry)
            registry->RemoveEffect(m_effects[i]);
        delete m_effects[i];
    }
    m_effects.Erase(0, m_effects.Count());
}
