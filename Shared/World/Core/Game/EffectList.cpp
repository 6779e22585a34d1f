#include "Shared/World/Core/Game/EffectList.h"

#include "Engine/Core/Managers/FullscreenEffect.h"
#include "Engine/Core/Managers/ManagerRegistry.h"

namespace {

// Every live list, and the effects kept for the run.
PtrVector<EffectList>& LiveLists()
{
    static PtrVector<EffectList> lists;
    return lists;
}

PtrVector<FullscreenEffect>& KeptEffects()
{
    static PtrVector<FullscreenEffect> kept;
    return kept;
}

bool Holds(const PtrVector<FullscreenEffect>& list, const FullscreenEffect* effect)
{
    for (size_t i = 0; i < list.Count(); ++i)
        if (list[i] == effect)
            return true;
    return false;
}

} // namespace

EffectList::EffectList()
{
    m_effects.Reserve(10);
    LiveLists().PushBack(this);
}

EffectList::~EffectList()
{
    PtrVector<EffectList>& lists = LiveLists();
    for (size_t i = 0; i < lists.Count(); ++i) {
        if (lists[i] == this) {
            lists.Erase(i, 1);
            break;
        }
    }
    DeleteAll();
}

bool EffectList::Contains(const FullscreenEffect* effect) const
{
    return Holds(m_effects, effect);
}

void EffectList::KeepForRun(FullscreenEffect* effect)
{
    KeptEffects().AddUnique(effect);
}

void EffectList::ForgetKept(FullscreenEffect* effect)
{
    PtrVector<FullscreenEffect>& kept = KeptEffects();
    for (size_t i = 0; i < kept.Count(); ++i) {
        if (kept[i] == effect) {
            kept.Erase(i, 1);
            return;
        }
    }
}

void EffectList::Release(FullscreenEffect* effect)
{
    if (Holds(KeptEffects(), effect))
        return;
    const PtrVector<EffectList>& lists = LiveLists();
    for (size_t i = 0; i < lists.Count(); ++i)
        if (lists[i] != this && lists[i]->Contains(effect))
            return;
    if (ManagerRegistry* registry = GetManagerRegistry())
        registry->RemoveEffect(effect);
    delete effect;
}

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
        Release(effect);
        return true;
    }
    return false;
}

void EffectList::DeleteAll()
{
    // Out of the list first, so that the check of the other lists does not
    // find this one.
    while (!m_effects.IsEmpty()) {
        FullscreenEffect* effect = m_effects[m_effects.Count() - 1];
        m_effects.Erase(m_effects.Count() - 1, 1);
        Release(effect);
    }
}
