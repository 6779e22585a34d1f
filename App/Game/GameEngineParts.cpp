/*
 * Allocates the engine's three rendering parts, binding each to the engine passed in and giving
 * null when memory runs out.
 */
#include "App/Game/GameEngineParts.h"

#include <new>

#include "Engine/Win32DX8/Win32DX8_Draw.h"
#include "Engine/Win32DX8/Win32DX8_VRAM.h"
#include "Engine/Win32DX9_States.h"

EngineVideoMemory* GameEngineParts::CreateVideoMemory(Win32DX8_Engine& engine)
{
    return new (std::nothrow) Win32DX8_VRAM(&engine);
}

EngineDrawing* GameEngineParts::CreateDrawing(Win32DX8_Engine& engine)
{
    auto* drawing = new (std::nothrow) Win32DX8_Draw(&engine);
    // A drawing without its vertex area is deleted, so callers have a single failure value, null,
    // to test.
    if (drawing && !drawing->HasVertexArea()) {
        delete drawing;
        return nullptr;
    }
    return drawing;
}

EngineStateCache* GameEngineParts::CreateStateCache(Win32DX8_Engine& engine)
{
    return new (std::nothrow) Win32DX9_States(&engine);
}
