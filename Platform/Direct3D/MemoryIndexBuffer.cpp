#include "Platform/Direct3D/MemoryIndexBuffer.h"

#include <cstring>

namespace Platform {

MemoryIndexBuffer::MemoryIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : m_bytes(length)
    , m_desc{format, D3DRTYPE_INDEXBUFFER, usage, pool, length}
{
}

HRESULT MemoryIndexBuffer::Lock(UINT offset, UINT size, void** data, DWORD)
{
    return m_bytes.Lock(offset, size, data);
}

HRESULT MemoryIndexBuffer::Unlock()
{
    return m_bytes.Unlock();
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
    if (IndexSize() == 4) {
        uint32_t v;
        std::memcpy(&v, m_bytes.Data() + size_t(i) * 4, 4);
        return v;
    }
    uint16_t v;
    std::memcpy(&v, m_bytes.Data() + size_t(i) * 2, 2);
    return v;
}

} // namespace Platform
