/*
 * Implements surfaces held in system memory and textures built from a chain of them. A texture
 * creates and owns one surface per level and passes its lock and description calls to the level
 * asked for. A level forwards its reference counting to the texture, so holding a level keeps the
 * whole texture alive. Each successful unlock raises the surface's generation, which shows that
 * the pixels may have changed.
 */
#include "Platform/Direct3D/MemorySurface.h"

#include <algorithm>
#include <cstring>

namespace Platform {

MemorySurface::MemorySurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool, DWORD usage, bool allocate)
{
    m_desc.Format = format;
    m_desc.Type = D3DRTYPE_SURFACE;
    m_desc.Usage = usage;
    m_desc.Pool = pool;
    m_desc.MultiSampleType = D3DMULTISAMPLE_NONE;
    m_desc.Width = width;
    m_desc.Height = height;
    UINT bits = D3DFormatBitsPerPixel(format);
    // Rounds a row up to whole bytes: 3 pixels of 16 bits take (48 + 7) / 8 = 6.
    m_pitch = (width * bits + 7) / 8;
    if (allocate)
        m_pixels.assign(size_t(m_pitch) * height, 0);
}

ULONG MemorySurface::AddRef()
{
    return m_container ? m_container->AddRef() : IDirect3DSurface9::AddRef();
}

ULONG MemorySurface::Release()
{
    return m_container ? m_container->Release() : IDirect3DSurface9::Release();
}

HRESULT MemorySurface::GetContainer(REFIID iid, void** container)
{
    if (!container)
        return E_POINTER;
    *container = nullptr;
    if (!m_container)
        return E_NOINTERFACE;
    return m_container->QueryInterface(iid, container);
}

HRESULT MemorySurface::GetDesc(D3DSURFACE_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = m_desc;
    return D3D_OK;
}

HRESULT MemorySurface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD)
{
    // One lock at a time, and only where pixels were allocated. Each refusal comes before m_locked
    // is set, so a failed call needs no unlock.
    if (!locked || m_locked || m_pixels.empty() || !Lockable())
        return D3DERR_INVALIDCALL;
    size_t offset = 0;
    if (rect) {
        if (rect->left < 0 || rect->top < 0 || rect->right > LONG(m_desc.Width) || rect->bottom > LONG(m_desc.Height) ||
            rect->left >= rect->right || rect->top >= rect->bottom)
            return D3DERR_INVALIDCALL;
        // The pointer moves to the rectangle's first pixel while the pitch stays that of the full
        // row. For a 32-bit surface 10 wide, left 2 and top 3 give 3 * 40 + 2 * 4 = 128.
        offset = size_t(rect->top) * m_pitch + size_t(rect->left) * D3DFormatBitsPerPixel(m_desc.Format) / 8;
    }
    locked->Pitch = INT(m_pitch);
    locked->pBits = m_pixels.data() + offset;
    m_locked = true;
    return D3D_OK;
}

HRESULT MemorySurface::UnlockRect()
{
    if (!m_locked)
        return D3DERR_INVALIDCALL;
    m_locked = false;
    // Counts as a write even if the caller only read, since the lock flags are not kept.
    Touch();
    return D3D_OK;
}

DWORD MemorySurface::Pixel(UINT x, UINT y) const
{
    if (D3DFormatBitsPerPixel(m_desc.Format) != 32 || x >= m_desc.Width || y >= m_desc.Height)
        return 0;
    DWORD v;
    std::memcpy(&v, &m_pixels[size_t(y) * m_pitch + size_t(x) * 4], 4);
    return v;
}

MemoryTexture::MemoryTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : m_usage(usage)
{
    if (levels == 0) {
        // A full chain down to 1 x 1.
        levels = 1;
        // Halves the longer side until it reaches 1: 256 x 64 gives 9 levels.
        for (UINT s = std::max(width, height); s > 1; s /= 2)
            ++levels;
    }
    for (UINT i = 0; i < levels; ++i) {
        // Each side stops at 1 on its own, so 8 x 2 runs 8 x 2, 4 x 1, 2 x 1, 1 x 1.
        m_levels.push_back(new MemorySurface(std::max(width >> i, 1u), std::max(height >> i, 1u), format, pool, usage));
        // From here on the level's AddRef and Release act on the texture, so the level is freed
        // only by the texture's destructor.
        m_levels.back()->m_container = this;
        m_levels.back()->m_level = i;
    }
}

MemoryTexture::~MemoryTexture()
{
    // The levels live exactly as long as the texture.
    for (MemorySurface* s : m_levels)
        delete s;
}

HRESULT MemoryTexture::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (iid == IID_IDirect3DTexture9) {
        AddRef();
        *object = static_cast<IDirect3DTexture9*>(this);
        return S_OK;
    }
    return IDirect3DTexture9::QueryInterface(iid, object);
}

HRESULT MemoryTexture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
    if (level >= m_levels.size())
        return D3DERR_INVALIDCALL;
    return m_levels[level]->GetDesc(desc);
}

HRESULT MemoryTexture::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface)
{
    if (!surface || level >= m_levels.size())
        return D3DERR_INVALIDCALL;
    // This raises the texture's count; the caller gives it back by releasing the surface.
    m_levels[level]->AddRef();
    *surface = m_levels[level];
    return D3D_OK;
}

HRESULT MemoryTexture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    if (level >= m_levels.size())
        return D3DERR_INVALIDCALL;
    return m_levels[level]->LockRect(locked, rect, flags);
}

HRESULT MemoryTexture::UnlockRect(UINT level)
{
    if (level >= m_levels.size())
        return D3DERR_INVALIDCALL;
    return m_levels[level]->UnlockRect();
}

} // namespace Platform
