#pragma once
// The engine's own heap over large chunks from the C library.
#include <cstddef>
#include <cstdint>

class EngineHeap {
public:
    // The value a zero-size request returns; Free ignores it.
    static void* const ZeroSizeBlock;

    static void Init();
    static void Shutdown();
    static void* Alloc(size_t size);
    static void* AllocTagged(size_t size, const char* tag, uint32_t flags);
    static void* AllocBestFit(size_t size);
    static void Free(void* block);
    static void CreateBlockPool(size_t blockSize, size_t count);
    static void DestroyBlockPool();
    static size_t SumFreeBytes();
    static uint32_t GetAllocationCount();
};
