/*
 * Builds the one headless engine the targets share: the platform and memory first, then the part
 * factory, a shadow device, the engine on it and the material manager last. All of it lives as
 * long as the process, so state carries over from one input to the next.
 */
#include "fuzz/FuzzEngineSupport.h"

#include <cstdlib>

#include "Engine/Core/Memory/ResourcePurgeCache.h"
#include "Engine/Win32DX8/Win32DX8_Draw.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Engine/Win32DX8/Win32DX8_VRAM.h"
#include "Engine/Win32DX9_States.h"
#include "Platform/Direct3D/AdapterDescription.h"
#include "Platform/Direct3D/ShadowDevice.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/System/Win32DX8/Render/MaterialManager_DX9.h"

namespace Fuzz {
namespace {

// Each part is made anew and bound to the engine that asks for it.
struct Parts : EnginePartFactory {
    EngineVideoMemory* CreateVideoMemory(Win32DX8_Engine& engine) override { return new Win32DX8_VRAM(&engine); }
    EngineDrawing* CreateDrawing(Win32DX8_Engine& engine) override { return new Win32DX8_Draw(&engine); }
    EngineStateCache* CreateStateCache(Win32DX8_Engine& engine) override { return new Win32DX9_States(&engine); }
};

} // namespace

// Unlike assert, this check stays in builds that define NDEBUG.
void Require(bool condition)
{
    if (!condition)
        std::abort();
}

MaterialManager_DX9* StartEngine()
{
    // Null until the last step below, so a non-null value marks a finished start.
    static MaterialManager_DX9* materials = nullptr;
    if (materials)
        return materials;
    Platform::UseHeadless();
    CreateMemoryManagerAndPurgeCache(0, 0);
    // Static, since the factory is handed over by address and must outlast this call.
    static Parts parts;
    SetEnginePartFactory(&parts);
    D3DPRESENT_PARAMETERS p{};
    p.Windowed = TRUE;
    // The screen's size: a viewport past the back buffer is refused, and
    // each refusal formatted and logged an error (most of a widget
    // screen's time went so).
    p.BackBufferWidth = 640;
    p.BackBufferHeight = 480;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    // Held by pointer and not deleted here, so no destructor runs for it at exit.
    static auto* device = new Platform::ShadowDevice(0, D3DDEVTYPE_HAL, nullptr, 0, p, Platform::CapableHardwareCaps(0));
    static auto* engine = new Win32DX8_Engine();
    engine->Init(nullptr, nullptr);
    engine->InitDeviceObjects(device);
    materials = new MaterialManager_DX9(engine, false);
    return materials;
}

} // namespace Fuzz
