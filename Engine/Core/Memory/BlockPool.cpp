#include "Engine/Core/Memory/BlockPool.h"

#include <cstring>

#include "Engine/Core/Memory/AsanPoison.h"

namespace {

void* NextOf(void* block)
{
    void* next;
    std::memcpy(&next, block, sizeof next);
    return next;
}

void SetNext(void* block, void* next)
{
    std::memcpy(block, &next, sizeof next);
}

} // namespace

BlockPool::BlockPool(void* storage, size_t totalBytes, size_t blockSize)
    : m_storage(static_cast<char*>(storage)), m_totalBytes(totalBytes), m_blockSize(blockSize)
{
    size_t count = BlockCount();
    m_first = count ? reinterpret_cast<uintptr_t>(m_storage) : UINTPTR_MAX;
    m_last = count ? m_first + (count - 1) * m_blockSize : 0;
    // Chain from the last block down so the list runs in address order.
    for (size_t i = count; i > 0; --i) {
        char* block = m_storage + (i - 1) * m_blockSize;
        SetNext(block, m_freeHead);
        m_freeHead = block;
    }
    KAVAN_POISON(m_storage, count * m_blockSize);
}

BlockPool::~BlockPool()
{
    // The storage goes back to its owner as ordinary memory.
    KAVAN_UNPOISON(m_storage, BlockCount() * m_blockSize);
}

void* BlockPool::Alloc(size_t size)
{
    if (size > m_blockSize || !m_freeHead)
        return nullptr;
    void* block = m_freeHead;
    KAVAN_UNPOISON(block, m_blockSize);
    m_freeHead = NextOf(block);
    // Bytes past the request stay off-limits (the first byte is always open).
    size_t open = size > 0 ? size : 1;
    KAVAN_POISON(static_cast<char*>(block) + open, m_blockSize - open);
    ++m_inUse;
    return block;
}

bool BlockPool::Free(void* block)
{
    char* p = static_cast<char*>(block);
    uintptr_t address = reinterpret_cast<uintptr_t>(p);
    if (address < m_first || address > m_last)
        return false;
    KAVAN_TOUCH(p);
    KAVAN_UNPOISON(p, sizeof(void*));
    SetNext(p, m_freeHead);
    m_freeHead = p;
    --m_inUse;
    KAVAN_POISON(p, m_blockSize);
    return true;
}
