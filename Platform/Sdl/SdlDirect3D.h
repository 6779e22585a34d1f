#pragma once
// Direct3D over SDL's displays: each display is an adapter whose modes are
// SDL's display modes, with one hardware device type that draws with OpenGL.
#include "Platform/Direct3D/AdapterDirect3D.h"

namespace Platform {

class SdlBackend;

class SdlDirect3D : public AdapterDirect3D {
public:
    explicit SdlDirect3D(SdlBackend& backend);

protected:
    IDirect3DDevice9* NewDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviourFlags,
                                const D3DPRESENT_PARAMETERS& parameters, const D3DCAPS9& caps) override;
    D3DDISPLAYMODE CurrentMode(UINT adapter) override;

private:
    SdlBackend& m_backend;
};

// The display adapters SDL finds (empty without a display).
std::vector<AdapterDescription> SdlAdapters();

} // namespace Platform
