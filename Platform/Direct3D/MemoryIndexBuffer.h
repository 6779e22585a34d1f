#pragma once
// An index buffer in system memory: 16- or 32-bit indices.
#include <cstdint>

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
    // The least and greatest index of the whole buffer (0 and 0 when it is
    // empty), found again after its bytes change.
    void IndexRange(UINT* low, UINT* high) const;

private:
    LedgerEntry m_entry;
    BufferBytes m_bytes;
    D3DINDEXBUFFER_DESC m_desc;
    mutable uint64_t m_rangeGeneration = 0;  // of the bytes the range was found in
    mutable UINT m_low = 0;
    mutable UINT m_high = 0;
};

} // namespace Platform
