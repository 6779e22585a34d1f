#pragma once
// The material manager as the render-manager set holds it: it makes the
// Direct3D 9 manager with the engine and the lit flag, forwards the device
// hooks, and while it lives gives the manager the game's level clock, the
// AnisotropicFilter setting and the levels' light managers (through the
// world's simulation services: no lights until they land, so lit effects
// show the ambient colour).
#include "App/RenderManager.h"

class MaterialManager_DX9;
class Win32DX8_Engine;

class MaterialManagerHolder : public RenderManager {
public:
    MaterialManagerHolder(Win32DX8_Engine* engine, bool litAllowed);
    ~MaterialManagerHolder() override;
    MaterialManagerHolder(const MaterialManagerHolder&) = delete;
    MaterialManagerHolder& operator=(const MaterialManagerHolder&) = delete;

    void InitDeviceObjects() override;
    void RestoreDeviceObjects() override;
    void InvalidateDeviceObjects() override;

    MaterialManager_DX9& Manager() { return *m_manager; }

private:
    MaterialManager_DX9* m_manager;
};
