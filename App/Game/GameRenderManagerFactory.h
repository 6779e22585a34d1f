#pragma once
// The game program's render managers: the material manager, the translucent
// sorter drawing through it, the fog state and the video player of the
// application's window.
#include "App/RenderManager.h"

class AppFramework_DX9;

class GameRenderManagerFactory : public RenderManagerFactory {
public:
    explicit GameRenderManagerFactory(AppFramework_DX9* application) : m_application(application) {}

    RenderManager* CreateMaterialManager(Win32DX8_Engine* engine, int option) override;
    // Null without the material manager it draws through.
    RenderManager* CreateAlphaManager(Win32DX8_Engine* engine, RenderManager* materialManager) override;
    RenderManager* CreateFogState(Win32DX8_Engine* engine) override;
    RenderManager* CreateVideoPlayer(Win32DX8_Engine* engine) override;

private:
    AppFramework_DX9* m_application;
};
