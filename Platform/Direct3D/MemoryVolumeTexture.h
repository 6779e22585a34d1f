#pragma once
// A volume texture whose texels live in system memory: A8R8G8B8 texels or
// DXT1 blocks (4 x 4 texels of each slice in 8 bytes), level by level.
#include <vector>

#include "Platform/Direct3D/D3D9.h"
#include "Platform/Direct3D/ResourceLedger.h"

namespace Platform {

class MemoryVolumeTexture : public IDirect3DVolumeTexture9 {
public:
    struct Box {
        UINT width = 0;
        UINT height = 0;
        UINT depth = 0;
        UINT rowPitch = 0;
        UINT slicePitch = 0;
        bool locked = false;
        uint64_t generation = 1;
        std::vector<BYTE> bytes;
    };

    // False from Supported() for the formats a volume cannot hold.
    static bool Supported(D3DFORMAT format) { return format == D3DFMT_A8R8G8B8 || format == D3DFMT_DXT1; }
    MemoryVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage, D3DFORMAT format,
                        D3DPOOL pool);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    DWORD GetLevelCount() override { return DWORD(m_levels.size()); }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VOLUMETEXTURE; }
    HRESULT GetLevelDesc(UINT level, D3DVOLUME_DESC* desc) override;
    HRESULT LockBox(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags) override;
    HRESULT UnlockBox(UINT level) override;

    LedgerEntry& Entry() { return m_entry; }
    D3DFORMAT Format() const { return m_format; }
    const Box& Level(UINT level) const { return m_levels[level]; }

private:
    HRESULT Lock(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box);

    LedgerEntry m_entry;
    D3DFORMAT m_format;
    DWORD m_usage;
    D3DPOOL m_pool;
    std::vector<Box> m_levels;
};

} // namespace Platform
