#pragma once
// The program-wide allocation entry points. Every allocation goes through the
// installed hooks (strings and containers have hooks of their own).
#include <cstddef>
#include <cstdint>

struct MemoryHooks {
    void* (*Alloc)(size_t size);
    void* (*AllocTagged)(size_t size, const char* tag, uint32_t flags);
    void (*Free)(void* block);
    void (*Report)();  // reserved, no caller
    void (*Shutdown)();
};

// Copies the current hooks to `previous` and installs `hooks`; returns `previous`.
MemoryHooks* SetMemoryHooks(MemoryHooks* previous, const MemoryHooks* hooks);
const MemoryHooks& CurrentMemoryHooks();

void* MemAlloc(size_t size);
void MemFree(void* block);
