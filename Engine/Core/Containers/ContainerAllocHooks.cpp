/*
 * Routes container storage through one global pair of hooks, each falling back separately when it
 * is null.
 */
#include "Engine/Core/Containers/ContainerAllocHooks.h"

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Memory/MemoryHooks.h"

namespace {
ContainerAllocHooks g_containerHooks = {nullptr, nullptr};
}

void SetContainerAllocHooks(void* (*alloc)(size_t size), void (*free)(void* block))
{
    g_containerHooks.Alloc = alloc;
    g_containerHooks.Free = free;
}

const ContainerAllocHooks& CurrentContainerAllocHooks()
{
    return g_containerHooks;
}

void* ContainerAlloc(size_t size)
{
    // The hook is looked up on every call, so hooks swapped while blocks are live would hand those
    // blocks to a different free function.
    void* block = g_containerHooks.Alloc ? g_containerHooks.Alloc(size) : MemAlloc(size);
    if (!block)
        Fatal("Out of memory: container storage of %zu bytes", size);
    return block;
}

void ContainerFree(void* block)
{
    if (!block)
        return;
    if (g_containerHooks.Free)
        g_containerHooks.Free(block);
    else
        MemFree(block);
}
