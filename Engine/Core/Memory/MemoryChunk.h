#pragma once
// One block of equal items taken from the heap. Each item is its chunk's
// address followed by the item's data; freed items are chained through their
// first data word. Items never handed out yet are taken in address order from
// the untouched tail, so a new chunk costs no pass over its items.
#include <cstddef>
#include <cstdint>
#include <cstring>

// Under the address sanitizer free and untouched items are poisoned, so that
// a use after free of a small block is caught like one of the heap's.
#if defined(KAVAN_SANITIZE)
#include <sanitizer/asan_interface.h>
#define SMALL_BLOCK_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define SMALL_BLOCK_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define SMALL_BLOCK_POISON(p, n) ((void)0)
#define SMALL_BLOCK_UNPOISON(p, n) ((void)0)
#endif

struct MemoryChunk {
    char tag[4];  // "mmc"
    void* freeHead;  // data address of the first freed item
    int32_t used;
    MemoryChunk* next;
    MemoryChunk* prev;
    int32_t itemSize;
    int32_t itemCount;
    char* untouched;  // the first item never handed out, null when none is left

    // Items start 4 bytes past the header so that the data, after its 4-byte
    // size word, is 8-byte aligned.
    static constexpr size_t ItemOffset = 4 + ((sizeof(void*) * 5 + 4 * 4 + 7) & ~size_t(7));
    static constexpr size_t ChunkPointerSize = sizeof(MemoryChunk*);

    static size_t ItemStride(int32_t itemSize) { return size_t(itemSize) + ChunkPointerSize; }

    size_t Bytes() const { return ItemOffset + size_t(itemCount) * ItemStride(itemSize); }
    char* End() { return reinterpret_cast<char*>(this) + ItemOffset + size_t(itemCount) * ItemStride(itemSize); }

    static MemoryChunk* OfData(const void* data)
    {
        MemoryChunk* chunk;
        std::memcpy(&chunk, static_cast<const char*>(data) - ChunkPointerSize, sizeof chunk);
        return chunk;
    }
    static void* NextFree(const void* data)
    {
        void* next;
        std::memcpy(&next, data, sizeof next);
        return next;
    }
    static void SetNextFree(void* data, void* next) { std::memcpy(data, &next, sizeof next); }
};

static_assert(sizeof(MemoryChunk) % 8 == 0, "items must stay aligned");
static_assert(MemoryChunk::ItemOffset == sizeof(MemoryChunk) + 4, "items start 4 bytes past the header");
