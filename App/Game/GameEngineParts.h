#pragma once
// The rendering parts the game's engine is made with: video memory
// (Win32DX8_VRAM), the immediate-mode drawing (Win32DX8_Draw) and the
// render-state cache (Win32DX9_States).
#include "Engine/Win32DX8/EngineParts.h"

class GameEngineParts : public EnginePartFactory {
public:
    EngineVideoMemory* CreateVideoMemory(Win32DX8_Engine& engine) override;
    EngineDrawing* CreateDrawing(Win32DX8_Engine& engine) override;
    EngineStateCache* CreateStateCache(Win32DX8_Engine& engine) override;
};
