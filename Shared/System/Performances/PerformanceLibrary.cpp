/*
 * Keeps a level's performance files in arrays that share one index: names, resolved paths and
 * sets. LoadList fills them with empty set slots, and Start loads a set when it is first needed
 * and puts its index on the active list. Update runs the active sets and is the place where
 * finished ones leave that list, so a stopped index stays active until then.
 */
#include "Shared/System/Performances/PerformanceLibrary.h"

#include "Engine/Core/Data/KeyValueTable.h"
#include "Engine/Core/Files/GamePathResolver.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Shared/System/Performances/PerformanceSet.h"
#include "Shared/World/Core/Game/Game.h"

PerformanceLibrary::~PerformanceLibrary()
{
    Clear();
}

void PerformanceLibrary::Clear()
{
    // Slots never started are null, which delete accepts.
    for (size_t i = 0; i < m_sets.Count(); ++i)
        delete m_sets[i];
    m_sets.Erase(0, m_sets.Count());
    m_names.DeleteAll();
    m_paths.DeleteAll();
    // The active list holds indices into the sets and must not outlive them.
    m_active.Erase(0, m_active.Count());
}

int32_t PerformanceLibrary::LoadList(const char* listFile)
{
    Clear();
    if (!listFile || !listFile[0])
        return 0;
    StringArray paths;
    int32_t count = ReadKeyValueLists(listFile, m_names, paths, false);
    for (size_t i = 0; i < paths.Count(); ++i) {
        String resolved(ResolveGamePath(paths[i].CStr()));
        // FindByName compares with this normalised form, so callers must pass a path in the same
        // form.
        Game::NormalisePath(resolved);
        m_paths.PushBackCopy(resolved);
        m_sets.PushBack(nullptr);
    }
    return count;
}

int32_t PerformanceLibrary::FindByName(const char* path) const
{
    if (!path)
        return -1;
    for (size_t i = 0; i < m_paths.Count(); ++i)
        if (CompareNoCase(m_paths[i].CStr(), path) == 0)
            return int32_t(i);
    return -1;
}

bool PerformanceLibrary::IsActive(int32_t index) const
{
    for (int32_t active : m_active)
        if (active == index)
            return true;
    return false;
}

int32_t PerformanceLibrary::Start(int32_t index, Level* level)
{
    if (index < 0 || index >= Count() || IsActive(index))
        return 0;
    // A reference to the slot, so the new set is stored in the library at once.
    PerformanceSet*& set = m_sets[size_t(index)];
    if (!set) {
        set = new PerformanceSet;
        // A file with foreign blocks still plays the performances it has.
        set->Load(m_paths[size_t(index)].CStr());
        set->SetPath(m_paths[size_t(index)].CStr());
        if (set->Count() == 0) {
            // An empty set is dropped, so a later Start reads the file again.
            delete set;
            set = nullptr;
            return 0;
        }
    }
    if (set->IsRunning() || !set->Start(level))
        return 0;
    m_active.PushBack(index);
    return 1;
}

void PerformanceLibrary::Stop(int32_t index)
{
    if (index >= 0 && index < Count() && m_sets[size_t(index)])
        m_sets[size_t(index)]->Stop();
}

void PerformanceLibrary::Update(float dt)
{
    size_t kept = 0;
    for (size_t i = 0; i < m_active.Count(); ++i) {
        PerformanceSet* set = m_sets[size_t(m_active[i])];
        if (set)
            set->Update(dt);
        // Compacts in place; kept never passes i, so no unread entry is overwritten. With 4, 7, 2
        // active and 7 done, 2 moves to the second place and the last entry is erased.
        if (set && set->IsActive())
            m_active[kept++] = m_active[i];
    }
    m_active.Erase(kept, m_active.Count() - kept);
}
