#pragma once
// Direct3D over SDL's displays: each display is an adapter whose modes are
// SDL's display modes and the 4:3 picture sizes that fit on its desktop,
// with one hardware device type that draws with OpenGL.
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

// A full screen keeps the display's own mode and scales the picture to it
// (SdlDevice), so any picture no larger than the desktop is a mode: the 4:3
// sizes a game is made for are added, at the desktop's rate and format,
// where the display does not list them (a display of one wide mode would
// otherwise give the game a wide picture, which stretches its 4:3 layout).
void AddPictureSizes(AdapterDescription& adapter);

} // namespace Platform
