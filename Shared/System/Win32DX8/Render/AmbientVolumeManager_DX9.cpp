/*
 * Keeps the volume texture of the ambient light samples and decides what stage 3 shows while items
 * are drawn. InitDeviceObjects takes the device and resets the volume, which has Upload make the
 * white fallback; a later Upload with real samples replaces the volume texture. Bind then picks
 * between volume and fallback for each item, and Rebind puts the volume back if something else was
 * bound. Both go through SetStageTexture, whose record of the last binding lets Rebind skip
 * needless device calls.
 */
#include "Shared/System/Win32DX8/Render/AmbientVolumeManager_DX9.h"

#include <cstring>

#include "Engine/Win32DX8/CheckDXResult.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Platform/Direct3D/D3D9.h"
#include "Shared/System/MaterialManager.h"

namespace {

// The fallback's side and the ambient colour a reset volume gives.
constexpr UINT kFallbackSide = 4;
constexpr float kResetAmbient = 0.1f;

// Copies `bytes` of tightly packed slices into level 0 of the texture,
// honouring the pitches the lock gives.
bool Fill(IDirect3DVolumeTexture9* texture, const uint8_t* source, size_t rowBytes, UINT rows, UINT slices)
{
    // The lock's row and slice pitches may be larger than the packed sizes, so each row is copied
    // by itself. With 4 rows of 16 bytes, row 2 of slice 1 starts at source byte (1 x 4 + 2) x 16
    // = 96.
    D3DLOCKED_BOX box{};
    if (FAILED(CheckDXResult(texture->LockBox(0, &box, nullptr, 0), __FILE__, __LINE__)))
        return false;
    auto* out = static_cast<uint8_t*>(box.pBits);
    for (UINT z = 0; z < slices; ++z)
        for (UINT y = 0; y < rows; ++y)
            std::memcpy(out + size_t(z) * size_t(box.SlicePitch) + size_t(y) * size_t(box.RowPitch),
                        source + (size_t(z) * rows + y) * rowBytes, rowBytes);
    texture->UnlockBox(0);
    return true;
}

// Takes the pointer by reference and nulls it, so releasing twice does no harm.
void ReleaseTexture(IDirect3DVolumeTexture9*& texture)
{
    if (texture)
        texture->Release();
    texture = nullptr;
}

} // namespace

AmbientVolumeManager_DX9::AmbientVolumeManager_DX9(Win32DX8_Engine* engine, MaterialManager& materials)
    : m_engine(engine)
    , m_materials(materials)
{
}

AmbientVolumeManager_DX9::~AmbientVolumeManager_DX9()
{
    ReleaseTexture(m_volume);
    ReleaseTexture(m_fallback);
    if (m_device)
        m_device->Release();
}

int32_t AmbientVolumeManager_DX9::InitDeviceObjects()
{
    // The new device gets its reference before the old one loses its own, so the count cannot
    // touch zero in between when both are the same device.
    IDirect3DDevice9* device = m_engine ? m_engine->Device() : nullptr;
    if (device)
        device->AddRef();
    if (m_device)
        m_device->Release();
    m_device = device;
    ResetVolume();
    return 1;
}

bool AmbientVolumeManager_DX9::Upload()
{
    // An empty volume and a failed texture creation both set `invalid` and return false. Without a
    // device the result is true and the samples stay in memory.
    if (nx == 0 || ny == 0 || nz == 0) {
        invalid = 1;
        return false;
    }
    if (!m_device)
        return true;
    if (kind == None) {
        // Made once and kept until destruction; if creation fails the pointer stays null and the
        // next Upload of kind None tries again.
        if (!m_fallback) {
            IDirect3DVolumeTexture9* texture = nullptr;
            if (SUCCEEDED(CheckDXResult(m_device->CreateVolumeTexture(kFallbackSide, kFallbackSide, kFallbackSide, 1, 0,
                                                                      D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture,
                                                                      nullptr),
                                        __FILE__, __LINE__))) {
                uint8_t white[kFallbackSide * kFallbackSide * kFallbackSide * 4];
                std::memset(white, 0xFF, sizeof white);
                // The whole white block: 4 slices of 4 rows of 16 bytes.
                Fill(texture, white, kFallbackSide * 4, kFallbackSide, kFallbackSide);
                m_fallback = texture;
            }
        }
        return true;
    }
    if (kind == Octree) // octrees are sampled on the CPU only
        return true;
    // The old texture goes before the new one is made, so after a failure there is no volume
    // texture at all.
    ReleaseTexture(m_volume);
    const bool raw = kind == Raw;
    IDirect3DVolumeTexture9* texture = nullptr;
    const HRESULT made = CheckDXResult(m_device->CreateVolumeTexture(nx, ny, nz, 1, 0,
                                                                     raw ? D3DFMT_A8R8G8B8 : D3DFMT_DXT1,
                                                                     D3DPOOL_MANAGED, &texture, nullptr),
                                       __FILE__, __LINE__);
    if (FAILED(made) || !texture) {
        invalid = 1;
        return false;
    }
    // A 16 x 8 x 4 volume is copied as 8 rows of 64 bytes per slice when raw, and as 2 rows of 32
    // bytes per slice in DXT1.
    if (samples) {
        // DXT1 rows are rows of 4 x 4 blocks of 8 bytes.
        if (raw)
            Fill(texture, samples, size_t(nx) * 4, ny, nz);
        else
            Fill(texture, samples, size_t(nx / 4) * 8, ny / 4, nz);
    }
    m_volume = texture;
    // The managed pool keeps its own system memory copy of the texture, so the samples are no
    // longer needed.
    FreeSamples();
    return true;
}

void AmbientVolumeManager_DX9::ResetVolume()
{
    const float low[3] = {0, 0, 0}, high[3] = {1, 1, 1};
    SetBounds(low, high, 4, 4, 4);
    for (int i = 0; i < 3; ++i) {
        offset[i] = 0.0f;
        scale[i] = 1.0f;
    }
    // Has to be None before Upload runs below, which then sees to the fallback instead of making a
    // volume texture.
    kind = None;
    sampler = nullptr;
    DeleteOctree();
    ReleaseTexture(m_volume);
    FreeSamples();
    Upload();
    ambient[0] = ambient[1] = ambient[2] = kResetAmbient;
    // Cleared last, so the reset volume counts as valid whatever Upload has set.
    invalid = 0;
}

void AmbientVolumeManager_DX9::SetStageTexture(IDirect3DVolumeTexture9* texture)
{
    if (m_device)
        CheckDXResult(m_device->SetTexture(kStage, texture), __FILE__, __LINE__);
    m_boundStage3 = texture;
}

void AmbientVolumeManager_DX9::Bind(const void* ambientPointer, uint32_t)
{
    // A volume belonging to another level than the one being rendered is treated like no volume.
    if (kind != None && owner == m_materials.renderingLevel) {
        if (kind == Octree) {
            // The octree reaches no texture: the record takes the value the
            // item points at.
            m_materials.stageTextures[kStage] = ambientPointer ? *static_cast<const int32_t*>(ambientPointer) : -1;
            // No texture is set here; the cleared record makes a later Rebind bind the volume
            // texture if there is one.
            m_boundStage3 = nullptr;
            return;
        }
        SetStageTexture(m_volume);
        return;
    }
    SetStageTexture(m_fallback);
}

void AmbientVolumeManager_DX9::Rebind()
{
    if (m_boundStage3 != m_volume)
        SetStageTexture(m_volume);
}
