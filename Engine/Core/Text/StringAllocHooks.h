#pragma once
// The allocation entry points of string buffers. Alloc returns the address of
// a buffer's header; while a hook is null, MemAlloc or MemFree serves.
#include <cstddef>

struct StringAllocHooks {
    void* (*Alloc)(size_t size);
    void (*Free)(void* block);
};

void SetStringAllocHooks(void* (*alloc)(size_t size), void (*free)(void* block));
const StringAllocHooks& CurrentStringAllocHooks();
