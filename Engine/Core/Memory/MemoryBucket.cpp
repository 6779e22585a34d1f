/*
 * Manages the chunks behind the inline Alloc and Free of a bucket, which call in here only when a
 * chunk has to change lists. Alloc takes items from the head of the partial list; a chunk moves to
 * the full list with its last item and back when one is returned, and goes back to the heap when
 * none is in use.
 */
#include "Engine/Core/Memory/MemoryBucket.h"

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Memory/MemoryHooks.h"

MemoryBucket::MemoryBucket(int32_t itemSize, int32_t itemsPerChunk)
    : m_itemSize(itemSize), m_itemsPerChunk(itemsPerChunk)
{
}

MemoryBucket::~MemoryBucket()
{
    // Chunks go whether or not items are still in use, so item pointers must not outlive the
    // bucket.
    FreeAll(m_empty);
    FreeAll(m_full);
    FreeAll(m_partial);
}

int32_t MemoryBucket::ItemsPerChunk() const
{
    if (m_itemsPerChunk)
        return m_itemsPerChunk;
    // Items of 16 bytes give 250 per chunk; items of 800 bytes would give 5 and are raised to 10.
    int32_t count = 4000 / m_itemSize;
    return count < 10 ? 10 : count;
}

MemoryChunk* MemoryBucket::CreateChunk()
{
    int32_t count = ItemsPerChunk();
    size_t stride = MemoryChunk::ItemStride(m_itemSize);
    size_t bytes = MemoryChunk::ItemOffset + size_t(count) * stride;
    void* block = MemAlloc(bytes);
    if (!block)
        Fatal("Out of memory: small-block chunk of %d items of %d bytes (%zu bytes)", count, m_itemSize,
              bytes);
    MemoryChunk* chunk = static_cast<MemoryChunk*>(block);
    std::memcpy(chunk->tag, "mmc", 4);
    chunk->used = 0;
    chunk->next = chunk->prev = nullptr;
    chunk->itemSize = m_itemSize;
    chunk->itemCount = count;
    chunk->freeHead = nullptr;
    chunk->untouched = static_cast<char*>(block) + MemoryChunk::ItemOffset;
    // Only the items are poisoned, as the header stays in use. Alloc opens each item when it first
    // hands it out.
    SMALL_BLOCK_POISON(chunk->untouched, size_t(count) * stride);
    return chunk;
}

void MemoryBucket::PushBack(ChunkList& list, MemoryChunk* chunk)
{
    // The list is a ring: head->prev is the last chunk, so appending needs no walk and a lone
    // chunk links to itself.
    if (!list.head) {
        chunk->next = chunk->prev = chunk;
        list.head = chunk;
    } else {
        MemoryChunk* last = list.head->prev;
        chunk->next = list.head;
        chunk->prev = last;
        last->next = chunk;
        list.head->prev = chunk;
    }
    ++list.count;
}

void MemoryBucket::Remove(ChunkList& list, MemoryChunk* chunk)
{
    if (chunk->next == chunk) {
        list.head = nullptr;
    } else {
        chunk->prev->next = chunk->next;
        chunk->next->prev = chunk->prev;
        if (list.head == chunk)
            list.head = chunk->next;
    }
    chunk->next = chunk->prev = nullptr;
    --list.count;
}

void MemoryBucket::FreeAll(ChunkList& list)
{
    while (list.head) {
        MemoryChunk* chunk = list.head;
        Remove(list, chunk);
        // The whole chunk must be accessible again before it leaves the bucket, because the heap
        // will reuse the memory.
        SMALL_BLOCK_UNPOISON(chunk, chunk->Bytes());
        MemFree(chunk);
    }
}

MemoryChunk* MemoryBucket::TakeChunk()
{
    MemoryChunk* chunk = m_empty.head;
    if (chunk)
        Remove(m_empty, chunk);
    else
        chunk = CreateChunk();
    PushBack(m_partial, chunk);
    return chunk;
}

void MemoryBucket::ChunkFilled(MemoryChunk* chunk)
{
    Remove(m_partial, chunk);
    PushBack(m_full, chunk);
}

void MemoryBucket::ChunkChanged(MemoryChunk* chunk, bool wasFull)
{
    // Must come before the test for 0: in a chunk of one item the same Free makes it both no
    // longer full and unused, and the second step expects it in the partial list.
    if (wasFull) {
        Remove(m_full, chunk);
        PushBack(m_partial, chunk);
    }
    if (chunk->used == 0) {
        Remove(m_partial, chunk);
        SMALL_BLOCK_UNPOISON(chunk, chunk->Bytes());
        MemFree(chunk);
    }
}

void MemoryBucket::ReleaseEmptyChunks()
{
    FreeAll(m_empty);
}
