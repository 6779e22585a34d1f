/*
 * Holds a volume texture as a chain of boxes, one per level, each with its own bytes, pitches,
 * lock flag and generation. LockBox leaves the checks and the address calculation to Lock, then
 * logs the outcome, and UnlockBox raises the level's generation. Levels lock independently of one
 * another.
 */
#include "Platform/Direct3D/MemoryVolumeTexture.h"

#include <algorithm>

#include "Platform/Direct3D/ShadowDevice.h"

namespace Platform {

MemoryVolumeTexture::MemoryVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage,
                                         D3DFORMAT format, D3DPOOL pool)
    : m_format(format)
    , m_usage(usage)
    , m_pool(pool)
{
    if (levels == 0) {
        levels = 1;
        // The longest of the three sides sets the chain: 16 x 8 x 4 gives 5 levels, ending at 1 x
        // 1 x 1.
        for (UINT s = std::max({width, height, depth}); s > 1; s /= 2)
            ++levels;
    }
    bool blocks = format == D3DFMT_DXT1;
    for (UINT i = 0; i < levels; ++i) {
        Box b;
        b.width = std::max(width >> i, 1u);
        b.height = std::max(height >> i, 1u);
        b.depth = std::max(depth >> i, 1u);
        // DXT1 sizes round up to whole blocks: a 10 x 6 level has 3 blocks a row, 24 bytes, and 2
        // block rows, 48 bytes a slice. Any other format is laid out at 4 bytes a texel, so
        // callers should pass only what Supported() accepts.
        b.rowPitch = blocks ? (b.width + 3) / 4 * 8 : b.width * 4;
        b.slicePitch = b.rowPitch * (blocks ? (b.height + 3) / 4 : b.height);
        b.bytes.assign(size_t(b.slicePitch) * b.depth, 0);
        m_levels.push_back(std::move(b));
    }
}

HRESULT MemoryVolumeTexture::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (iid == IID_IDirect3DVolumeTexture9) {
        AddRef();
        *object = static_cast<IDirect3DVolumeTexture9*>(this);
        return S_OK;
    }
    return IDirect3DVolumeTexture9::QueryInterface(iid, object);
}

HRESULT MemoryVolumeTexture::GetLevelDesc(UINT level, D3DVOLUME_DESC* desc)
{
    if (!desc || level >= m_levels.size())
        return D3DERR_INVALIDCALL;
    const Box& b = m_levels[level];
    *desc = D3DVOLUME_DESC{m_format, D3DRTYPE_VOLUME, m_usage, m_pool, b.width, b.height, b.depth};
    return D3D_OK;
}

HRESULT MemoryVolumeTexture::LockBox(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags)
{
    // Lock returns from several places; calling it from here lets refused locks be logged too.
    HRESULT hr = Lock(level, locked, box);
    if (m_entry.Recording())
        m_entry.Record(box ? RecordLine("VolumeTexture.LockBox(%u, {%u,%u,%u,%u,%u,%u}, %u) = %08x", level, box->Left,
                                        box->Top, box->Front, box->Right, box->Bottom, box->Back, flags, unsigned(hr))
                           : RecordLine("VolumeTexture.LockBox(%u, whole, %u) = %08x", level, flags, unsigned(hr)));
    return hr;
}

HRESULT MemoryVolumeTexture::Lock(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box)
{
    if (!locked || level >= m_levels.size() || m_levels[level].locked)
        return D3DERR_INVALIDCALL;
    Box& b = m_levels[level];
    size_t offset = 0;
    if (box) {
        // Block-compressed boxes start on a block.
        UINT align = m_format == D3DFMT_DXT1 ? 4 : 1;
        // A box must be non-empty and lie inside the level. Only Left and Top need block
        // alignment; Right and Bottom may end inside a block.
        if (box->Left >= box->Right || box->Top >= box->Bottom || box->Front >= box->Back || box->Right > b.width ||
            box->Bottom > b.height || box->Back > b.depth || box->Left % align || box->Top % align)
            return D3DERR_INVALIDCALL;
        UINT texelBytes = align == 4 ? 8 : 4;
        // Steps over whole slices, then rows, then blocks or texels. In a 16 x 16 DXT1 level a row
        // is 32 bytes and a slice 128, so Front 1, Top 8, Left 4 give 128 + 2 * 32 + 8 = 200.
        offset = size_t(box->Front) * b.slicePitch + size_t(box->Top / align) * b.rowPitch +
                 size_t(box->Left / align) * texelBytes;
    }
    locked->RowPitch = INT(b.rowPitch);
    locked->SlicePitch = INT(b.slicePitch);
    locked->pBits = b.bytes.data() + offset;
    b.locked = true;
    return D3D_OK;
}

HRESULT MemoryVolumeTexture::UnlockBox(UINT level)
{
    HRESULT hr = D3DERR_INVALIDCALL;
    if (level < m_levels.size() && m_levels[level].locked) {
        m_levels[level].locked = false;
        // Only a real unlock counts as a change; unlocking a level that is not locked fails and
        // leaves its generation alone.
        ++m_levels[level].generation;
        hr = D3D_OK;
    }
    if (m_entry.Recording())
        m_entry.Record(RecordLine("VolumeTexture.UnlockBox(%u) = %08x", level, unsigned(hr)));
    return hr;
}

} // namespace Platform
