#pragma once
// The OpenGL device of the SDL backend. Clears, the viewport, presenting,
// windowed and full-screen switching, the gamma ramp and the device cursor
// are real; the other states are kept (ShadowDevice) for the drawing code.
// A full-screen window that is minimised loses the device until it is back
// and reset, as a full-screen Direct3D device does. Pre-transformed textured
// triangles are drawn (the video presenter's rectangle). A multithreaded
// device may be called from another thread (the video's streaming thread):
// its calls are serialised and its GL context is current on no thread
// between them.
#include <mutex>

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
    void DoDrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride) override;

private:
    class ContextScope;
    bool MakeCurrent();
    // Uploads level 0 of a 32-bit texture into the scratch GL texture; false for other textures.
    bool UploadTexture(IDirect3DTexture9* texture);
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
    bool m_shared = false;
    std::recursive_mutex m_glLock;
    int m_scopeDepth = 0;
    unsigned m_texture = 0;
};

} // namespace Platform
