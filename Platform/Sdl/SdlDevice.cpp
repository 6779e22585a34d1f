#include "Platform/Sdl/SdlDevice.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>
#include <algorithm>
#include <cstring>

#include "Platform/Sdl/SdlBackend.h"

namespace Platform {

namespace {

constexpr GLenum kLowerLeft = 0x8CA1;
constexpr GLenum kZeroToOne = 0x935F;
using ClipControlFunction = void (*)(GLenum, GLenum);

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
        m_ok = m_device.MakeCurrent();
    }
    ~ContextScope()
    {
        if (--m_device.m_scopeDepth == 0 && m_device.m_shared && m_device.m_context)
            SDL_GL_MakeCurrent(m_device.m_window, nullptr);
    }
    bool Ok() const { return m_ok; }

private:
    SdlDevice& m_device;
    std::lock_guard<std::recursive_mutex> m_hold;
    bool m_ok = false;
};

SdlDevice::SdlDevice(SdlBackend& backend, UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviourFlags,
                     const D3DPRESENT_PARAMETERS& parameters, const D3DCAPS9& caps)
    : ShadowDevice(adapter, type, focusWindow, behaviourFlags, parameters, caps)
    , m_backend(backend)
{
    m_shared = (behaviourFlags & D3DCREATE_MULTITHREADED) != 0;
    m_hwnd = parameters.hDeviceWindow ? parameters.hDeviceWindow : focusWindow;
    m_window = m_backend.WindowOf(m_hwnd);
    if (!m_window)
        return;
    m_context = SDL_GL_CreateContext(m_window);
    if (!m_context)
        return;
    MakeCurrent();
    // Direct3D's depth runs from 0 to 1; OpenGL's from -1 to 1 unless told.
    if (SDL_GL_ExtensionSupported("GL_ARB_clip_control")) {
        if (auto clipControl = reinterpret_cast<ClipControlFunction>(SDL_GL_GetProcAddress("glClipControl"))) {
            clipControl(kLowerLeft, kZeroToOne);
            m_zeroToOneDepth = true;
        }
    }
    if (!ApplyPresentation(Parameters())) {
        SDL_GL_DeleteContext(m_context);
        m_context = nullptr;
    }
    if (m_context && m_shared)
        SDL_GL_MakeCurrent(m_window, nullptr);
}

SdlDevice::~SdlDevice()
{
    if (m_cursor) {
        m_backend.SetDeviceCursor(nullptr, false);
        SDL_FreeCursor(m_cursor);
    }
    if (m_context && m_texture) {
        ContextScope scope(*this);
        if (scope.Ok())
            glDeleteTextures(1, &m_texture);
    }
    if (m_context) {
        if (m_window && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN))
            SDL_SetWindowFullscreen(m_window, 0);
        SDL_GL_DeleteContext(m_context);
    }
}

bool SdlDevice::MakeCurrent()
{
    if (!m_context)
        return false;
    if (SDL_GL_GetCurrentContext() != m_context)
        return SDL_GL_MakeCurrent(m_window, m_context) == 0;
    return true;
}

bool SdlDevice::Minimised() const
{
    return m_window && (SDL_GetWindowFlags(m_window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN));
}

bool SdlDevice::ApplyPresentation(const D3DPRESENT_PARAMETERS& p)
{
    if (!p.Windowed) {
        int display = SDL_GetWindowDisplayIndex(m_window);
        SDL_DisplayMode want{SDL_PIXELFORMAT_RGB888, int(p.BackBufferWidth), int(p.BackBufferHeight),
                             int(p.FullScreen_RefreshRateInHz), nullptr};
        SDL_DisplayMode closest{};
        if (SDL_GetClosestDisplayMode(display < 0 ? 0 : display, &want, &closest))
            SDL_SetWindowDisplayMode(m_window, &closest);
        m_backend.ExpectSize(m_hwnd, int(p.BackBufferWidth), int(p.BackBufferHeight));
        // Without a window manager nobody else puts the window over the
        // display, so it is placed there first.
        SDL_Rect bounds{};
        if (!(SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN) &&
            SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) == 0) {
            SDL_SetWindowPosition(m_window, bounds.x, bounds.y);
            SDL_SetWindowSize(m_window, int(p.BackBufferWidth), int(p.BackBufferHeight));
        }
        if (SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN) != 0)
            return false;
    } else if (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN) {
        SDL_SetWindowFullscreen(m_window, 0);
    }
    MakeCurrent();
    SDL_GL_SetSwapInterval(p.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
    m_height = int(p.BackBufferHeight);
    glViewport(0, 0, GLsizei(p.BackBufferWidth), GLsizei(p.BackBufferHeight));
    glDepthRange(0.0, 1.0);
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
    if (!m_context)
        return D3DERR_INVALIDCALL;
    if (m_lost && Minimised())
        return D3DERR_DEVICELOST;
    ContextScope scope(*this);
    if (!ApplyPresentation(parameters))
        return D3DERR_NOTAVAILABLE;
    m_lost = false;
    return D3D_OK;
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
    SDL_GL_SwapWindow(m_window);
    return D3D_OK;
}

void SdlDevice::DoClear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil)
{
    ContextScope scope(*this);
    if (!scope.Ok())
        return;
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET) {
        glClearColor(((colour >> 16) & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f, (colour & 0xFF) / 255.0f,
                     ((colour >> 24) & 0xFF) / 255.0f);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_ZBUFFER) {
        glClearDepth(z);
        glDepthMask(GL_TRUE);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_STENCIL) {
        glClearStencil(GLint(stencil));
        glStencilMask(0xFFFFFFFFu);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    if (!mask)
        return;
    // A clear never leaves the viewport; the origin is the top left.
    D3DVIEWPORT9 vp{};
    GetViewport(&vp);
    D3DRECT whole{LONG(vp.X), LONG(vp.Y), LONG(vp.X + vp.Width), LONG(vp.Y + vp.Height)};
    glEnable(GL_SCISSOR_TEST);
    for (DWORD i = 0; i < std::max<DWORD>(count, 1); ++i) {
        D3DRECT r = count ? rects[i] : whole;
        LONG x1 = std::max(r.x1, whole.x1), y1 = std::max(r.y1, whole.y1);
        LONG x2 = std::min(r.x2, whole.x2), y2 = std::min(r.y2, whole.y2);
        if (x2 <= x1 || y2 <= y1)
            continue;
        glScissor(x1, m_height - y2, x2 - x1, y2 - y1);
        glClear(mask);
    }
    glDisable(GL_SCISSOR_TEST);
}

void SdlDevice::DoViewport(const D3DVIEWPORT9& vp)
{
    ContextScope scope(*this);
    if (!scope.Ok())
        return;
    glViewport(GLint(vp.X), GLint(m_height - int(vp.Y + vp.Height)), GLsizei(vp.Width), GLsizei(vp.Height));
    glDepthRange(vp.MinZ, vp.MaxZ);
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
    glFinish();
    glReadBuffer(front ? GL_FRONT : GL_BACK);
    GLubyte bgra[4] = {};
    glReadPixels(x, m_height - 1 - y, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, bgra);
    *argb = DWORD(bgra[0]) | (DWORD(bgra[1]) << 8) | (DWORD(bgra[2]) << 16) | (DWORD(bgra[3]) << 24);
    return glGetError() == GL_NO_ERROR;
}

bool SdlDevice::UploadTexture(IDirect3DTexture9* texture)
{
    IDirect3DSurface9* level = nullptr;
    if (!texture || FAILED(texture->GetSurfaceLevel(0, &level)))
        return false;
    auto* memory = dynamic_cast<MemorySurface*>(level);
    bool ok = memory && !memory->Pixels().empty() &&
              (memory->Format() == D3DFMT_A8R8G8B8 || memory->Format() == D3DFMT_X8R8G8B8);
    if (ok) {
        if (!m_texture)
            glGenTextures(1, &m_texture);
        glBindTexture(GL_TEXTURE_2D, m_texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(memory->Pitch() / 4));
        // Without alpha the texture is opaque whatever its fourth bytes hold.
        GLint inside = memory->Format() == D3DFMT_X8R8G8B8 ? GL_RGB8 : GL_RGBA8;
        glTexImage2D(GL_TEXTURE_2D, 0, inside, GLsizei(memory->Width()), GLsizei(memory->Height()), 0, GL_BGRA,
                     GL_UNSIGNED_BYTE, memory->Pixels().data());
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        DWORD mag = D3DTEXF_POINT, min = D3DTEXF_POINT;
        GetSamplerState(0, D3DSAMP_MAGFILTER, &mag);
        GetSamplerState(0, D3DSAMP_MINFILTER, &min);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag == D3DTEXF_POINT ? GL_NEAREST : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min == D3DTEXF_POINT ? GL_NEAREST : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    level->Release();
    return ok;
}

void SdlDevice::DoDrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride)
{
    ContextScope scope(*this);
    if (!scope.Ok())
        return;
    DWORD fvf = FVF();
    bool coloured = (fvf & D3DFVF_DIFFUSE) != 0, textured = (fvf & D3DFVF_TEX1) != 0;
    DWORD colourOp = D3DTOP_DISABLE, blend = 0;
    GetTextureStageState(0, D3DTSS_COLOROP, &colourOp);
    GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
    auto* texture = dynamic_cast<IDirect3DTexture9*>(Texture(0));
    bool useTexture = textured && colourOp != D3DTOP_DISABLE && UploadTexture(texture);

    // Screen positions: the viewport's rectangle, top left first. These 2D
    // triangles are drawn without the depth buffer.
    D3DVIEWPORT9 vp{};
    GetViewport(&vp);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(double(vp.X), double(vp.X + vp.Width), double(vp.Y + vp.Height), double(vp.Y), -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (blend) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    if (useTexture) {
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
    UINT count = type == D3DPT_TRIANGLESTRIP ? primitiveCount + 2 : primitiveCount * 3;
    const auto* bytes = static_cast<const uint8_t*>(vertices);
    glBegin(type == D3DPT_TRIANGLESTRIP ? GL_TRIANGLE_STRIP : GL_TRIANGLES);
    for (UINT i = 0; i < count; ++i) {
        const uint8_t* v = bytes + size_t(i) * stride;
        float position[4];
        std::memcpy(position, v, sizeof position);
        size_t at = sizeof position;
        D3DCOLOR colour = 0xFFFFFFFFu;
        if (coloured) {
            std::memcpy(&colour, v + at, 4);
            at += 4;
        }
        glColor4ub(GLubyte(colour >> 16), GLubyte(colour >> 8), GLubyte(colour), GLubyte(colour >> 24));
        if (textured) {
            float uv[2];
            std::memcpy(uv, v + at, sizeof uv);
            glTexCoord2f(uv[0], uv[1]);
        }
        glVertex2f(position[0], position[1]);
    }
    glEnd();
    if (useTexture)
        glDisable(GL_TEXTURE_2D);
    glDepthMask(GL_TRUE);
}

} // namespace Platform
