#pragma once
// The allocator of resource data: hands out handles, turns them into
// pointers, and reports on itself. It also keeps the stack of open byte
// counters through which a resource's loader measures what it allocates.
#include <cstddef>
#include <cstdint>

#include "Engine/Core/Containers/List.h"

// Opaque to the pools; 0 is no handle.
using MemoryHandle = uintptr_t;

class MemoryManager {
public:
    MemoryManager() = default;
    virtual ~MemoryManager();
    MemoryManager(const MemoryManager&) = delete;
    MemoryManager& operator=(const MemoryManager&) = delete;

    virtual MemoryHandle Alloc(size_t size, const char* tag, uint32_t flags) = 0;
    virtual void Free(MemoryHandle handle) = 0;
    // No caller.
    virtual int32_t Reserved() = 0;
    virtual void* Lock(MemoryHandle handle) = 0;
    virtual void HeapReport() = 0;
    // The free figure the purge routine works against: capacity less the
    // bytes in use.
    virtual size_t FreeBytes() = 0;

    // Byte counters: a loader opens one before it builds a resource, every
    // block allocated for the resource meanwhile is added to the newest,
    // and closing it gives the resource's size.
    void OpenCounter();
    void AddToCounter(size_t bytes);
    int32_t CloseCounter();
    size_t OpenCounterCount() const { return m_counters.Count(); }
    // Alloc, charged to the newest open counter.
    MemoryHandle AllocCounted(size_t size, const char* tag, uint32_t flags);

private:
    List<int32_t> m_counters;
};

// The manager and the purge cache are made together at start-up (the
// cache switched on or off) and destroyed together at shutdown.
MemoryManager* GetMemoryManager();
