/*
 * Serves the video renderer's allocation and presentation calls on one shared device. UpdateDevice
 * must have stored a device and AdviseNotify the renderer's notify interface before
 * InitializeDevice can succeed; it then fills the surface table that GetSurface hands out from.
 * PresentImage takes a finished surface, gets a texture from it directly or through the private
 * copy, and draws and presents that. The surfaces, the private texture and the texture extents set
 * during allocation are the state these calls share.
 */
#include "App/Video/Allocator.h"

#include "App/AppFramework_DX9.h"
#include "Engine/Win32DX8/CheckDXResult.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"

namespace {

constexpr const char* kSource = "Allocator";

// Rounds up: 640 gives 1024, 512 stays 512 and 0 gives 1. The bound at 0x80000000 stops the shift
// from overflowing to 0 and looping for ever.
DWORD PowerOfTwo(DWORD value)
{
    DWORD p = 1;
    while (p < value && p < 0x80000000u)
        p <<= 1;
    return p;
}

} // namespace

Allocator::Allocator(AppFramework_DX9* application)
    : m_application(application)
    , m_direct3D(AppFramework_DX9::Direct3D())
{
}

// Takes no lock, as the last reference is gone. The application and the Direct3D object are
// borrowed, so they are not released here.
Allocator::~Allocator()
{
    ReleaseSurfacesLocked();
    if (m_notify)
        m_notify->Release();
    if (m_device)
        m_device->Release();
}

HRESULT Allocator::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // IUnknown is answered through the same base as the allocator interface, because COM compares
    // that pointer to tell whether two interfaces belong to one object.
    if (iid == IID_IVMRSurfaceAllocator9 || iid == IID_IUnknown)
        *object = static_cast<IVMRSurfaceAllocator9*>(this);
    else if (iid == IID_IVMRImagePresenter9)
        *object = static_cast<IVMRImagePresenter9*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG Allocator::AddRef()
{
    return ++m_references;
}

ULONG Allocator::Release()
{
    // The count is kept in a local because no member may be read after the delete.
    ULONG left = --m_references;
    if (left == 0)
        delete this;
    return left;
}

// Holds its own reference on the device. Surfaces already in the table stay as they are; dropping
// them is a separate call to ReleaseSurfaces.
void Allocator::UpdateDevice()
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    if (m_device)
        m_device->Release();
    m_device = m_application ? m_application->Device() : nullptr;
    if (m_device)
        m_device->AddRef();
}

void Allocator::ReleaseSurfaces()
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    ReleaseSurfacesLocked();
}

// The caller holds the lock, except in the destructor. Clearing the pointers and the table makes a
// second call harmless.
void Allocator::ReleaseSurfacesLocked()
{
    if (m_privateTexture)
        m_privateTexture->Release();
    m_privateTexture = nullptr;
    for (IDirect3DSurface9* s : m_surfaces) {
        if (s)
            s->Release();
    }
    m_surfaces.clear();
}

size_t Allocator::SurfaceCount()
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return m_surfaces.size();
}

bool Allocator::HasPrivateTexture()
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return m_privateTexture != nullptr;
}

HRESULT Allocator::InitializeDevice(DWORD_PTR, VMR9AllocationInfo* info, DWORD* buffers)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    if (!buffers || !info)
        return E_POINTER;
    if (!m_notify || !m_device)
        return E_FAIL;
    D3DCAPS9 caps{};
    m_device->GetDeviceCaps(&caps);
    if ((caps.TextureCaps & D3DPTEXTURECAPS_POW2) && info->dwWidth && info->dwHeight) {
        // A 640x480 video becomes 1024x512 with extents 0.625 and 0.9375, the part of the texture
        // that holds picture. PresentImage draws just that part.
        DWORD width = PowerOfTwo(info->dwWidth), height = PowerOfTwo(info->dwHeight);
        m_uExtent = float(info->dwWidth) / float(width);
        m_vExtent = float(info->dwHeight) / float(height);
        info->dwWidth = width;
        info->dwHeight = height;
    }
    info->dwFlags |= VMR9AllocFlag_TextureSurface;
    ReleaseSurfacesLocked();
    // The table needs its full length before the call, since the helper writes the surface
    // pointers straight into it.
    m_surfaces.assign(*buffers, nullptr);
    HRESULT hr = m_notify->AllocateSurfaceHelper(info, buffers, m_surfaces.data());
    // A failed request for a 3D render target is returned as it is; the offscreen fallback below
    // serves the other requests.
    if (SUCCEEDED(hr) || (info->dwFlags & VMR9AllocFlag_3DRenderTarget))
        return hr;
    // No textures of that kind: offscreen surfaces, copied into a texture of our own
    // when the format is one a texture cannot have.
    ReleaseSurfacesLocked();
    m_surfaces.assign(*buffers, nullptr);
    // Codes above 0x30303030, the characters "0000", are four-character codes such as YUY2. The
    // private texture takes the display's format instead, and its render target usage lets
    // StretchRect write to it.
    if (int32_t(info->Format) > 0x30303030) {
        D3DDISPLAYMODE mode{};
        hr = m_device->GetDisplayMode(0, &mode);
        if (FAILED(hr))
            return hr;
        hr = m_device->CreateTexture(info->dwWidth, info->dwHeight, 1, D3DUSAGE_RENDERTARGET, mode.Format,
                                     D3DPOOL_DEFAULT, &m_privateTexture, nullptr);
        if (FAILED(hr))
            return hr;
    }
    info->dwFlags &= ~DWORD(VMR9AllocFlag_TextureSurface);
    info->dwFlags |= VMR9AllocFlag_OffscreenSurface;
    return m_notify->AllocateSurfaceHelper(info, buffers, m_surfaces.data());
}

HRESULT Allocator::TerminateDevice(DWORD_PTR)
{
    ReleaseSurfaces();
    return S_OK;
}

HRESULT Allocator::GetSurface(DWORD_PTR, DWORD index, DWORD, IDirect3DSurface9** surface)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    if (!surface)
        return E_POINTER;
    if (m_surfaces.empty() || index >= m_surfaces.size())
        return E_FAIL;
    if (!m_surfaces[index])
        return E_POINTER;
    // The caller gets a reference of its own and must release it; the table keeps the one it had.
    m_surfaces[index]->AddRef();
    *surface = m_surfaces[index];
    return S_OK;
}

HRESULT Allocator::AdviseNotify(IVMRSurfaceAllocatorNotify9* notify)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    if (!notify)
        return E_FAIL;
    // The new interface is referenced before the old one is released, so advising the same one
    // twice cannot drop its last reference.
    notify->AddRef();
    if (m_notify)
        m_notify->Release();
    m_notify = notify;
    HMONITOR monitor = m_direct3D ? m_direct3D->GetAdapterMonitor(0) : nullptr;
    return m_notify->SetD3DDevice(m_device, monitor);
}

HRESULT Allocator::StartPresenting(DWORD_PTR)
{
    return S_OK;
}

HRESULT Allocator::StopPresenting(DWORD_PTR)
{
    return S_OK;
}

HRESULT Allocator::PresentImage(DWORD_PTR, VMR9PresentationInfo* info)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    if (!info || !info->lpSurf)
        return E_POINTER;
    if (!m_device)
        return E_FAIL;
    IDirect3DTexture9* texture = nullptr;
    HRESULT hr = S_OK;
    if (m_privateTexture) {
        IDirect3DSurface9* level = nullptr;
        hr = CheckDXResult(m_privateTexture->GetSurfaceLevel(0, &level), kSource, __LINE__);
        if (SUCCEEDED(hr)) {
            hr = CheckDXResult(m_device->StretchRect(info->lpSurf, nullptr, level, nullptr, D3DTEXF_NONE), kSource,
                               __LINE__);
            level->Release();
        }
        texture = m_privateTexture;
        // This extra reference matches the one GetContainer adds in the other branch, so the
        // single release at the end suits both.
        texture->AddRef();
    } else {
        hr = CheckDXResult(info->lpSurf->GetContainer(IID_IDirect3DTexture9, reinterpret_cast<void**>(&texture)),
                           kSource, __LINE__);
    }
    // A failed copy still leaves a texture here; it is not drawn, but it is released below.
    if (texture && SUCCEEDED(hr)) {
        // Over the whole screen, as the engine sees it.
        Win32DX8_Engine* engine = Win32DX8_Engine::Get();
        float width = engine ? float(engine->ScreenWidth()) : 0.0f;
        float height = engine ? float(engine->ScreenHeight()) : 0.0f;
        CheckDXResult(m_device->BeginScene(), kSource, __LINE__);
        CheckDXResult(m_device->SetTexture(0, texture), kSource, __LINE__);
        // Without an engine or its drawing object nothing is drawn, yet the scene is still closed
        // and presented.
        if (engine && engine->Drawing())
            engine->Drawing()->DrawTexturedRectangle(0.0f, 0.0f, 1.0f, width, height, 0.0f, 0.0f, m_uExtent,
                                                     m_vExtent, 0xFFFFFFFFu);
        CheckDXResult(m_device->EndScene(), kSource, __LINE__);
        hr = CheckDXResult(m_device->Present(nullptr, nullptr, nullptr, nullptr), kSource, __LINE__);
        // Default-pool resources must be gone before a lost device can be reset, so they are
        // dropped at once. The local reference keeps the texture valid until its release below.
        if (hr == D3DERR_DEVICELOST)
            ReleaseSurfacesLocked();
    }
    if (texture)
        texture->Release();
    return hr;
}
