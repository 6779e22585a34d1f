#pragma once
// A level's full-screen effects; each is also registered with the manager
// registry. Scripts find effects by name, so several levels' lists may hold
// the same one: a list lets go of an effect (unregistered and deleted) only
// when no other list holds it and it is not one the game keeps for the run.
#include "Engine/Core/Containers/PtrVector.h"

class FullscreenEffect;

class EffectList {
public:
    EffectList();
    ~EffectList();
    EffectList(const EffectList&) = delete;
    EffectList& operator=(const EffectList&) = delete;

    // Appends unless null or already listed.
    void AddUnique(FullscreenEffect* effect);
    void EnableAll();
    void DisableAll();
    // Leaves the list, and the registry (deleted) unless held elsewhere;
    // whether it was listed.
    bool Remove(FullscreenEffect* effect);
    void DeleteAll();
    bool Contains(const FullscreenEffect* effect) const;

    // Effects the game made at start-up: lists never delete them. Before
    // the game deletes one it is forgotten, which also takes it out of
    // every list.
    static void KeepForRun(FullscreenEffect* effect);
    static void ForgetKept(FullscreenEffect* effect);
    size_t Count() const { return m_effects.Count(); }

private:
    // Unregistered and deleted unless another list holds it or it is kept.
    void Release(FullscreenEffect* effect);

    PtrVector<FullscreenEffect> m_effects;
};
