#pragma once
// The bytes of a vertex or index buffer and their lock: a lock must lie
// inside the buffer and is not nested; an unlock counts as a write.
#include <vector>

#include "Platform/Direct3D/D3D9Types.h"

namespace Platform {

class BufferBytes {
public:
    explicit BufferBytes(UINT length)
        : m_bytes(length, 0)
    {
    }

    HRESULT Lock(UINT offset, UINT size, void** data);
    HRESULT Unlock();
    UINT Length() const { return UINT(m_bytes.size()); }
    const BYTE* Data() const { return m_bytes.data(); }
    bool Locked() const { return m_locked; }
    uint64_t Generation() const { return m_generation; }

private:
    std::vector<BYTE> m_bytes;
    bool m_locked = false;
    uint64_t m_generation = 1;
};

} // namespace Platform
