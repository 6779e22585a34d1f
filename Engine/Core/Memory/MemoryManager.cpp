/*
 * Keeps byte counters as a stack at the end of a list and charges allocations to the newest.
 */
#include "Engine/Core/Memory/MemoryManager.h"

MemoryManager::~MemoryManager() = default;

void MemoryManager::OpenCounter()
{
    m_counters.PushBack(0);
}

void MemoryManager::AddToCounter(size_t bytes)
{
    // With no counter open the bytes are dropped.
    if (auto* newest = m_counters.Last())
        newest->payload += int32_t(bytes);
}

int32_t MemoryManager::CloseCounter()
{
    auto* newest = m_counters.Last();
    if (!newest)
        return 0;
    int32_t bytes = newest->payload;
    // An inner counter's bytes are not added to the outer one.
    m_counters.RemoveNode(newest);
    return bytes;
}

MemoryHandle MemoryManager::AllocCounted(size_t size, const char* tag, uint32_t flags)
{
    MemoryHandle handle = Alloc(size, tag, flags);
    // Charges the requested size, and nothing on failure.
    if (handle)
        AddToCounter(size);
    return handle;
}
