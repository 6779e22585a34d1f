#pragma once
// A variable-size array of mesh or animation data: a memory-manager handle
// and its element count. A count of -1 marks a plain pointer into memory
// owned elsewhere (a packed animation file), used in place and never freed.
#include <cstdint>

#include "Engine/Core/Memory/MemoryManager.h"

struct PoolBlock {
    MemoryHandle handle = 0;
    int32_t count = 0;

    bool IsPacked() const { return count == -1; }
    // Null for an empty block.
    void* Lock(MemoryManager* manager) const
    {
        if (!handle)
            return nullptr;
        return IsPacked() ? reinterpret_cast<void*>(handle) : manager->Lock(handle);
    }
    // `count` elements of `elementSize` bytes, zeroed; false when out of
    // memory (the block stays empty). Charged to the manager's open counter.
    bool Alloc(MemoryManager* manager, int64_t count, int64_t elementSize, const char* tag);
    // Pointer data used in place.
    void Attach(const void* data)
    {
        handle = reinterpret_cast<MemoryHandle>(data);
        count = -1;
    }
    // Frees a block the manager owns; forgets a packed one.
    void Free(MemoryManager* manager);
};
