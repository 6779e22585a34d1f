#include "Platform/Direct3D/AdapterDirect3D.h"

#include <cstdio>
#include <cstring>

#include "Platform/Direct3D/ShadowDevice.h"

namespace Platform {

namespace {

bool IsBackBufferOf(D3DFORMAT adapterFormat, D3DFORMAT backBuffer)
{
    if (adapterFormat == backBuffer)
        return true;
    return (adapterFormat == D3DFMT_X8R8G8B8 && backBuffer == D3DFMT_A8R8G8B8) ||
           (adapterFormat == D3DFMT_X1R5G5B5 && backBuffer == D3DFMT_A1R5G5B5);
}

void CopyText(char* out, size_t capacity, const std::string& text)
{
    std::snprintf(out, capacity, "%s", text.c_str());
}

} // namespace

AdapterDirect3D::AdapterDirect3D(std::vector<AdapterDescription> adapters)
    : m_adapters(std::move(adapters))
{
}

HRESULT AdapterDirect3D::Scripted(const char*)
{
    return D3D_OK;
}

void AdapterDirect3D::Record(const std::string&) {}

D3DDISPLAYMODE AdapterDirect3D::CurrentMode(UINT adapter)
{
    return m_adapters[adapter].desktop;
}

UINT AdapterDirect3D::GetAdapterCount()
{
    return UINT(m_adapters.size());
}

HMONITOR AdapterDirect3D::GetAdapterMonitor(UINT adapter)
{
    // One monitor per adapter, numbered from 1.
    return adapter < m_adapters.size() ? reinterpret_cast<HMONITOR>(uintptr_t(adapter) + 1) : nullptr;
}

HRESULT AdapterDirect3D::GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* identifier)
{
    if (adapter >= m_adapters.size() || !identifier)
        return D3DERR_INVALIDCALL;
    HRESULT hr = Scripted("GetAdapterIdentifier");
    if (FAILED(hr))
        return hr;
    std::memset(identifier, 0, sizeof *identifier);
    const AdapterDescription& a = m_adapters[adapter];
    CopyText(identifier->Description, sizeof identifier->Description, a.description);
    CopyText(identifier->Driver, sizeof identifier->Driver, a.driver);
    CopyText(identifier->DeviceName, sizeof identifier->DeviceName, a.deviceName);
    return D3D_OK;
}

UINT AdapterDirect3D::GetAdapterModeCount(UINT adapter, D3DFORMAT format)
{
    if (adapter >= m_adapters.size())
        return 0;
    UINT n = 0;
    for (const D3DDISPLAYMODE& m : m_adapters[adapter].modes)
        if (m.Format == format)
            ++n;
    return n;
}

HRESULT AdapterDirect3D::EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* displayMode)
{
    if (adapter >= m_adapters.size() || !displayMode)
        return D3DERR_INVALIDCALL;
    UINT n = 0;
    for (const D3DDISPLAYMODE& m : m_adapters[adapter].modes) {
        if (m.Format != format)
            continue;
        if (n++ == mode) {
            *displayMode = m;
            return D3D_OK;
        }
    }
    return D3DERR_INVALIDCALL;
}

HRESULT AdapterDirect3D::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* displayMode)
{
    if (adapter >= m_adapters.size() || !displayMode)
        return D3DERR_INVALIDCALL;
    HRESULT hr = Scripted("GetAdapterDisplayMode");
    if (FAILED(hr))
        return hr;
    *displayMode = CurrentMode(adapter);
    return D3D_OK;
}

HRESULT AdapterDirect3D::CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                         D3DFORMAT backBufferFormat, BOOL windowed)
{
    if (adapter >= m_adapters.size())
        return D3DERR_INVALIDCALL;
    const AdapterDescription& a = m_adapters[adapter];
    if (!a.FindDeviceType(type))
        return D3DERR_NOTAVAILABLE;
    bool hasModes = GetAdapterModeCount(adapter, adapterFormat) > 0;
    if (windowed ? adapterFormat != a.desktop.Format : !hasModes)
        return D3DERR_NOTAVAILABLE;
    if (!IsBackBufferOf(adapterFormat, backBufferFormat))
        return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

HRESULT AdapterDirect3D::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT, DWORD usage, D3DRESOURCETYPE,
                                           D3DFORMAT checkFormat)
{
    if (adapter >= m_adapters.size())
        return D3DERR_INVALIDCALL;
    const AdapterDescription& a = m_adapters[adapter];
    if (!a.FindDeviceType(type))
        return D3DERR_NOTAVAILABLE;
    if (usage & D3DUSAGE_DEPTHSTENCIL) {
        for (D3DFORMAT f : a.depthStencilFormats)
            if (f == checkFormat)
                return D3D_OK;
        return D3DERR_NOTAVAILABLE;
    }
    return D3DFormatBitsPerPixel(checkFormat) != 0 || checkFormat == D3DFMT_DXT1 || checkFormat == D3DFMT_DXT3 ||
                   checkFormat == D3DFMT_DXT5
               ? D3D_OK
               : D3DERR_NOTAVAILABLE;
}

HRESULT AdapterDirect3D::CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT, BOOL,
                                                    D3DMULTISAMPLE_TYPE multiSample, DWORD* qualityLevels)
{
    if (adapter >= m_adapters.size())
        return D3DERR_INVALIDCALL;
    const AdapterDescription& a = m_adapters[adapter];
    if (!a.FindDeviceType(type))
        return D3DERR_NOTAVAILABLE;
    if (multiSample == D3DMULTISAMPLE_NONE) {
        if (qualityLevels)
            *qualityLevels = 1;
        return D3D_OK;
    }
    for (const auto& m : a.multiSample) {
        if (m.first == multiSample) {
            if (qualityLevels)
                *qualityLevels = m.second;
            return D3D_OK;
        }
    }
    return D3DERR_NOTAVAILABLE;
}

HRESULT AdapterDirect3D::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT, D3DFORMAT,
                                                D3DFORMAT depthStencilFormat)
{
    if (adapter >= m_adapters.size())
        return D3DERR_INVALIDCALL;
    const AdapterDescription& a = m_adapters[adapter];
    if (!a.FindDeviceType(type))
        return D3DERR_NOTAVAILABLE;
    for (D3DFORMAT f : a.depthStencilFormats)
        if (f == depthStencilFormat)
            return D3D_OK;
    return D3DERR_NOTAVAILABLE;
}

HRESULT AdapterDirect3D::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps)
{
    if (adapter >= m_adapters.size() || !caps)
        return D3DERR_INVALIDCALL;
    const DeviceTypeDescription* d = m_adapters[adapter].FindDeviceType(type);
    if (!d)
        return D3DERR_NOTAVAILABLE;
    *caps = d->caps;
    caps->DeviceType = type;
    caps->AdapterOrdinal = adapter;
    return D3D_OK;
}

HRESULT AdapterDirect3D::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviourFlags,
                                      D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device)
{
    if (!device)
        return D3DERR_INVALIDCALL;
    *device = nullptr;
    HRESULT hr = Scripted("CreateDevice");
    if (parameters)
        Record(RecordLine("D3D.CreateDevice(%u, %u, flags %x, %ux%u, format %u, windowed %d, depth %u, "
                          "interval %x) = %08x",
                          adapter, unsigned(type), behaviourFlags, parameters->BackBufferWidth,
                          parameters->BackBufferHeight, unsigned(parameters->BackBufferFormat), parameters->Windowed,
                          unsigned(parameters->AutoDepthStencilFormat), parameters->PresentationInterval,
                          unsigned(hr)));
    if (FAILED(hr))
        return hr;
    D3DCAPS9 caps{};
    if (!parameters || FAILED(GetDeviceCaps(adapter, type, &caps)))
        return D3DERR_INVALIDCALL;
    if (parameters->Windowed) {
        if (FAILED(CheckDeviceType(adapter, type, m_adapters[adapter].desktop.Format, parameters->BackBufferFormat,
                                   TRUE)))
            return D3DERR_NOTAVAILABLE;
    }
    IDirect3DDevice9* made = NewDevice(adapter, type, focusWindow, behaviourFlags, *parameters, caps);
    if (!made)
        return D3DERR_NOTAVAILABLE;
    *device = made;
    return D3D_OK;
}

} // namespace Platform
