#pragma once
// A level's full-screen effects; each is also registered with the manager
// registry.
#include "Engine/Core/Containers/PtrVector.h"

class FullscreenEffect;

class EffectList {
public:
    EffectList() { m_effects.Reserve(10); }
    ~EffectList() { DeleteAll(); }
    EffectList(const EffectList&) = delete;
    EffectList& operator=(const EffectList&) = delete;

    // Appends unless null or already listed.
    void AddUnique(FullscreenEffect* effect);
    void EnableAll();
    void DisableAll();
    // Leaves the list and the registry and is deleted; whether it was listed.
    bool Remove(FullscreenEffect* effect);
    void DeleteAll();
    size_t Count() const { return m_effects.Count(); }

private:
    PtrVector<FullscreenEffect> m_effects;
};
