/*
 * Passes allocation requests to the engine heap and, when one fails, alternates between the
 * out-of-memory callback and a new attempt until either a block is found or the callback returns
 * 0.
 */
#include "Engine/Core/Memory/MainHeapMemoryManager.h"

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Memory/EngineHeap.h"

MainHeapMemoryManager::MainHeapMemoryManager(OutOfMemoryCallback outOfMemory, uintptr_t user)
    : m_outOfMemory(outOfMemory), m_user(user)
{
}

MemoryHandle MainHeapMemoryManager::Alloc(size_t size, const char* tag, uint32_t flags)
{
    void* block = EngineHeap::AllocTagged(size, tag, flags);
    // Without a callback a failed request ends here, and the null block becomes handle 0.
    if (block || !m_outOfMemory)
        return reinterpret_cast<MemoryHandle>(block);
    // Each round the callback must have released something, so the loop
    // ends when there is nothing left to release.
    for (;;) {
        int released = m_outOfMemory(this, m_user, size);
        block = EngineHeap::AllocTagged(size, tag, flags);
        if (block)
            return reinterpret_cast<MemoryHandle>(block);
        // Tested only after the retry, so a callback that returns 0 still gets one last attempt.
        if (!released)
            return 0;
    }
}

void MainHeapMemoryManager::Free(MemoryHandle handle)
{
    EngineHeap::Free(reinterpret_cast<void*>(handle));
}

void MainHeapMemoryManager::HeapReport()
{
    LogPrintf("***** Heap report requested, but not supported with Main Heap Memory Manager. *****\n");
}

size_t MainHeapMemoryManager::FreeBytes()
{
    return EngineHeap::SumFreeBytes();
}
