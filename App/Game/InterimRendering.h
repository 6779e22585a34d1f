#pragma once
// What the game program runs on until the rendering subsystem lands: engine
// parts that keep the device and draw one textured screen rectangle (the
// video presenter's frames), and render managers of which only the video
// player is real; the material, alpha and fog-state managers have no work yet.
#include "App/RenderManager.h"
#include "Engine/Win32DX8/EngineParts.h"

class AppFramework_DX9;

class ScreenRectangleDrawing : public EngineDrawing {
public:
    bool RefreshDevice(IDirect3DDevice9* device) override;
    HRESULT RestoreDeviceObjects() override { return S_OK; }
    void ReleaseDevice() override;
    // Pre-transformed, coloured and textured with stage 0's texture.
    void DrawTexturedRectangle(float x, float y, float z, float width, float height, float leftU, float topV,
                               float rightU, float bottomV, D3DCOLOR colour) override;

private:
    IDirect3DDevice9* m_device = nullptr;
};

class InterimEngineParts : public EnginePartFactory {
public:
    EngineVideoMemory* CreateVideoMemory(Win32DX8_Engine& engine) override;
    EngineDrawing* CreateDrawing(Win32DX8_Engine& engine) override;
    EngineStateCache* CreateStateCache(Win32DX8_Engine& engine) override;
};

class GameRenderManagers : public RenderManagerFactory {
public:
    explicit GameRenderManagers(AppFramework_DX9* application) : m_application(application) {}

    RenderManager* CreateMaterialManager(Win32DX8_Engine* engine, int option) override;
    RenderManager* CreateAlphaManager(Win32DX8_Engine* engine, RenderManager* materialManager) override;
    RenderManager* CreateFogState(Win32DX8_Engine* engine) override;
    // VideoPlayer_DX9 for the application's window.
    RenderManager* CreateVideoPlayer(Win32DX8_Engine* engine) override;

private:
    AppFramework_DX9* m_application;
};
