#pragma once
// A surface whose pixels live in system memory: offscreen plain surfaces,
// texture levels and the back-buffer description of both backends.
#include <memory>
#include <vector>

#include "Platform/Direct3D/D3D9.h"
#include "Platform/Direct3D/ResourceLedger.h"

namespace Platform {

class MemoryTexture;

class MemorySurface : public IDirect3DSurface9 {
public:
    // Without `allocate` the surface only describes itself (a back buffer).
    MemorySurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool, DWORD usage = 0, bool allocate = true);

    // A level of a texture shares the texture's reference count, as in Direct3D.
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;
    HRESULT GetContainer(REFIID iid, void** container) override;

    // Render-target and depth-stencil surfaces live on the device's side
    // and cannot be locked.
    bool Lockable() const { return !(m_desc.Usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)); }
    LedgerEntry& Entry() { return m_entry; }
    // The texture this surface is a level of (null for a surface of its own).
    MemoryTexture* Container() const { return m_container; }
    UINT Level() const { return m_level; }
    // Grows whenever the pixels are written on the program's side.
    uint64_t Generation() const { return m_generation; }
    void Touch() { ++m_generation; }

    DWORD Usage() const { return m_desc.Usage; }
    UINT Width() const { return m_desc.Width; }
    UINT Height() const { return m_desc.Height; }
    D3DFORMAT Format() const { return m_desc.Format; }
    UINT Pitch() const { return m_pitch; }
    // The pixels (empty for formats without a known pixel size).
    std::vector<BYTE>& Pixels() { return m_pixels; }
    // One 32-bit pixel (A8R8G8B8 / X8R8G8B8 surfaces only).
    DWORD Pixel(UINT x, UINT y) const;

private:
    friend class MemoryTexture;
    MemoryTexture* m_container = nullptr;
    UINT m_level = 0;
    LedgerEntry m_entry;
    uint64_t m_generation = 1;
    D3DSURFACE_DESC m_desc{};
    UINT m_pitch = 0;
    bool m_locked = false;
    std::vector<BYTE> m_pixels;
};

class MemoryTexture : public IDirect3DTexture9 {
public:
    MemoryTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    ~MemoryTexture() override;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    DWORD GetLevelCount() override { return DWORD(m_levels.size()); }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;

    LedgerEntry& Entry() { return m_entry; }
    MemorySurface* Level(UINT level) const { return level < m_levels.size() ? m_levels[level] : nullptr; }
    D3DFORMAT Format() const { return m_levels[0]->Format(); }
    DWORD Usage() const { return m_usage; }

private:
    LedgerEntry m_entry;
    DWORD m_usage = 0;
    std::vector<MemorySurface*> m_levels;
};

} // namespace Platform
