/*
 * Numbers each instance at construction, takes it out of the registry at destruction, and edits
 * its list of object pointers.
 */
#include "Engine/Core/Managers/NamedManager.h"

#include "Engine/Core/Managers/ManagerRegistry.h"

namespace {
int32_t g_nextTypeNumber = 0;
}

NamedManager::NamedManager(const char* name) : m_typeNumber(g_nextTypeNumber++), m_name(name ? name : "") {}

NamedManager::~NamedManager()
{
    if (ManagerRegistry* registry = GetManagerRegistry())
        registry->Forget(this);
}

void NamedManager::Update() {}
void NamedManager::RenderA() {}
void NamedManager::RenderB() {}

void NamedManager::SetState(int32_t state)
{
    m_state = state;
}

void NamedManager::AddObject(void* object)
{
    m_objects.PushBack(object);
}

void NamedManager::RemoveObject(void* object)
{
    // Runs from the end so that an erase moves only entries already checked; a forward walk would
    // skip the second of two adjacent duplicates.
    for (size_t i = m_objects.Count(); i-- > 0;) {
        if (m_objects[i] == object)
            m_objects.Erase(i, 1);
    }
}
