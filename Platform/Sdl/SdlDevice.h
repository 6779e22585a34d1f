#pragma once
// The GL device in an SDL window: the window, its context, presenting,
// windowed and full-screen switching, the gamma ramp and the device cursor.
// Drawing is GlDevice's. A full-screen window that is minimised loses the
// device until it is back and reset, as a full-screen Direct3D device does.
// A multithreaded device may be called from another thread (the video's
// streaming thread): its calls are serialised and its GL context is current
// on no thread between them.
#include <mutex>

#include "Platform/OpenGL/GlDevice.h"

struct SDL_Window;
struct SDL_Cursor;

namespace Platform {

class SdlBackend;
class SdlPresenter;

class SdlDevice : public GlDevice {
public:
    SdlDevice(SdlBackend& backend, UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviourFlags,
              const D3DPRESENT_PARAMETERS& parameters, const D3DCAPS9& caps);
    ~SdlDevice() override;

    SDL_Window* Window() const { return m_window; }
    bool ZeroToOneDepth() const { return true; }
    // One pixel as ARGB, from the frame last presented (front, as the window
    // shows it) or from the back buffer being drawn; false when it cannot be read.
    bool ReadPixel(int x, int y, bool front, DWORD* argb);

protected:
    HRESULT DoTestCooperativeLevel() override;
    HRESULT DoReset(const D3DPRESENT_PARAMETERS& parameters) override;
    HRESULT DoPresent() override;
    void DoClear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil) override;
    void DoDrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* vertices, UINT stride) override;
    void DoDrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT base, UINT minIndex, UINT vertices, UINT start,
                                UINT count) override;
    bool DoStretchRect(MemorySurface* source, const RECT& sourceRect, MemorySurface* dest, const RECT& destRect,
                       DWORD filter) override;
    void DoGammaRamp(const D3DGAMMARAMP& ramp) override;
    void DoCursorChanged() override;

private:
    class ContextScope;
    bool ApplyPresentation(const D3DPRESENT_PARAMETERS& parameters);
    bool Minimised() const;

    SdlBackend& m_backend;
    SdlPresenter* m_presenter; // owned by GlDevice
    HWND m_hwnd = nullptr;
    SDL_Window* m_window = nullptr;
    bool m_lost = false;
    SDL_Cursor* m_cursor = nullptr;
    const void* m_cursorSource = nullptr;
    bool m_shared = false;
    std::recursive_mutex m_glLock;
    int m_scopeDepth = 0;
};

} // namespace Platform
