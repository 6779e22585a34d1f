#pragma once
// Creates and owns the four device-dependent render managers and forwards
// the device hooks to them.
#include "App/RenderManager.h"

class RenderManagerSet {
public:
    explicit RenderManagerSet(Win32DX8_Engine* engine);
    virtual ~RenderManagerSet();
    RenderManagerSet(const RenderManagerSet&) = delete;
    RenderManagerSet& operator=(const RenderManagerSet&) = delete;

    bool Create();
    bool Destroy();
    bool OnDeviceCreated();
    bool OnDeviceReset();
    // Also called when the device is destroyed: the set has no destroy step.
    bool OnDeviceLost();
    // Once a frame; nothing to do.
    void Update() {}

    RenderManager* MaterialManager() const { return m_materialManager; }
    RenderManager* AlphaManager() const { return m_alphaManager; }
    RenderManager* FogState() const { return m_fogState; }
    RenderManager* VideoPlayer() const { return m_videoPlayer; }

private:
    Win32DX8_Engine* m_engine;
    RenderManager* m_materialManager = nullptr;
    RenderManager* m_alphaManager = nullptr;
    RenderManager* m_fogState = nullptr;
    RenderManager* m_videoPlayer = nullptr;
};
