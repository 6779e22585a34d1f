#pragma once
// The GL device the drawing tests draw on: a surfaceless EGL context with a
// 32-bit back buffer (no alpha unless asked) and a 24/8 depth-stencil of the
// picture's size. Inline so that only the programs that draw link the EGL
// backend.
#include <cstdint>
#include <string>

#include "Platform/Egl/EglBackend.h"
#include "Platform/OpenGL/GlDevice.h"

namespace TestSupport {

inline Platform::GlDevice* CreateGoldenDevice(uint32_t width, uint32_t height, std::string* error,
                                              D3DFORMAT format = D3DFMT_X8R8G8B8)
{
    D3DPRESENT_PARAMETERS p{};
    p.Windowed = TRUE;
    p.BackBufferWidth = width;
    p.BackBufferHeight = height;
    p.BackBufferFormat = format;
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = D3DFMT_D24S8;
    return Platform::CreateSurfacelessDevice(p, error);
}

} // namespace TestSupport
