#include "Platform/Sdl/SdlDevice.h"

#include <SDL2/SDL.h>
#include <algorithm>

#include "Platform/OpenGL/GlApi.h"
#include "Platform/Sdl/SdlBackend.h"
#include "Platform/Sdl/SdlPresenter.h"

namespace Platform {

namespace {

// The presenter is made before the device (the device needs its context);
// the pointer is kept for the window-side calls.
SdlPresenter* g_making = nullptr;

std::unique_ptr<GlPresenter> MakePresenter(SdlBackend& backend, HWND focusWindow,
                                           const D3DPRESENT_PARAMETERS& parameters)
{
    HWND hwnd = parameters.hDeviceWindow ? parameters.hDeviceWindow : focusWindow;
    auto presenter = std::make_unique<SdlPresenter>(backend.WindowOf(hwnd));
    g_making = presenter.get();
    return presenter;
}

} // namespace

// The device's GL context made current for one call; a shared device takes
// its lock and lets the context go again after the outermost call.
class SdlDevice::ContextScope {
public:
    explicit ContextScope(SdlDevice& device)
        : m_device(device)
        , m_hold(device.m_glLock)
    {
        ++m_device.m_scopeDepth;
        m_ok = m_device.m_presenter->MakeCurrent();
    }
    ~ContextScope()
    {
        if (--m_device.m_scopeDepth == 0 && m_device.m_shared)
            m_device.m_presenter->Release();
    }
    bool Ok() const { return m_ok; }

private:
    SdlDevice& m_device;
    std::lock_guard<std::recursive_mutex> m_hold;
    bool m_ok = false;
};

SdlDevice::SdlDevice(SdlBackend& backend, UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviourFlags,
                     const D3DPRESENT_PARAMETERS& parameters, const D3DCAPS9& caps)
    : GlDevice(MakePresenter(backend, focusWindow, parameters), adapter, type, focusWindow, behaviourFlags, parameters,
               caps)
    , m_backend(backend)
    , m_presenter(g_making)
{
    g_making = nullptr;
    m_shared = (behaviourFlags & D3DCREATE_MULTITHREADED) != 0;
    m_hwnd = parameters.hDeviceWindow ? parameters.hDeviceWindow : focusWindow;
    m_window = m_presenter->Window();
    if (!m_presenter->Context()) {
        if (m_window)
            backend.NoteNoGlContext();
        return;
    }
    if (!ApplyPresentation(Parameters()))
        m_window = nullptr;
    if (m_shared)
        m_presenter->Release();
}

SdlDevice::~SdlDevice()
{
    if (m_cursor) {
        m_backend.SetDeviceCursor(nullptr, false);
        SDL_FreeCursor(m_cursor);
    }
    m_backend.SetFullscreenPicture(m_hwnd, 0, 0);
    if (m_window && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN))
        SDL_SetWindowFullscreen(m_window, 0);
    m_presenter->MakeCurrent();
}

bool SdlDevice::Minimised() const
{
    return m_window && (SDL_GetWindowFlags(m_window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN));
}

bool SdlDevice::ApplyPresentation(const D3DPRESENT_PARAMETERS& p)
{
    if (!m_window)
        return false;
    if (!p.Windowed) {
        // The display keeps its own mode and the window covers it: the back
        // buffer's picture is scaled to it, its aspect kept (a mode switch
        // that the display cannot make left a small picture in a corner).
        int display = SDL_GetWindowDisplayIndex(m_window);
        m_backend.ExpectSize(m_hwnd, int(p.BackBufferWidth), int(p.BackBufferHeight));
        // The picture's size first: the window's own sizes below are not the
        // game's.
        m_backend.SetFullscreenPicture(m_hwnd, int(p.BackBufferWidth), int(p.BackBufferHeight));
        // Without a window manager nobody else puts the window over the
        // display, so it is placed there and made as large as the display
        // first (made as large as the picture, a smaller picture stayed in
        // the display's corner).
        SDL_Rect bounds{};
        const bool wasWindow = !(SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN);
        if (wasWindow && SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) == 0) {
            SDL_SetWindowPosition(m_window, bounds.x, bounds.y);
            SDL_SetWindowSize(m_window, bounds.w, bounds.h);
        }
        if (SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
            m_backend.SetFullscreenPicture(m_hwnd, 0, 0);
            return false;
        }
        // In full screen this sets only the size a window comes back to: the
        // picture's, as before.
        if (wasWindow)
            SDL_SetWindowSize(m_window, int(p.BackBufferWidth), int(p.BackBufferHeight));
    } else {
        m_backend.SetFullscreenPicture(m_hwnd, 0, 0);
        if (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN)
            SDL_SetWindowFullscreen(m_window, 0);
    }
    return true;
}

HRESULT SdlDevice::DoTestCooperativeLevel()
{
    if (!m_lost)
        return D3D_OK;
    return Minimised() ? D3DERR_DEVICELOST : D3DERR_DEVICENOTRESET;
}

HRESULT SdlDevice::DoReset(const D3DPRESENT_PARAMETERS& parameters)
{
    if (!m_window)
        return D3DERR_INVALIDCALL;
    if (m_lost && Minimised())
        return D3DERR_DEVICELOST;
    ContextScope scope(*this);
    if (!ApplyPresentation(parameters))
        return D3DERR_NOTAVAILABLE;
    HRESULT hr = GlDevice::DoReset(parameters);
    if (SUCCEEDED(hr))
        m_lost = false;
    return hr;
}

HRESULT SdlDevice::DoPresent()
{
    ContextScope scope(*this);
    if (!scope.Ok())
        return D3DERR_INVALIDCALL;
    if (!Parameters().Windowed && Minimised())
        m_lost = true;
    if (m_lost)
        return D3DERR_DEVICELOST;
    return GlDevice::DoPresent();
}

void SdlDevice::DoClear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil)
{
    ContextScope scope(*this);
    GlDevice::DoClear(count, rects, flags, colour, z, stencil);
}

void SdlDevice::DoDrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* vertices, UINT stride)
{
    ContextScope scope(*this);
    GlDevice::DoDrawPrimitiveUP(type, count, vertices, stride);
}

void SdlDevice::DoDrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT base, UINT minIndex, UINT vertices, UINT start,
                                       UINT count)
{
    ContextScope scope(*this);
    GlDevice::DoDrawIndexedPrimitive(type, base, minIndex, vertices, start, count);
}

bool SdlDevice::DoStretchRect(MemorySurface* source, const RECT& sourceRect, MemorySurface* dest,
                              const RECT& destRect, DWORD filter)
{
    ContextScope scope(*this);
    return GlDevice::DoStretchRect(source, sourceRect, dest, destRect, filter);
}

void SdlDevice::DoGammaRamp(const D3DGAMMARAMP& ramp)
{
    // Not every display can; the ramp stays recorded either way.
    if (m_window)
        SDL_SetWindowGammaRamp(m_window, ramp.red, ramp.green, ramp.blue);
}

void SdlDevice::DoCursorChanged()
{
    const MemorySurface* image = CursorImage();
    if (image && image != m_cursorSource) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<MemorySurface*>(image)->Pixels().data(), int(image->Width()), int(image->Height()), 32,
            int(image->Pitch()), SDL_PIXELFORMAT_ARGB8888);
        if (surface) {
            SDL_Cursor* cursor = SDL_CreateColorCursor(surface, CursorHotSpot().x, CursorHotSpot().y);
            SDL_FreeSurface(surface);
            if (cursor) {
                m_backend.SetDeviceCursor(nullptr, false);
                if (m_cursor)
                    SDL_FreeCursor(m_cursor);
                m_cursor = cursor;
            }
        }
        m_cursorSource = image;
    }
    if (m_cursor)
        m_backend.SetDeviceCursor(m_cursor, CursorVisible());
}

bool SdlDevice::ReadPixel(int x, int y, bool front, DWORD* argb)
{
    ContextScope scope(*this);
    if (!argb || !scope.Ok())
        return false;
    if (!front) {
        std::vector<uint32_t> pixels = ReadBackBuffer();
        UINT w = Parameters().BackBufferWidth, h = Parameters().BackBufferHeight;
        if (pixels.empty() || x < 0 || y < 0 || UINT(x) >= w || UINT(y) >= h)
            return false;
        *argb = pixels[size_t(y) * w + size_t(x)];
        return true;
    }
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    glFinish();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_FRONT);
    GLubyte bgra[4] = {};
    glReadPixels(x, h - 1 - y, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, bgra);
    glReadBuffer(GL_BACK);
    *argb = DWORD(bgra[0]) | (DWORD(bgra[1]) << 8) | (DWORD(bgra[2]) << 16) | (DWORD(bgra[3]) << 24);
    return glGetError() == GL_NO_ERROR;
}

} // namespace Platform
