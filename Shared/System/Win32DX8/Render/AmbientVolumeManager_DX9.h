#pragma once
// The Direct3D 9 ambient light volume: the samples go into a volume texture
// (A8R8G8B8 or DXT1) bound to stage 3 for every drawn item of the owning
// level; otherwise a 4 x 4 white fallback is bound there.
#include <cstdint>

#include "Shared/System/AmbientVolume.h"

class MaterialManager;
class Win32DX8_Engine;
class IDirect3DDevice9;
class IDirect3DVolumeTexture9;

class AmbientVolumeManager_DX9 : public AmbientVolume {
public:
    static constexpr int32_t kStage = 3;

    AmbientVolumeManager_DX9(Win32DX8_Engine* engine, MaterialManager& materials);
    ~AmbientVolumeManager_DX9() override;

    // Takes the engine's device, then resets the volume.
    int32_t InitDeviceObjects();
    int32_t RestoreDeviceObjects() { return 1; }
    int32_t InvalidateDeviceObjects() { return 1; }

    void Bind(const void* ambientPointer, uint32_t word) override;
    void Rebind() override;
    bool Upload() override;
    void ResetVolume() override;

    IDirect3DVolumeTexture9* VolumeTexture() const { return m_volume; }
    IDirect3DVolumeTexture9* FallbackTexture() const { return m_fallback; }
    IDirect3DVolumeTexture9* BoundTexture() const { return m_boundStage3; }

private:
    void SetStageTexture(IDirect3DVolumeTexture9* texture);

    Win32DX8_Engine* m_engine;
    MaterialManager& m_materials;
    IDirect3DDevice9* m_device = nullptr;
    IDirect3DVolumeTexture9* m_volume = nullptr;
    IDirect3DVolumeTexture9* m_fallback = nullptr;
    // The texture bound to stage 3 last.
    IDirect3DVolumeTexture9* m_boundStage3 = nullptr;
};
