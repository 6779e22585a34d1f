#pragma once
// The render-manager set's fog state: a FogState_DX9 that is the program's
// current fog state while the set holds it. It has no device hooks.
#include "App/RenderManager.h"
#include "Shared/System/Win32DX8/Render/FogState_DX9.h"

class FogStateManager : public RenderManager {
public:
    explicit FogStateManager(Win32DX8_Engine* engine);
    ~FogStateManager() override;
    FogStateManager(const FogStateManager&) = delete;
    FogStateManager& operator=(const FogStateManager&) = delete;

    FogState_DX9& Fog() { return m_fog; }

private:
    FogState_DX9 m_fog;
};
