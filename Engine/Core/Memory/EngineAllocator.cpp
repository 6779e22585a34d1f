/*
 * Sends each allocation and release to the allocator set at that moment, else to MemAlloc and
 * MemFree, so a block must not outlive a change of allocator.
 */
#include "Engine/Core/Memory/EngineAllocator.h"

#include "Engine/Core/Memory/MemoryHooks.h"

namespace {
EngineAllocator* g_engineAllocator = nullptr;
}

void SetEngineAllocator(EngineAllocator* allocator)
{
    g_engineAllocator = allocator;
}

EngineAllocator* GetEngineAllocator()
{
    return g_engineAllocator;
}

void* EngineAlloc(size_t size)
{
    return g_engineAllocator ? g_engineAllocator->Alloc(size) : MemAlloc(size);
}

void EngineFree(void* block)
{
    if (g_engineAllocator)
        g_engineAllocator->Free(block);
    else
        MemFree(block);
}
