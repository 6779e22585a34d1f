/*
 * Passes Lock and Unlock to BufferBytes and logs them through the ledger entry, while GetDesc
 * copies out the description fixed at construction.
 */
#include "Platform/Direct3D/MemoryVertexBuffer.h"

#include "Platform/Direct3D/ShadowDevice.h"

namespace Platform {

MemoryVertexBuffer::MemoryVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
    : m_bytes(length)
    , m_desc{D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, usage, pool, length, fvf}
{
}

HRESULT MemoryVertexBuffer::Lock(UINT offset, UINT size, void** data, DWORD flags)
{
    // The flags go only into the log and do not affect the lock. Recording follows the lock so
    // that the line can carry its result, even a failure.
    HRESULT hr = m_bytes.Lock(offset, size, data);
    if (m_entry.Recording())
        m_entry.Record(RecordLine("VertexBuffer.Lock(%u, %u, %u) = %08x", offset, size, flags, unsigned(hr)));
    return hr;
}

HRESULT MemoryVertexBuffer::Unlock()
{
    HRESULT hr = m_bytes.Unlock();
    if (m_entry.Recording())
        m_entry.Record(RecordLine("VertexBuffer.Unlock() = %08x", unsigned(hr)));
    return hr;
}

HRESULT MemoryVertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = m_desc;
    return D3D_OK;
}

} // namespace Platform
