/*
 * Receives decoded frames, copies or converts each into a surface from an outside allocator, and
 * passes it to that same object's presenter interface. BeginStream sets size and format,
 * DeliverFrame runs once a frame, and EndStream undoes both; each gets its references through
 * TakeAllocator, which yields nothing outside renderless mode. The mutex guards mode, allocator,
 * user id and device while they are swapped or picked up. Calls that may come back into this
 * object, such as InitializeDevice into AllocateSurfaceHelper, are made with the mutex free,
 * because it is not recursive.
 */
#include "Platform/Video/VideoMixingRenderer9.h"

#include <algorithm>
#include <cstring>

namespace Platform {

namespace {

// How many surfaces Initialize asks for; the allocator may answer with another number, which
// m_buffers then holds.
constexpr DWORD kBuffers = 2;

int Clamp(int v)
{
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

// Rows of B, G, R, X bytes into a locked surface of a 32-bit or packed YUV format.
void Fill(const uint8_t* pixels, int pitch, UINT width, UINT height, D3DFORMAT format, const D3DLOCKED_RECT& out)
{
    // The casts to ptrdiff_t keep the row offset signed and wide: with y unsigned, a negative
    // pitch would otherwise turn into a huge positive offset.
    for (UINT y = 0; y < height; ++y) {
        const uint8_t* in = pixels + ptrdiff_t(y) * pitch;
        auto* row = static_cast<uint8_t*>(out.pBits) + ptrdiff_t(y) * out.Pitch;
        if (format == D3DFMT_X8R8G8B8 || format == D3DFMT_A8R8G8B8) {
            for (UINT x = 0; x < width; ++x) {
                // The fourth source byte is undefined filler, so it is replaced by 0xFF; otherwise
                // an A8R8G8B8 surface would take it as transparency.
                std::memcpy(row + x * 4, in + x * 4, 3);
                row[x * 4 + 3] = 0xFF;
            }
            continue;
        }
        bool yuy2 = format == D3DFMT_YUY2;
        // Two neighbouring pixels share one u and one v, so the loop takes whole pairs: with a
        // width of 5 it converts columns 0 to 3.
        for (UINT x = 0; x + 1 < width; x += 2) {
            int luma[2], u = 0, v = 0;
            for (UINT k = 0; k < 2; ++k) {
                const uint8_t* p = in + (x + k) * 4;
                int b = p[0], g = p[1], r = p[2];
                // Integer conversion to video range, where 128 rounds before the shift. White
                // (255, 255, 255) gives (56100 + 128) >> 8 = 219, plus 16 = 235; black gives 16.
                // For any grey the u and v weights sum to zero, so both stay at 128.
                luma[k] = Clamp(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
                u += ((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128;
                v += ((112 * r - 94 * g - 18 * b + 128) >> 8) + 128;
            }
            uint8_t* pair = row + (x / 2) * 4;
            // u and v hold the sum of two pixels, so halving them gives the pair's average.
            uint8_t cu = uint8_t(Clamp(u / 2)), cv = uint8_t(Clamp(v / 2));
            // The two packed formats hold the same four values and differ only in order: Y U Y V
            // here, U Y V Y below.
            if (yuy2) {
                pair[0] = uint8_t(luma[0]), pair[1] = cu, pair[2] = uint8_t(luma[1]), pair[3] = cv;
            } else {
                pair[0] = cu, pair[1] = uint8_t(luma[0]), pair[2] = cv, pair[3] = uint8_t(luma[1]);
            }
        }
    }
}

// The formats Fill can write. DeliverFrame asks this first, since Fill treats whatever is not
// 32-bit or YUY2 as UYVY.
bool Fillable(D3DFORMAT format)
{
    return format == D3DFMT_X8R8G8B8 || format == D3DFMT_A8R8G8B8 || format == D3DFMT_YUY2 || format == D3DFMT_UYVY;
}

} // namespace

VideoMixingRenderer9::VideoMixingRenderer9() = default;

VideoMixingRenderer9::~VideoMixingRenderer9()
{
    if (m_allocator)
        m_allocator->Release();
    if (m_device)
        m_device->Release();
}

ULONG VideoMixingRenderer9::AddRef()
{
    return ++m_references;
}

ULONG VideoMixingRenderer9::Release()
{
    // The result of the decrement is kept in a local: after the delete the member is gone, and
    // another thread may change the count at any time.
    ULONG left = --m_references;
    if (left == 0)
        delete this;
    return left;
}

HRESULT VideoMixingRenderer9::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // IUnknown is reachable through three bases; answering with the IBaseFilter one each time
    // gives the object a single identity, as COM requires when pointers are compared.
    if (iid == IID_IUnknown || iid == IID_IBaseFilter)
        *object = static_cast<IBaseFilter*>(this);
    else if (iid == IID_IVMRFilterConfig9)
        *object = static_cast<IVMRFilterConfig9*>(this);
    else if (iid == IID_IVMRSurfaceAllocatorNotify9)
        *object = static_cast<IVMRSurfaceAllocatorNotify9*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

HRESULT VideoMixingRenderer9::Stop()
{
    return S_OK;
}

HRESULT VideoMixingRenderer9::SetRenderingMode(DWORD mode)
{
    if (mode != VMR9Mode_Windowed && mode != VMR9Mode_Windowless && mode != VMR9Mode_Renderless)
        return E_INVALIDARG;
    std::lock_guard<std::mutex> hold(m_lock);
    m_mode = mode;
    return S_OK;
}

HRESULT VideoMixingRenderer9::AdviseSurfaceAllocator(DWORD_PTR userId, IVMRSurfaceAllocator9* allocator)
{
    IVMRSurfaceAllocator9* old = nullptr;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // The new allocator is referenced before the old one is released, so advising the same
        // object again cannot destroy it in between. A null allocator just clears the old one.
        if (allocator)
            allocator->AddRef();
        old = m_allocator;
        m_allocator = allocator;
        m_userId = userId;
    }
    // Released outside the lock: the last reference may run the allocator's destructor.
    if (old)
        old->Release();
    return S_OK;
}

HRESULT VideoMixingRenderer9::SetD3DDevice(IDirect3DDevice9* device, HMONITOR monitor)
{
    if (!device)
        return E_POINTER;
    device->AddRef();
    IDirect3DDevice9* old = nullptr;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        old = m_device;
        m_device = device;
        m_monitor = monitor;
    }
    if (old)
        old->Release();
    return S_OK;
}

HRESULT VideoMixingRenderer9::AllocateSurfaceHelper(VMR9AllocationInfo* info, DWORD* buffers,
                                                    IDirect3DSurface9** surfaces)
{
    if (!info || !buffers || !surfaces || *buffers == 0)
        return E_POINTER;
    IDirect3DDevice9* device = nullptr;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        device = m_device;
        // An own reference keeps the device alive through the loop below, even if SetD3DDevice
        // replaces it meanwhile.
        if (device)
            device->AddRef();
    }
    if (!device)
        return E_FAIL;
    bool texture = (info->dwFlags & VMR9AllocFlag_TextureSurface) != 0;
    // Drivers cannot texture from packed YUV: the caller falls back to offscreen surfaces.
    bool yuv = info->Format == D3DFMT_YUY2 || info->Format == D3DFMT_UYVY;
    HRESULT hr = texture && yuv ? D3DERR_NOTAVAILABLE : S_OK;
    DWORD made = 0;
    // made grows only after a surface is stored, so on a failure it counts exactly the filled
    // slots: if the third creation fails, made is 2 and slots 0 and 1 are cleaned up.
    for (; SUCCEEDED(hr) && made < *buffers; ++made) {
        IDirect3DSurface9* surface = nullptr;
        if (texture) {
            IDirect3DTexture9* t = nullptr;
            DWORD usage = (info->dwFlags & VMR9AllocFlag_3DRenderTarget) ? D3DUSAGE_RENDERTARGET : 0;
            hr = device->CreateTexture(info->dwWidth, info->dwHeight, 1, usage, info->Format, info->Pool, &t,
                                       nullptr);
            if (SUCCEEDED(hr)) {
                hr = t->GetSurfaceLevel(0, &surface);
                t->Release(); // the level keeps its texture
            }
        } else {
            hr = device->CreateOffscreenPlainSurface(info->dwWidth, info->dwHeight, info->Format, info->Pool,
                                                     &surface, nullptr);
        }
        if (FAILED(hr))
            break;
        surfaces[made] = surface;
    }
    // All or nothing: the caller gets either every surface it asked for or none, with the slots
    // already filled set back to null.
    if (FAILED(hr)) {
        for (DWORD i = 0; i < made; ++i) {
            surfaces[i]->Release();
            surfaces[i] = nullptr;
        }
    }
    device->Release();
    return hr;
}

bool VideoMixingRenderer9::TakeAllocator(IVMRSurfaceAllocator9** allocator, IVMRImagePresenter9** presenter,
                                         DWORD_PTR* userId)
{
    std::lock_guard<std::mutex> hold(m_lock);
    *allocator = nullptr;
    *presenter = nullptr;
    if (m_mode != VMR9Mode_Renderless || !m_allocator)
        return false;
    void* p = nullptr;
    // The presenter must be the allocator object itself under another interface. The lock is held
    // during this call, so the allocator's QueryInterface must not call back into a method here
    // that takes it.
    if (FAILED(m_allocator->QueryInterface(IID_IVMRImagePresenter9, &p)) || !p)
        return false;
    *presenter = static_cast<IVMRImagePresenter9*>(p);
    m_allocator->AddRef();
    *allocator = m_allocator;
    *userId = m_userId;
    return true;
}

HRESULT VideoMixingRenderer9::Initialize(IVMRSurfaceAllocator9* allocator, DWORD_PTR userId)
{
    VMR9AllocationInfo info{};
    info.dwFlags = VMR9AllocFlag_OffscreenSurface;
    info.dwWidth = m_width;
    info.dwHeight = m_height;
    info.Format = m_format;
    info.Pool = D3DPOOL_DEFAULT;
    info.MinBuffers = kBuffers;
    info.szAspectRatio = SIZE{LONG(m_width), LONG(m_height)};
    info.szNativeSize = SIZE{LONG(m_width), LONG(m_height)};
    DWORD buffers = kBuffers;
    HRESULT hr = allocator->InitializeDevice(userId, &info, &buffers);
    // At least 1 after a success, so that the modulo in DeliverFrame never divides by zero; 0
    // marks that there are no surfaces.
    m_buffers = SUCCEEDED(hr) ? std::max<DWORD>(buffers, 1) : 0;
    return hr;
}

HRESULT VideoMixingRenderer9::BeginStream(UINT width, UINT height, D3DFORMAT format)
{
    // The old stream is ended while its state is still in place. It happens before the size check,
    // so even a rejected call leaves no stream running.
    EndStream();
    if (width == 0 || height == 0)
        return E_INVALIDARG;
    m_width = width;
    m_height = height;
    m_format = format;
    m_next = 0;
    m_buffers = 0;
    m_streaming = true;
    IVMRSurfaceAllocator9* allocator = nullptr;
    IVMRImagePresenter9* presenter = nullptr;
    DWORD_PTR userId = 0;
    // m_streaming stays true here: an allocator advised later is picked up by DeliverFrame, which
    // finds m_buffers at 0 and initialises it then.
    if (!TakeAllocator(&allocator, &presenter, &userId))
        return S_FALSE;
    HRESULT hr = Initialize(allocator, userId);
    presenter->StartPresenting(userId);
    m_presenting = true;
    presenter->Release();
    allocator->Release();
    return hr;
}

HRESULT VideoMixingRenderer9::DeliverFrame(const uint8_t* pixels, int pitch, REFERENCE_TIME start,
                                           REFERENCE_TIME end)
{
    if (!m_streaming || !pixels)
        return S_FALSE;
    IVMRSurfaceAllocator9* allocator = nullptr;
    IVMRImagePresenter9* presenter = nullptr;
    DWORD_PTR userId = 0;
    if (!TakeAllocator(&allocator, &presenter, &userId))
        return S_FALSE;
    // Reached when the allocator came only after BeginStream; presenting starts once per stream.
    if (!m_presenting) {
        presenter->StartPresenting(userId);
        m_presenting = true;
    }
    IDirect3DSurface9* surface = nullptr;
    HRESULT hr = E_FAIL;
    // Surfaces are used in turn: with two buffers the indices run 0, 1, 0, 1. Without buffers hr
    // keeps E_FAIL, which leads into the initialisation below.
    if (m_buffers)
        hr = allocator->GetSurface(userId, m_next % m_buffers, 0, &surface);
    if (FAILED(hr)) {
        // The surfaces went (a lost device): ask for new ones.
        if (SUCCEEDED(Initialize(allocator, userId)))
            hr = allocator->GetSurface(userId, m_next % m_buffers, 0, &surface);
    }
    if (SUCCEEDED(hr) && surface) {
        ++m_next;
        D3DSURFACE_DESC desc{};
        D3DLOCKED_RECT locked{};
        // A surface that cannot be described, filled or locked is still presented, only without
        // new pixels.
        if (SUCCEEDED(surface->GetDesc(&desc)) && Fillable(desc.Format) &&
            SUCCEEDED(surface->LockRect(&locked, nullptr, 0))) {
            // The smaller of frame and surface size is used, so neither the source rows nor the
            // locked memory is overrun when the allocator made another size.
            Fill(pixels, pitch, std::min(m_width, desc.Width), std::min(m_height, desc.Height), desc.Format, locked);
            surface->UnlockRect();
        }
        VMR9PresentationInfo info{};
        info.lpSurf = surface;
        info.rtStart = start;
        info.rtEnd = end;
        info.szAspectRatio = SIZE{LONG(m_width), LONG(m_height)};
        info.rcSrc = RECT{0, 0, LONG(m_width), LONG(m_height)};
        info.rcDst = info.rcSrc;
        hr = presenter->PresentImage(userId, &info);
        surface->Release();
    }
    presenter->Release();
    allocator->Release();
    return hr;
}

void VideoMixingRenderer9::EndStream()
{
    if (!m_streaming)
        return;
    m_streaming = false;
    IVMRSurfaceAllocator9* allocator = nullptr;
    IVMRImagePresenter9* presenter = nullptr;
    DWORD_PTR userId = 0;
    if (TakeAllocator(&allocator, &presenter, &userId)) {
        // Presenting stops before the device is terminated, so the presenter is no longer active
        // when its surfaces go.
        if (m_presenting)
            presenter->StopPresenting(userId);
        allocator->TerminateDevice(userId);
        presenter->Release();
        allocator->Release();
    }
    m_presenting = false;
    m_buffers = 0;
}

} // namespace Platform
