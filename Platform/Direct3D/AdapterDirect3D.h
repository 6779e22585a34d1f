#pragma once
// The Direct3D object over a list of adapter descriptions: enumeration and
// format checks answer from the descriptions, devices come from the backend.
#include <string>
#include <vector>

#include "Platform/Direct3D/AdapterDescription.h"
#include "Platform/Direct3D/D3D9.h"

namespace Platform {

class AdapterDirect3D : public IDirect3D9 {
public:
    explicit AdapterDirect3D(std::vector<AdapterDescription> adapters);

    UINT GetAdapterCount() override;
    HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier) override;
    UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) override;
    HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* displayMode) override;
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* displayMode) override;
    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat,
                            BOOL windowed) override;
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override;
    HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat, BOOL windowed,
                                       D3DMULTISAMPLE_TYPE multiSample, DWORD* qualityLevels) override;
    HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                   D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) override;
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override;
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviourFlags,
                         D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) override;
    HMONITOR GetAdapterMonitor(UINT adapter) override;

    const std::vector<AdapterDescription>& Adapters() const { return m_adapters; }

protected:
    virtual HRESULT Scripted(const char* call);
    virtual void Record(const std::string& line);
    // Makes the backend's device; null when it cannot (CreateDevice then fails).
    virtual IDirect3DDevice9* NewDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviourFlags,
                                        const D3DPRESENT_PARAMETERS& parameters, const D3DCAPS9& caps) = 0;
    // The current mode of an adapter (a real backend may read it live).
    virtual D3DDISPLAYMODE CurrentMode(UINT adapter);
    std::vector<AdapterDescription> m_adapters;
};

} // namespace Platform
