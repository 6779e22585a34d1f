/*
 * Passes drawing, camera and size requests on to the engine, fetching it anew on each call and
 * testing for null, so no pointer is kept here between calls.
 */
#include "Game/Shell/Screen/ScreenDraw.h"

#include "Engine/Win32DX8/Win32DX8_Draw.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"

Win32DX8_Engine* ScreenDraw::Engine()
{
    return Win32DX8_Engine::Get();
}

Win32DX8_Draw* ScreenDraw::Drawing()
{
    Win32DX8_Engine* engine = Engine();
    // The cast also gives null when the engine's drawing is of another type.
    return engine ? dynamic_cast<Win32DX8_Draw*>(engine->Drawing()) : nullptr;
}

void ScreenDraw::SetMode(uint32_t mode)
{
    if (Win32DX8_Draw* draw = Drawing())
        draw->SetMode(mode);
}

void ScreenDraw::SetCamera(const CameraView& view)
{
    if (Win32DX8_Engine* engine = Engine())
        engine->SetCamera(view);
}

// Points into the engine, so the caller must not delete it.
CameraView* ScreenDraw::CurrentCamera()
{
    Win32DX8_Engine* engine = Engine();
    return engine ? &engine->GetCamera() : nullptr;
}

int32_t ScreenDraw::ScreenWidth()
{
    Win32DX8_Engine* engine = Engine();
    return engine ? engine->ScreenWidth() : 0;
}

int32_t ScreenDraw::ScreenHeight()
{
    Win32DX8_Engine* engine = Engine();
    return engine ? engine->ScreenHeight() : 0;
}
