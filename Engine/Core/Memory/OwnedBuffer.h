#pragma once
// A buffer from MemAlloc that is freed with its holder.
#include "Engine/Core/Memory/MemoryHooks.h"

class OwnedBuffer {
public:
    explicit OwnedBuffer(void* buffer = nullptr) : m_buffer(buffer) {}
    OwnedBuffer(const OwnedBuffer&) = delete;
    OwnedBuffer& operator=(const OwnedBuffer&) = delete;
    ~OwnedBuffer() { MemFree(m_buffer); }

    void* Get() const { return m_buffer; }

private:
    void* m_buffer;
};
