/*
 * Pairs a memory manager allocation with its element count, and resets both together when it is
 * freed or cannot be made.
 */
#include "Shared/World/Anim/PoolBlock.h"

#include <cstring>

bool PoolBlock::Alloc(MemoryManager* manager, int64_t elements, int64_t elementSize, const char* tag)
{
    // Any earlier handle is forgotten, not freed, so call Free first when reusing a block.
    handle = 0;
    count = 0;
    int64_t bytes = elements * elementSize;
    if (elements < 0 || elementSize <= 0 || elements > INT32_MAX || bytes > INT32_MAX)
        return false;
    // Zero elements still take one byte, so success always has a handle.
    MemoryHandle h = manager->AllocCounted(size_t(bytes > 0 ? bytes : 1), tag, 0);
    if (!h)
        return false;
    std::memset(manager->Lock(h), 0, size_t(bytes > 0 ? bytes : 1));
    handle = h;
    count = int32_t(elements);
    return true;
}

void PoolBlock::Free(MemoryManager* manager)
{
    if (handle && !IsPacked())
        manager->Free(handle);
    handle = 0;
    count = 0;
}
