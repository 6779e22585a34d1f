/*
 * Gives the Direct3D interfaces their shared base behaviour: a reference count that destroys the
 * object at zero, and a lookup that knows only the base interface. The free functions size pixel
 * and vertex formats, and pass the creation of Direct3D to the current platform backend once the
 * SDK version matches.
 */
#include "Platform/Direct3D/D3D9.h"

#include "Platform/Backend.h"
#include "Platform/Direct3D/VertexLayout.h"

IUnknown::~IUnknown() = default;

ULONG IUnknown::AddRef()
{
    return ++m_references;
}

ULONG IUnknown::Release()
{
    // The result of the decrement itself is kept: only one thread can see the 0, and after the
    // delete the member is gone.
    ULONG left = --m_references;
    if (left == 0)
        delete this;
    return left;
}

HRESULT IUnknown::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (!(iid == IID_IUnknown))
        return E_NOINTERFACE;
    // The caller gets a reference of its own and owes a Release for it; a refused iid leaves the
    // pointer null.
    AddRef();
    *object = this;
    return S_OK;
}

HRESULT IDirect3DSurface9::GetContainer(REFIID, void** container)
{
    if (!container)
        return E_POINTER;
    *container = nullptr;
    return E_NOINTERFACE;
}

IDirect3D9* Direct3DCreate9(UINT sdkVersion)
{
    if (sdkVersion != D3D_SDK_VERSION)
        return nullptr;
    return Platform::Current().CreateDirect3D(sdkVersion);
}

const char* Direct3DMissingText()
{
    return Platform::Current().MissingGraphicsText();
}

UINT D3DFormatBitsPerPixel(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A2B10G10R10:
    case D3DFMT_A8B8G8R8:
    case D3DFMT_X8B8G8R8:
    case D3DFMT_G16R16:
    case D3DFMT_A2R10G10B10:
    case D3DFMT_X8L8V8U8:
    case D3DFMT_Q8W8V8U8:
    case D3DFMT_V16U16:
    case D3DFMT_A2W10V10U10:
    case D3DFMT_D32:
    case D3DFMT_D24S8:
    case D3DFMT_D24X8:
    case D3DFMT_D24X4S4:
    case D3DFMT_D32F_LOCKABLE:
    case D3DFMT_D24FS8:
    case D3DFMT_G16R16F:
    case D3DFMT_R32F:
    case D3DFMT_INDEX32:
        return 32;
    case D3DFMT_R8G8B8:
        return 24;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_A8R3G3B2:
    case D3DFMT_X4R4G4B4:
    case D3DFMT_A8P8:
    case D3DFMT_A8L8:
    case D3DFMT_V8U8:
    case D3DFMT_L6V5U5:
    case D3DFMT_D16_LOCKABLE:
    case D3DFMT_D15S1:
    case D3DFMT_D16:
    case D3DFMT_L16:
    case D3DFMT_R16F:
    case D3DFMT_INDEX16:
    case D3DFMT_UYVY:
    case D3DFMT_YUY2:
    case D3DFMT_CxV8U8:
        return 16;
    case D3DFMT_R3G3B2:
    case D3DFMT_A8:
    case D3DFMT_P8:
    case D3DFMT_L8:
    case D3DFMT_A4L4:
        return 8;
    case D3DFMT_A16B16G16R16:
    case D3DFMT_Q16W16V16U16:
    case D3DFMT_A16B16G16R16F:
    case D3DFMT_G32R32F:
        return 64;
    case D3DFMT_A32B32G32R32F:
        return 128;
    // D3DFMT_DXT1 to D3DFMT_DXT5 end here: they are stored as 4 x 4 blocks, so a caller has to
    // size them by block.
    default:
        return 0;
    }
}

UINT D3DFvfVertexSize(DWORD fvf)
{
    Platform::VertexLayout layout;
    // The layout's size counts only when FromFvf accepts the format.
    return Platform::VertexLayout::FromFvf(fvf, &layout) ? layout.size : 0;
}
