#pragma once
// The one global list of named managers and full-screen effects. Entries
// registered now take part from the next update on, so that nothing changes
// the lists while they are walked; an entry removed during a walk is not
// called again and leaves the list when the walk is over.
#include <cstdint>

#include "Engine/Core/Managers/FullscreenEffect.h"
#include "Engine/Core/Managers/NamedManager.h"
#include "Engine/Core/Containers/PtrVector.h"

class Camera;
class Level;

class ManagerRegistry {
public:
    ManagerRegistry();
    // Empties the lists; the entries belong to their owners.
    ~ManagerRegistry();
    ManagerRegistry(const ManagerRegistry&) = delete;
    ManagerRegistry& operator=(const ManagerRegistry&) = delete;

    // Null does nothing; otherwise the entry waits for the next update.
    void AddEffect(FullscreenEffect* effect);
    void AddManager(NamedManager* manager);
    // From the active list when it is there, else from the pending one.
    void RemoveEffect(FullscreenEffect* effect);
    void RemoveManager(NamedManager* manager);
    // Every occurrence in every list (an entry being destroyed).
    void Forget(NamedManager* entry);

    // The first active, then pending, entry of that name (ignoring case) and
    // type number (-1 matches any); null when none.
    FullscreenEffect* FindEffect(const char* name, int32_t typeNumber) const;
    NamedManager* FindManager(const char* name, int32_t typeNumber) const;

    // The moments of a level's render, in its order. Update: pending entries
    // join, then the effects' BeginCapture and the managers' Update.
    void Update();
    // The effects' AfterBeginCapture, before the scene.
    void EffectsSlot7();
    // After the scene of every camera: the managers' RenderA, then the
    // effects' EndCapture; then the effects' Render.
    void RenderPassA();
    void EffectsSlot5();
    // After the particles: the managers' RenderB, then the effects'
    // AfterParticles; then the effects' RenderLate.
    void RenderPassB();
    void EffectsSlot6();

    // The view the level renders; read by managers and effects while they run.
    void SetCurrentView(Camera* camera, Level* level);
    void ClearCurrentView() { SetCurrentView(nullptr, nullptr); }
    Camera* GetCurrentCamera() const { return m_currentCamera; }
    Level* GetCurrentLevel() const { return m_currentLevel; }

    size_t ActiveEffectCount() const;
    size_t ActiveManagerCount() const;

private:
    template <class T, class Call>
    void Walk(PtrVector<T>& list, Call call);
    void EndWalk();
    template <class T>
    bool RemoveFirst(PtrVector<T>& list, NamedManager* entry, bool mayDefer);
    template <class T>
    void RemoveAll(PtrVector<T>& list, NamedManager* entry, bool mayDefer);
    template <class T>
    static void AppendPending(PtrVector<T>& active, PtrVector<T>& pending);

    PtrVector<FullscreenEffect> m_activeEffects;
    PtrVector<FullscreenEffect> m_pendingEffects;
    PtrVector<NamedManager> m_activeManagers;
    PtrVector<NamedManager> m_pendingManagers;
    Camera* m_currentCamera = nullptr;
    Level* m_currentLevel = nullptr;
    int m_walking = 0;
    bool m_holes = false;
};

// Start-up makes the registry once; shutdown destroys it.
void CreateManagerRegistry();
void DestroyManagerRegistry();
ManagerRegistry* GetManagerRegistry();
