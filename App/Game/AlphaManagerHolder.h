#pragma once
// The translucent sorter as the render-manager set holds it: it makes the
// Direct3D 9 sorter with the engine and the material manager it draws
// through (the program's one AlphaManager while it lives) and takes the
// device when it is created.
#include "App/RenderManager.h"
#include "Shared/System/Win32DX8/Render/AlphaManager_DX9.h"

class AlphaManagerHolder : public RenderManager {
public:
    AlphaManagerHolder(Win32DX8_Engine* engine, MaterialManager_DX9* materials) : m_manager(engine, materials) {}

    void InitDeviceObjects() override { m_manager.InitDeviceObjects(); }

    AlphaManager_DX9& Manager() { return m_manager; }

private:
    AlphaManager_DX9 m_manager;
};
