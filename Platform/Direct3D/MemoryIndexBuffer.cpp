/*
 * Serves index data from system memory and reports its lowest and highest index. Lock and Unlock
 * pass through to BufferBytes, then log the call with its result, failures included. IndexRange
 * reads the whole buffer through Index and reuses the answer while the generation of the bytes
 * stays the same.
 */
#include "Platform/Direct3D/MemoryIndexBuffer.h"

#include "Platform/Direct3D/ShadowDevice.h"

#include <cstring>

namespace Platform {

MemoryIndexBuffer::MemoryIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : m_bytes(length)
    , m_desc{format, D3DRTYPE_INDEXBUFFER, usage, pool, length}
{
}

HRESULT MemoryIndexBuffer::Lock(UINT offset, UINT size, void** data, DWORD flags)
{
    HRESULT hr = m_bytes.Lock(offset, size, data);
    if (m_entry.Recording())
        m_entry.Record(RecordLine("IndexBuffer.Lock(%u, %u, %u) = %08x", offset, size, flags, unsigned(hr)));
    return hr;
}

HRESULT MemoryIndexBuffer::Unlock()
{
    HRESULT hr = m_bytes.Unlock();
    if (m_entry.Recording())
        m_entry.Record(RecordLine("IndexBuffer.Unlock() = %08x", unsigned(hr)));
    return hr;
}

HRESULT MemoryIndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = m_desc;
    return D3D_OK;
}

UINT MemoryIndexBuffer::Index(UINT i) const
{
    // The caller must keep i below Count(), as nothing is checked here. Copying with memcpy avoids
    // reading a wider type through a byte pointer.
    if (IndexSize() == 4) {
        uint32_t v;
        std::memcpy(&v, m_bytes.Data() + size_t(i) * 4, 4);
        return v;
    }
    uint16_t v;
    std::memcpy(&v, m_bytes.Data() + size_t(i) * 2, 2);
    return v;
}

void MemoryIndexBuffer::IndexRange(UINT* low, UINT* high) const
{
    if (m_rangeGeneration != m_bytes.Generation()) {
        m_low = m_high = 0;
        const UINT count = Count();
        for (UINT i = 0; i < count; ++i) {
            const UINT v = Index(i);
            // The first index seeds both ends, so 5, 2, 9 gives 2 and 9 rather than a low of 0.
            if (i == 0 || v < m_low)
                m_low = v;
            if (i == 0 || v > m_high)
                m_high = v;
        }
        m_rangeGeneration = m_bytes.Generation();
    }
    *low = m_low;
    *high = m_high;
}

} // namespace Platform
