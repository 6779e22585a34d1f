#include "Platform/Direct3D/MemoryVertexBuffer.h"

namespace Platform {

MemoryVertexBuffer::MemoryVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
    : m_bytes(length)
    , m_desc{D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, usage, pool, length, fvf}
{
}

HRESULT MemoryVertexBuffer::Lock(UINT offset, UINT size, void** data, DWORD)
{
    return m_bytes.Lock(offset, size, data);
}

HRESULT MemoryVertexBuffer::Unlock()
{
    return m_bytes.Unlock();
}

HRESULT MemoryVertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = m_desc;
    return D3D_OK;
}

} // namespace Platform
