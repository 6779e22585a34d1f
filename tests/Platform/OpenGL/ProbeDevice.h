#pragma once
// The 64 x 64 GL device the probe and effect tests draw on: unlit, no
// culling, no depth test, inside a scene; closed with CloseProbeDevice.
#include <string>

#include "Platform/Egl/EglBackend.h"
#include "Platform/OpenGL/GlDevice.h"

inline Platform::GlDevice* OpenProbeDevice(std::string* error)
{
    D3DPRESENT_PARAMETERS p{};
    p.Windowed = TRUE;
    p.BackBufferWidth = 64;
    p.BackBufferHeight = 64;
    p.BackBufferFormat = D3DFMT_A8R8G8B8;
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = D3DFMT_D24S8;
    p.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    Platform::GlDevice* device = Platform::CreateSurfacelessDevice(p, error);
    if (!device)
        return nullptr;
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->BeginScene();
    return device;
}

inline void CloseProbeDevice(Platform::GlDevice* device)
{
    if (device) {
        device->EndScene();
        device->Release();
    }
}
