/*
 * Holds a level's effects and decides when one may be deleted, through two process-wide tables:
 * the live lists and the effects kept for the run. A list enters the first table on construction
 * and leaves it on destruction, and Release asks both tables before it unregisters and deletes an
 * effect. Remove and DeleteAll both end in Release, so levels can share an effect without a
 * reference count.
 */
#include "Shared/World/Core/Game/EffectList.h"

#include <algorithm>
#include <vector>

#include "Engine/Core/Managers/FullscreenEffect.h"
#include "Engine/Core/Managers/ManagerRegistry.h"

namespace {

// Every live list, and the effects kept for the run. On the system heap:
// these outlive the engine's heap, which is gone when statics are destroyed.
std::vector<EffectList*>& LiveLists()
{
    static std::vector<EffectList*> lists;
    return lists;
}

std::vector<FullscreenEffect*>& KeptEffects()
{
    static std::vector<FullscreenEffect*> kept;
    return kept;
}

template <class List>
bool Holds(const List& list, const FullscreenEffect* effect)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == effect)
            return true;
    return false;
}

} // namespace

EffectList::EffectList()
{
    m_effects.Reserve(10);
    LiveLists().push_back(this);
}

EffectList::~EffectList()
{
    // Leaves the table before the effects go, so no later Release or ForgetKept looks into a
    // destroyed list.
    std::vector<EffectList*>& lists = LiveLists();
    lists.erase(std::remove(lists.begin(), lists.end(), this), lists.end());
    DeleteAll();
}

bool EffectList::Contains(const FullscreenEffect* effect) const
{
    for (size_t i = 0; i < m_effects.Count(); ++i)
        if (m_effects[i] == effect)
            return true;
    return false;
}

// Null and repeated effects are ignored, so each kept effect stands in the table once.
void EffectList::KeepForRun(FullscreenEffect* effect)
{
    std::vector<FullscreenEffect*>& kept = KeptEffects();
    if (effect && !Holds(kept, effect))
        kept.push_back(effect);
}

void EffectList::ForgetKept(FullscreenEffect* effect)
{
    std::vector<FullscreenEffect*>& kept = KeptEffects();
    kept.erase(std::remove(kept.begin(), kept.end(), effect), kept.end());
    // Its owner deletes it next: no level may still hold it.
    for (EffectList* list : LiveLists()) {
        PtrVector<FullscreenEffect>& effects = list->m_effects;
        // Runs backwards, so that an erase does not shift entries still to be looked at.
        for (size_t i = effects.Count(); i-- > 0;)
            if (effects[i] == effect)
                effects.Erase(i, 1);
    }
}

void EffectList::Release(FullscreenEffect* effect)
{
    // A kept effect stays registered as well, because this return comes before RemoveEffect.
    if (Holds(KeptEffects(), effect))
        return;
    for (const EffectList* list : LiveLists())
        if (list != this && list->Contains(effect))
            return;
    // Unregistered before the delete, so that the registry does not keep a dead pointer.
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
