#pragma once
// The OpenGL device of the SDL backend. Clears, the viewport, presenting,
// windowed and full-screen switching, the gamma ramp and the device cursor
// are real; the other states are kept (ShadowDevice) for the drawing code.
// A full-screen window that is minimised loses the device until it is back
// and reset, as a full-screen Direct3D device does.
#include "Platform/Direct3D/ShadowDevice.h"

struct SDL_Window;
struct SDL_Cursor;

namespace Platform {

class SdlBackend;

class SdlDevice : public ShadowDevice {
public:
    SdlDevice(SdlBackend& backend, UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviourFlags,
              const D3DPRESENT_PARAMETERS& parameters, const D3DCAPS9& caps);
    ~SdlDevice() override;

    bool Valid() const { return m_context != nullptr; }
    SDL_Window* Window() const { return m_window; }
    bool ZeroToOneDepth() const { return m_zeroToOneDepth; }
    // One pixel as ARGB, from the buffer last presented (front) or the one
    // being drawn; false when it cannot be read.
    bool ReadPixel(int x, int y, bool front, DWORD* argb);

protected:
    HRESULT DoTestCooperativeLevel() override;
    HRESULT DoReset(const D3DPRESENT_PARAMETERS& parameters) override;
    HRESULT DoPresent() override;
    void DoClear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil) override;
    void DoViewport(const D3DVIEWPORT9& viewport) override;
    void DoGammaRamp(const D3DGAMMARAMP& ramp) override;
    void DoCursorChanged() override;

private:
    bool MakeCurrent();
    bool ApplyPresentation(const D3DPRESENT_PARAMETERS& parameters);
    bool Minimised() const;

    SdlBackend& m_backend;
    HWND m_hwnd = nullptr;
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    bool m_zeroToOneDepth = false;
    bool m_lost = false;
    int m_height = 0;
    SDL_Cursor* m_cursor = nullptr;
    const void* m_cursorSource = nullptr;
};

} // namespace Platform
