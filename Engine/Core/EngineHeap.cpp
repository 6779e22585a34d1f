/*
 * Passes allocations on to the C library's malloc and free. Alloc and AllocBestFit both end in
 * AllocTagged, which answers a size of 0 with a marker address that Free recognises and skips.
 */
#include "Engine/Core/EngineHeap.h"

#include <cstdlib>

// Interim: the C library heap stands in until the chunked heap is built.
void* const EngineHeap::ZeroSizeBlock = reinterpret_cast<void*>(uintptr_t(-16));

void EngineHeap::Init() {}
void EngineHeap::Shutdown() {}

void* EngineHeap::Alloc(size_t size)
{
    return AllocTagged(size, "", 0);
}

void* EngineHeap::AllocTagged(size_t size, const char*, uint32_t)
{
    // A failed malloc reaches the caller as null.
    return size == 0 ? ZeroSizeBlock : std::malloc(size);
}

void* EngineHeap::AllocBestFit(size_t size)
{
    return AllocTagged(size, "", 0);
}

void EngineHeap::Free(void* block)
{
    if (block && block != ZeroSizeBlock)
        std::free(block);
}

void EngineHeap::CreateBlockPool(size_t, size_t) {}
void EngineHeap::DestroyBlockPool() {}
size_t EngineHeap::SumFreeBytes() { return 0; }
uint32_t EngineHeap::GetAllocationCount() { return 0; }
