/*
 * Keeps one owned copy of the last resolved path and frees it on destruction.
 */
#include "Engine/Core/Managers/DefaultHooks.h"

#include <cstring>

#include "Engine/Core/Files/GamePathResolver.h"
#include "Engine/Core/Memory/MemoryHooks.h"

DefaultHooks* g_defaultHooks = nullptr;

DefaultHooks::~DefaultHooks()
{
    MemFree(m_path);
}

const char* DefaultHooks::CopyPath(const char* name)
{
    if (!name)
        return nullptr;
    const char* resolved = ResolveGamePath(name);
    size_t length = std::strlen(resolved);
    char* copy = static_cast<char*>(MemAlloc(length + 1));
    if (!copy)
        return nullptr;
    std::memcpy(copy, resolved, length + 1);
    // Freed after the copy is made, since `name` may point into the old one; a failed allocation
    // leaves that in place.
    MemFree(m_path);
    m_path = copy;
    return m_path;
}
