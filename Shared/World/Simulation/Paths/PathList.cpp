/*
 * Stores a level's paths and finds them by linear search, so with duplicate ids or names the first
 * one added wins.
 */
#include "Shared/World/Simulation/Paths/PathList.h"

#include "Engine/Core/Text/TextCompare.h"
#include "Shared/World/Simulation/Paths/Path.h"

void PathList::Add(Path* path)
{
    if (path)
        m_paths.PushBack(path);
}

void PathList::Clear()
{
    // The list is emptied after the deletes, so that a second Clear, as from the destructor, finds
    // nothing to delete.
    for (size_t i = m_paths.Count(); i-- > 0;)
        delete m_paths[i];
    m_paths.Erase(0, m_paths.Count());
}

Path* PathList::FindById(int32_t id) const
{
    for (size_t i = 0; i < m_paths.Count(); ++i)
        if (m_paths[i]->GetId() == id)
            return m_paths[i];
    return nullptr;
}

Path* PathList::FindByName(const char* name) const
{
    if (!name)
        return nullptr;
    for (size_t i = 0; i < m_paths.Count(); ++i)
        if (CompareNoCase(m_paths[i]->GetName(), name) == 0)
            return m_paths[i];
    return nullptr;
}
