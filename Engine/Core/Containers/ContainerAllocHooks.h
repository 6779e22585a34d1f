#pragma once
// The allocation entry points of the container templates. The small-block
// allocator takes them over at start-up; while a hook is null, MemAlloc or
// MemFree serves in its place.
#include <cstddef>

struct ContainerAllocHooks {
    void* (*Alloc)(size_t size);
    void (*Free)(void* block);
};

void SetContainerAllocHooks(void* (*alloc)(size_t size), void (*free)(void* block));
const ContainerAllocHooks& CurrentContainerAllocHooks();

// Storage for containers. A failed allocation is fatal: no container can go on
// without its storage.
void* ContainerAlloc(size_t size);
void ContainerFree(void* block);
