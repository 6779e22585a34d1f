#pragma once
// An index buffer in system memory: 16- or 32-bit indices.
#include "Platform/Direct3D/BufferBytes.h"
#include "Platform/Direct3D/D3D9.h"
#include "Platform/Direct3D/ResourceLedger.h"

namespace Platform {

class MemoryIndexBuffer : public IDirect3DIndexBuffer9 {
public:
    MemoryIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);

    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;

    LedgerEntry& Entry() { return m_entry; }
    const BufferBytes& Bytes() const { return m_bytes; }
    UINT IndexSize() const { return m_desc.Format == D3DFMT_INDEX32 ? 4 : 2; }
    UINT Count() const { return m_bytes.Length() / IndexSize(); }
    UINT Index(UINT i) const;

private:
    LedgerEntry m_entry;
    BufferBytes m_bytes;
    D3DINDEXBUFFER_DESC m_desc;
};

} // namespace Platform
