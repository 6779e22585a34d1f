#pragma once
// The engine's own heap over large chunks from the C library: 16-byte
// aligned blocks behind a header, 21 power-of-two free lists, an address-
// ordered list of all blocks with coalescing, and an optional pool of small
// fixed blocks in front of it. Game thread only.
#include <cstddef>
#include <cstdint>

class BlockPool;

// What the heap knows about one block (for statistics and tests).
struct EngineHeapBlock {
    const void* header;
    const void* regionStart;
    size_t regionSize;     // bytes covered, header included
    size_t requestedSize;  // 0 while free
    bool free;
    int sizeClass;
};

class EngineHeap {
public:
    // The value a zero-size request returns; Free ignores it.
    static void* const ZeroSizeBlock;

    // Pointers are 8 bytes, so the header (five pointers, two sizes, two
    // 16-bit words) takes 64 bytes, and so does the smallest block worth
    // splitting off: a free block must hold its own header.
    static constexpr size_t HeaderSize = 64;
    static constexpr size_t MinimumSplit = 64;
    static constexpr size_t Alignment = 16;
    static constexpr size_t MinimumChunkSize = 0x2000000;  // 32 MB
    static constexpr int MaxChunks = 32;
    static constexpr int SizeClassCount = 21;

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

    // The front pool, or null.
    static const BlockPool* FrontPool();
    // floor(log2(regionSize)) capped at 20.
    static int SizeClass(size_t regionSize);
    static size_t ChunkCount();
    static size_t FreeListLength(int sizeClass);
    // The header of a block handed out by the heap (not the pool).
    static EngineHeapBlock DescribeBlock(const void* block);
    // Every block, free and used, in address order.
    static void VisitBlocks(void (*visit)(const EngineHeapBlock& block, void* context), void* context);
};
