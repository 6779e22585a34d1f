#pragma once
// The chunks of one item size of the small-block allocator, in three lists:
// empty, full and partly used.
#include <cstdint>

#include "Engine/Core/Memory/MemoryChunk.h"

class MemoryBucket {
public:
    struct ChunkList {
        MemoryChunk* head = nullptr;
        int32_t count = 0;
    };

    // itemsPerChunk 0: max(4000 / item size, 10).
    MemoryBucket(int32_t itemSize, int32_t itemsPerChunk = 0);
    MemoryBucket(const MemoryBucket&) = delete;
    MemoryBucket& operator=(const MemoryBucket&) = delete;
    // Frees every chunk of the three lists.
    ~MemoryBucket();

    // The data address of a free item.
    void* Alloc()
    {
        MemoryChunk* chunk = m_partial.head;
        if (!chunk)
            chunk = TakeChunk();
        void* data = chunk->freeHead;
        if (data) {
            void* next = MemoryChunk::NextFree(data);
            chunk->freeHead = next;
            // The next Alloc reads the link in the new head, freed long ago.
            __builtin_prefetch(next, 1);
        } else {
            char* item = chunk->untouched;
            SMALL_BLOCK_UNPOISON(item, MemoryChunk::ChunkPointerSize + sizeof(void*));
            std::memcpy(item, &chunk, sizeof chunk);
            data = item + MemoryChunk::ChunkPointerSize;
            item += MemoryChunk::ItemStride(m_itemSize);
            chunk->untouched = item < chunk->End() ? item : nullptr;
            // Untouched items are written in address order.
            __builtin_prefetch(item + 256, 1);
        }
        if (++chunk->used == chunk->itemCount)
            ChunkFilled(chunk);
        return data;
    }

    void Free(void* data)
    {
        MemoryChunk* chunk = MemoryChunk::OfData(data);
        bool wasFull = chunk->used == chunk->itemCount;
        MemoryChunk::SetNextFree(data, chunk->freeHead);
        chunk->freeHead = data;
        --chunk->used;
        if (wasFull || chunk->used == 0)
            ChunkChanged(chunk, wasFull);
    }

    void ReleaseEmptyChunks();

    int32_t ItemSize() const { return m_itemSize; }
    int32_t ItemsPerChunk() const;
    const ChunkList& EmptyChunks() const { return m_empty; }
    const ChunkList& FullChunks() const { return m_full; }
    const ChunkList& PartialChunks() const { return m_partial; }

private:
    MemoryChunk* CreateChunk();
    // The first empty chunk, else a new one, moved to the partial list.
    MemoryChunk* TakeChunk();
    void ChunkFilled(MemoryChunk* chunk);
    // A full chunk got an item back, or a chunk has none in use.
    void ChunkChanged(MemoryChunk* chunk, bool wasFull);
    static void PushBack(ChunkList& list, MemoryChunk* chunk);
    static void Remove(ChunkList& list, MemoryChunk* chunk);
    static void FreeAll(ChunkList& list);

    int32_t m_itemSize;
    int32_t m_itemsPerChunk;
    [[maybe_unused]] int32_t m_option = 2;
    ChunkList m_empty;
    ChunkList m_full;
    ChunkList m_partial;
};
