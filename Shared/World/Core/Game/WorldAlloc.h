#pragma once
// The world core's records come from the engine's memory hooks. Classes
// deleted through a virtual destructor (actors, levels, the game) declare
// their own operator new and delete over the same hooks instead.
#include <cstddef>
#include <new>
#include <utility>

#include "Engine/Core/Memory/MemoryHooks.h"

// Null when the allocation fails.
template <class T, class... Args>
T* WorldNew(Args&&... args)
{
    void* block = MemAlloc(sizeof(T));
    return block ? new (block) T(std::forward<Args>(args)...) : nullptr;
}

// Destroys and frees a record of exactly this type (not through a base).
template <class T>
void WorldDelete(T* record)
{
    if (record) {
        record->~T();
        MemFree(record);
    }
}

// Replaces an owned record, deleting the previous one.
template <class T>
void ReplaceRecord(T*& slot, T* record)
{
    if (slot != record)
        WorldDelete(slot);
    slot = record;
}

// The operator new and delete of a class allocated through the hooks.
#define WORLD_ALLOCATED_CLASS                                              \
    static void* operator new(std::size_t size)                            \
    {                                                                      \
        void* block = MemAlloc(size);                                      \
        if (!block)                                                        \
            throw std::bad_alloc();                                        \
        return block;                                                      \
    }                                                                      \
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept \
    {                                                                      \
        return MemAlloc(size);                                             \
    }                                                                      \
    static void operator delete(void* block) { MemFree(block); }           \
    static void operator delete(void* block, const std::nothrow_t&) noexcept { MemFree(block); }
