#pragma once
// The program's memory manager: blocks of the engine heap, whose handles
// are their addresses. When the heap is exhausted it asks its out-of-memory
// callback to release something and tries again.
#include "Engine/Core/Memory/MemoryManager.h"

// Non-zero when it released something.
using OutOfMemoryCallback = int (*)(MemoryManager* manager, uintptr_t user, size_t size);

class MainHeapMemoryManager : public MemoryManager {
public:
    MainHeapMemoryManager(OutOfMemoryCallback outOfMemory, uintptr_t user);

    MemoryHandle Alloc(size_t size, const char* tag, uint32_t flags) override;
    void Free(MemoryHandle handle) override;
    int32_t Reserved() override { return 0; }
    void* Lock(MemoryHandle handle) override { return reinterpret_cast<void*>(handle); }
    void HeapReport() override;
    // The heap's free bytes.
    size_t FreeBytes() override;

private:
    OutOfMemoryCallback m_outOfMemory;
    uintptr_t m_user;
};
