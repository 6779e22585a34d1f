#pragma once
// A device-dependent render manager as the render-manager set sees it. The
// rendering subsystem implements the material manager (MaterialManager_DX9),
// the alpha manager (AlphaManager_DX9) and the fog state (FogState_DX9);
// video playback implements the video player (VideoPlayer_DX9). Hooks a
// manager does not have are left as they are.
class Win32DX8_Engine;

class RenderManager {
public:
    virtual ~RenderManager() = default;
    virtual void InitDeviceObjects() {}
    virtual void RestoreDeviceObjects() {}
    virtual void InvalidateDeviceObjects() {}
};

// Makes the four managers; null when an allocation fails.
class RenderManagerFactory {
public:
    virtual ~RenderManagerFactory() = default;
    virtual RenderManager* CreateMaterialManager(Win32DX8_Engine* engine, int option) = 0;
    virtual RenderManager* CreateAlphaManager(Win32DX8_Engine* engine, RenderManager* materialManager) = 0;
    virtual RenderManager* CreateFogState(Win32DX8_Engine* engine) = 0;
    virtual RenderManager* CreateVideoPlayer(Win32DX8_Engine* engine) = 0;
};

// Installed by the program before RenderManagerSet::Create (not owned).
void SetRenderManagerFactory(RenderManagerFactory* factory);

// The managers' process-wide pointers (null while the set does not hold them).
extern RenderManager* g_materialManager;
extern RenderManager* g_alphaManager;
extern RenderManager* g_fogState;
extern RenderManager* g_videoPlayer;
