/*
 * Routes allocations through one table of function pointers, which starts with the engine heap and
 * is replaced as a whole.
 */
#include "Engine/Core/Memory/MemoryHooks.h"

#include "Engine/Core/Memory/EngineHeap.h"

namespace {

void* HeapAlloc(size_t size)
{
    return EngineHeap::Alloc(size);
}

void* HeapAllocTagged(size_t size, const char* tag, uint32_t flags)
{
    return EngineHeap::AllocTagged(size, tag, flags);
}

void HeapFree(void* block)
{
    EngineHeap::Free(block);
}

MemoryHooks g_hooks = {HeapAlloc, HeapAllocTagged, HeapFree, nullptr, nullptr};

} // namespace

MemoryHooks* SetMemoryHooks(MemoryHooks* previous, const MemoryHooks* hooks)
{
    *previous = g_hooks;
    g_hooks = *hooks;
    return previous;
}

const MemoryHooks& CurrentMemoryHooks()
{
    return g_hooks;
}

void* MemAlloc(size_t size)
{
    return g_hooks.Alloc(size);
}

void MemFree(void* block)
{
    // Uses the hooks installed now, not those that made the block, so a new set must accept blocks
    // taken earlier.
    g_hooks.Free(block);
}
