/*
 * Describes SDL's displays as Direct3D adapters and creates the device that draws on them. The
 * constructor runs SdlAdapters and hands the result to the base class, so the mode lists date from
 * that moment, while CurrentMode asks SDL afresh. Modes pass through ModeOf and FormatOf on the
 * way, and a D3DFMT_UNKNOWN from there marks an SDL mode that the enumeration leaves out.
 */
#include "Platform/Sdl/SdlDirect3D.h"

#include <SDL2/SDL.h>
#include <algorithm>

#include "Platform/Sdl/SdlBackend.h"
#include "Platform/Sdl/SdlDevice.h"

namespace Platform {

namespace {

D3DFORMAT FormatOf(Uint32 sdlFormat)
{
    switch (sdlFormat) {
    case SDL_PIXELFORMAT_RGB888:
    case SDL_PIXELFORMAT_ARGB8888:
    case SDL_PIXELFORMAT_RGB24:
        return D3DFMT_X8R8G8B8;
    case SDL_PIXELFORMAT_RGB565:
        return D3DFMT_R5G6B5;
    case SDL_PIXELFORMAT_RGB555:
        return D3DFMT_X1R5G5B5;
    case SDL_PIXELFORMAT_ARGB2101010:
        return D3DFMT_A2R10G10B10;
    // A 16-bit layout without a case of its own, such as ARGB4444, falls below the 24 bits and
    // gives D3DFMT_UNKNOWN.
    default:
        // Deeper or unusual desktops still draw in 32-bit colour.
        return SDL_BITSPERPIXEL(sdlFormat) >= 24 ? D3DFMT_X8R8G8B8 : D3DFMT_UNKNOWN;
    }
}

D3DDISPLAYMODE ModeOf(const SDL_DisplayMode& m)
{
    return D3DDISPLAYMODE{UINT(m.w), UINT(m.h), UINT(m.refresh_rate), FormatOf(m.format)};
}

} // namespace

std::vector<AdapterDescription> SdlAdapters()
{
    std::vector<AdapterDescription> adapters;
    // An SDL error gives a negative count, so the loop does not run and the list stays empty.
    int displays = SDL_GetNumVideoDisplays();
    for (int d = 0; d < displays; ++d) {
        AdapterDescription a;
        const char* name = SDL_GetDisplayName(d);
        a.description = name ? name : "Display";
        a.driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "sdl";
        a.deviceName = "\\\\.\\DISPLAY" + std::to_string(d + 1);
        SDL_DisplayMode desktop{};
        if (SDL_GetDesktopDisplayMode(d, &desktop) != 0)
            continue;
        a.desktop = ModeOf(desktop);
        int count = SDL_GetNumDisplayModes(d);
        for (int m = 0; m < count; ++m) {
            SDL_DisplayMode mode{};
            if (SDL_GetDisplayMode(d, m, &mode) == 0 && FormatOf(mode.format) != D3DFMT_UNKNOWN) {
                D3DDISPLAYMODE dm = ModeOf(mode);
                // FormatOf folds several SDL layouts into one format, so an RGB888 and an ARGB8888
                // mode of the same size and rate would otherwise be listed twice.
                bool known = std::any_of(a.modes.begin(), a.modes.end(), [&](const D3DDISPLAYMODE& o) {
                    return o.Width == dm.Width && o.Height == dm.Height && o.RefreshRate == dm.RefreshRate &&
                           o.Format == dm.Format;
                });
                if (!known)
                    a.modes.push_back(dm);
            }
        }
        // Must come before AddPictureSizes: once that has added sizes the list is no longer empty,
        // and the desktop mode itself would be missing.
        if (a.modes.empty())
            a.modes.push_back(a.desktop);
        AddPictureSizes(a);
        D3DCAPS9 caps = CapableHardwareCaps(UINT(d));
        a.deviceTypes.push_back(DeviceTypeDescription{D3DDEVTYPE_HAL, caps});
        a.depthStencilFormats = {D3DFMT_D16, D3DFMT_D24X8, D3DFMT_D24S8};
        a.multiSample = {{D3DMULTISAMPLE_NONE, 1}};
        adapters.push_back(a);
    }
    return adapters;
}

void AddPictureSizes(AdapterDescription& adapter)
{
    static constexpr UINT kSizes[][2] = {{640, 480},   {800, 600},   {1024, 768}, {1152, 864},
                                         {1280, 960}, {1400, 1050}, {1600, 1200}};
    const D3DDISPLAYMODE& desktop = adapter.desktop;
    if (desktop.Format == D3DFMT_UNKNOWN)
        return;
    // On a 1920x1080 desktop every size up to 1400x1050 fits, and 1600x1200 is left out because
    // 1200 exceeds 1080.
    for (const auto& size : kSizes) {
        if (size[0] > desktop.Width || size[1] > desktop.Height)
            continue;
        // The refresh rate is not compared: a listed 1024x768 at 75 Hz keeps a second entry at the
        // desktop's 60 Hz from being added.
        const bool listed = std::any_of(adapter.modes.begin(), adapter.modes.end(), [&](const D3DDISPLAYMODE& m) {
            return m.Width == size[0] && m.Height == size[1] && m.Format == desktop.Format;
        });
        if (!listed)
            adapter.modes.push_back(D3DDISPLAYMODE{size[0], size[1], desktop.RefreshRate, desktop.Format});
    }
}

SdlDirect3D::SdlDirect3D(SdlBackend& backend)
    : AdapterDirect3D(SdlAdapters())
    , m_backend(backend)
{
}

D3DDISPLAYMODE SdlDirect3D::CurrentMode(UINT adapter)
{
    SDL_DisplayMode mode{};
    // When SDL cannot tell the mode, or its format has no Direct3D match, the desktop mode found
    // at enumeration stands in.
    if (SDL_GetCurrentDisplayMode(int(adapter), &mode) == 0 && FormatOf(mode.format) != D3DFMT_UNKNOWN)
        return ModeOf(mode);
    return m_adapters[adapter].desktop;
}

IDirect3DDevice9* SdlDirect3D::NewDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviourFlags,
                                         const D3DPRESENT_PARAMETERS& parameters, const D3DCAPS9& caps)
{
    auto* device = new SdlDevice(m_backend, adapter, type, focusWindow, behaviourFlags, parameters, caps);
    // A constructor cannot return a failure, so Valid reports it. The device is reference counted,
    // hence Release and not delete, and the caller gets null.
    if (!device->Valid()) {
        device->Release();
        return nullptr;
    }
    return device;
}

} // namespace Platform
