/*
 * Joins a vertex buffer's bytes, its fixed description and its ledger entry, with Lock and Unlock
 * as the way to change the bytes.
 */
#pragma once
// A vertex buffer in system memory.
#include "Platform/Direct3D/BufferBytes.h"
#include "Platform/Direct3D/D3D9.h"
#include "Platform/Direct3D/ResourceLedger.h"

namespace Platform {

class MemoryVertexBuffer : public IDirect3DVertexBuffer9 {
public:
    MemoryVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);

    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;

    LedgerEntry& Entry() { return m_entry; }
    const BufferBytes& Bytes() const { return m_bytes; }

private:
    // Declared first, so it is destroyed last: the ledger hears of the end after the bytes are
    // freed.
    LedgerEntry m_entry;
    BufferBytes m_bytes;
    D3DVERTEXBUFFER_DESC m_desc;
};

} // namespace Platform
