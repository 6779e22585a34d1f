#pragma once
// The name of the renderer a surfaceless GL device gets on this machine, for
// the golden pictures of the game program.
#include <string>

#include "Platform/Egl/EglBackend.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/OpenGL/GlDevice.h"

namespace GameGolden {

// Switches the current platform to headless to make its probe device: call
// it only where the game runs in its own process.
inline std::string RendererName()
{
    Platform::UseHeadless();
    D3DPRESENT_PARAMETERS p{};
    p.Windowed = TRUE;
    p.BackBufferWidth = 16;
    p.BackBufferHeight = 16;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    std::string error;
    Platform::GlDevice* device = Platform::CreateSurfacelessDevice(p, &error);
    if (!device)
        return "";
    std::string name = device->Renderer();
    device->Release();
    return name;
}

} // namespace GameGolden
