#pragma once
// The Direct3D 9 shadow manager: the pass runs in a device scene of its own
// with the render states reset around it, the shadow matrix is the device's
// view and projection followed by the map's pixel bias, and the map is
// redrawn every fourth frame of its frame source (every frame without one).
// Its texture is made when the device is reset and released when it is lost.
#include <cstdint>

#include "Platform/Direct3D/D3D9.h"
#include "Shared/System/Shadows/ShadowManager.h"

class Win32DX8_Engine;

class ShadowManager_DX9 : public ShadowManager {
public:
    explicit ShadowManager_DX9(Win32DX8_Engine* engine);
    ~ShadowManager_DX9() override;

    void Begin() override;
    void End() override;
    int32_t DrawsShadowPass(int32_t pass) override;
    void BeginShadowTarget() override;
    void EndShadowTarget() override;

    // The device hooks: the engine's device is taken (counted); the texture
    // is made on restore and released on loss (both return 1).
    int32_t InitDeviceObjects();
    int32_t RestoreDeviceObjects();
    int32_t InvalidateDeviceObjects();
    void DeleteDeviceObjects();

    bool MapValid() const { return m_mapValid != 0; }
    bool MapStale() const { return m_mapStale != 0; }

    // The bias from clip space to map pixels (row vectors) for a w x h map.
    static Matrix PixelBias(int32_t width, int32_t height);

private:
    int32_t m_mapValid = 0;
    int32_t m_mapStale = 0;
    Win32DX8_Engine* m_engine;
    IDirect3DDevice9* m_device = nullptr;
};
