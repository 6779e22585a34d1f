/*
 * Keeps a byte store that one lock at a time may point into, with each successful unlock raising
 * the generation.
 */
#include "Platform/Direct3D/BufferBytes.h"

namespace Platform {

HRESULT BufferBytes::Lock(UINT offset, UINT size, void** data)
{
    if (!data)
        return D3DERR_INVALIDCALL;
    *data = nullptr;
    // The offset is tested first so that the subtraction cannot wrap.
    if (m_locked || offset > m_bytes.size() || (size && size > m_bytes.size() - offset) ||
        (!size && offset == m_bytes.size()))
        return D3DERR_INVALIDCALL;
    m_locked = true;
    *data = m_bytes.data() + offset;
    return D3D_OK;
}

HRESULT BufferBytes::Unlock()
{
    if (!m_locked)
        return D3DERR_INVALIDCALL;
    m_locked = false;
    ++m_generation;
    return D3D_OK;
}

} // namespace Platform
