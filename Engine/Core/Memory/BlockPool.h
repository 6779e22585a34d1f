#pragma once
// A pool of equal-sized blocks over one caller-supplied storage area. Free
// blocks form a singly linked list through their first word, in address
// order when the pool is made.
#include <cstddef>
#include <cstdint>

class BlockPool {
public:
    // blockSize must hold a pointer and keep it aligned (a multiple of 8).
    BlockPool(void* storage, size_t totalBytes, size_t blockSize);
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    // Null when size is above the block size or no block is free.
    void* Alloc(size_t size);
    // Takes back a pointer from the storage start up to the last block's
    // start; refuses (false) any other.
    bool Free(void* block);

    void* Storage() const { return m_storage; }
    size_t TotalBytes() const { return m_totalBytes; }
    size_t BlockSize() const { return m_blockSize; }
    size_t BlockCount() const { return m_blockSize ? m_totalBytes / m_blockSize : 0; }
    size_t InUse() const { return m_inUse; }

private:
    char* m_storage;
    size_t m_totalBytes;
    size_t m_blockSize;
    // The range of block starts (empty when there is none): the pool's
    // share of every heap release is one range check.
    uintptr_t m_first;
    uintptr_t m_last;
    void* m_freeHead = nullptr;
    size_t m_inUse = 0;
};
