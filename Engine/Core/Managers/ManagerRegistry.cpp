/*
 * Holds pointers to effects and managers in active and pending lists and calls the active ones at
 * each stage of a frame. Additions go to the pending lists, and Update moves them across before it
 * walks. The walking count and the holes flag let an entry be removed, even by itself, while a
 * walk is on: its slot is blanked, then closed when the outermost walk ends. The registry owns no
 * entry, so an entry must be taken out before it is destroyed.
 */
#include "Engine/Core/Managers/ManagerRegistry.h"

#include <cstring>

#include "Engine/Core/Text/TextCompare.h"
#include <new>

#include "Engine/Core/Memory/MemoryHooks.h"

namespace {

ManagerRegistry* g_registry = nullptr;

template <class T>
T* FindIn(const PtrVector<T>& list, const char* name, int32_t typeNumber)
{
    for (T* entry : list) {
        // Blanked slots are skipped, as a search may run in the middle of a walk.
        if (entry && CompareNoCase(entry->GetName(), name) == 0 &&
            (typeNumber == -1 || entry->GetTypeNumber() == typeNumber))
            return entry;
    }
    return nullptr;
}

template <class T>
size_t CountLive(const PtrVector<T>& list)
{
    size_t count = 0;
    // During a walk the list's own Count would include blanked slots.
    for (T* entry : list)
        count += entry != nullptr;
    return count;
}

template <class T>
void Compact(PtrVector<T>& list)
{
    // Backwards, so that an erase shifts just the entries already checked.
    for (size_t i = list.Count(); i-- > 0;) {
        if (!list[i])
            list.Erase(i, 1);
    }
}

} // namespace

ManagerRegistry::ManagerRegistry()
{
    m_activeEffects.Reserve(16);
    m_pendingEffects.Reserve(16);
    m_activeManagers.Reserve(16);
    m_pendingManagers.Reserve(16);
}

ManagerRegistry::~ManagerRegistry() = default;

void ManagerRegistry::AddEffect(FullscreenEffect* effect)
{
    if (effect)
        m_pendingEffects.PushBack(effect);
}

void ManagerRegistry::AddManager(NamedManager* manager)
{
    if (manager)
        m_pendingManagers.PushBack(manager);
}

// While a walk is on, an active entry is only blanked (the walk skips it)
// and the hole closed when the walk ends.
template <class T>
bool ManagerRegistry::RemoveFirst(PtrVector<T>& list, NamedManager* entry, bool mayDefer)
{
    // Removes one occurrence: an entry added twice stays listed once. Both list types compare as
    // NamedManager pointers, so Forget can look for a manager among the effects.
    for (size_t i = 0; i < list.Count(); ++i) {
        if (list[i] && static_cast<NamedManager*>(list[i]) == entry) {
            if (mayDefer && m_walking) {
                list[i] = nullptr;
                m_holes = true;
            } else {
                list.Erase(i, 1);
            }
            return true;
        }
    }
    return false;
}

// Ends even when entries are only blanked, because a blanked slot no longer matches.
template <class T>
void ManagerRegistry::RemoveAll(PtrVector<T>& list, NamedManager* entry, bool mayDefer)
{
    while (RemoveFirst(list, entry, mayDefer)) {
    }
}

void ManagerRegistry::RemoveEffect(FullscreenEffect* effect)
{
    // Pending lists are not walked, so their entries can be erased at once.
    if (effect && !RemoveFirst(m_activeEffects, effect, true))
        RemoveFirst(m_pendingEffects, effect, false);
}

void ManagerRegistry::RemoveManager(NamedManager* manager)
{
    if (manager && !RemoveFirst(m_activeManagers, manager, true))
        RemoveFirst(m_pendingManagers, manager, false);
}

void ManagerRegistry::Forget(NamedManager* entry)
{
    RemoveAll(m_activeEffects, entry, true);
    RemoveAll(m_pendingEffects, entry, false);
    RemoveAll(m_activeManagers, entry, true);
    RemoveAll(m_pendingManagers, entry, false);
}

FullscreenEffect* ManagerRegistry::FindEffect(const char* name, int32_t typeNumber) const
{
    if (!name)
        return nullptr;
    FullscreenEffect* found = FindIn(m_activeEffects, name, typeNumber);
    return found ? found : FindIn(m_pendingEffects, name, typeNumber);
}

NamedManager* ManagerRegistry::FindManager(const char* name, int32_t typeNumber) const
{
    if (!name)
        return nullptr;
    NamedManager* found = FindIn(m_activeManagers, name, typeNumber);
    return found ? found : FindIn(m_pendingManagers, name, typeNumber);
}

// By index, re-reading the list each step: an entry may add entries (they
// land in the pending lists) or remove some (they are blanked) as it runs.
template <class T, class Call>
void ManagerRegistry::Walk(PtrVector<T>& list, Call call)
{
    // A count, not a flag, since an entry may start another walk from its call.
    ++m_walking;
    for (size_t i = 0; i < list.Count(); ++i) {
        if (T* entry = list[i])
            call(entry);
    }
    EndWalk();
}

void ManagerRegistry::EndWalk()
{
    // An inner walk that ends must not shift entries under the outer one's index: as the count
    // goes 2, 1, 0, holes are closed at 0. Pending lists have none.
    if (--m_walking == 0 && m_holes) {
        Compact(m_activeEffects);
        Compact(m_activeManagers);
        m_holes = false;
    }
}

template <class T>
void ManagerRegistry::AppendPending(PtrVector<T>& active, PtrVector<T>& pending)
{
    // Taken out first: nothing can reach the pending list while it is copied.
    size_t count = pending.Count();
    if (count == 0)
        return;
    active.InsertRange(active.Count(), count, pending.Begin());
    pending.Erase(0, count);
}

void ManagerRegistry::Update()
{
    AppendPending(m_activeEffects, m_pendingEffects);
    Walk(m_activeEffects, [](FullscreenEffect* e) { e->BeginCapture(); });
    // Merged after the effects have run: a manager added in BeginCapture is updated in this same
    // call, while an effect added there waits for the next Update.
    AppendPending(m_activeManagers, m_pendingManagers);
    Walk(m_activeManagers, [](NamedManager* m) { m->Update(); });
}

void ManagerRegistry::EffectsSlot7()
{
    Walk(m_activeEffects, [](FullscreenEffect* e) { e->AfterBeginCapture(); });
}

void ManagerRegistry::RenderPassA()
{
    Walk(m_activeManagers, [](NamedManager* m) { m->RenderA(); });
    Walk(m_activeEffects, [](FullscreenEffect* e) { e->EndCapture(); });
}

void ManagerRegistry::EffectsSlot5()
{
    Walk(m_activeEffects, [](FullscreenEffect* e) { e->Render(); });
}

void ManagerRegistry::RenderPassB()
{
    Walk(m_activeManagers, [](NamedManager* m) { m->RenderB(); });
    Walk(m_activeEffects, [](FullscreenEffect* e) { e->AfterParticles(); });
}

void ManagerRegistry::EffectsSlot6()
{
    Walk(m_activeEffects, [](FullscreenEffect* e) { e->RenderLate(); });
}

void ManagerRegistry::SetCurrentView(Camera* camera, Level* level)
{
    m_currentCamera = camera;
    m_currentLevel = level;
}

size_t ManagerRegistry::ActiveEffectCount() const
{
    return CountLive(m_activeEffects);
}

size_t ManagerRegistry::ActiveManagerCount() const
{
    return CountLive(m_activeManagers);
}

void CreateManagerRegistry()
{
    if (g_registry)
        return;
    // Built in place in memory from the hooks, so destruction must pair an explicit destructor
    // call with MemFree; a failed allocation leaves no registry.
    if (void* block = MemAlloc(sizeof(ManagerRegistry)))
        g_registry = new (block) ManagerRegistry();
}

void DestroyManagerRegistry()
{
    if (!g_registry)
        return;
    ManagerRegistry* registry = g_registry;
    // Cleared first, so that GetManagerRegistry gives null while the destructor runs.
    g_registry = nullptr;
    registry->~ManagerRegistry();
    MemFree(registry);
}

ManagerRegistry* GetManagerRegistry()
{
    return g_registry;
}
