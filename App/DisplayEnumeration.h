#pragma once
// What every adapter can do, as a tree of adapters, device types and
// combinations, limited by the application's minimums and its caps test.
#include "App/AdapterInfo.h"
#include "App/ItemArray.h"
#include "Platform/Direct3D/D3D9.h"

using ConfirmDeviceCallback = bool (*)(D3DCAPS9* caps, VertexProcessingType type, D3DFORMAT adapterFormat,
                                       D3DFORMAT backBufferFormat);

class DisplayEnumeration {
public:
    DisplayEnumeration();
    ~DisplayEnumeration();
    DisplayEnumeration(const DisplayEnumeration&) = delete;
    DisplayEnumeration& operator=(const DisplayEnumeration&) = delete;

    void SetDirect3D(IDirect3D9* direct3D) { m_direct3D = direct3D; }
    // 0, E_FAIL without Direct3D, E_OUTOFMEMORY, or a Direct3D error.
    HRESULT Enumerate();
    // Deletes the whole tree and the allowed-format list.
    void Clear();

    UINT AdapterCount() const { return m_adapters ? m_adapters->Count() : 0; }
    AdapterInfo* Adapter(UINT index) const { return m_adapters ? m_adapters->GetPointer<AdapterInfo>(index) : nullptr; }

    static UINT ColorChannelBits(D3DFORMAT format);
    static UINT AlphaChannelBits(D3DFORMAT format);
    static UINT DepthBits(D3DFORMAT format);
    static UINT StencilBits(D3DFORMAT format);

    IDirect3D9* m_direct3D = nullptr;
    ItemArray* m_adapters = nullptr; // AdapterInfo*, owned
    ConfirmDeviceCallback m_confirmDevice = nullptr;
    UINT m_minFullscreenWidth = 640;
    UINT m_minFullscreenHeight = 480;
    UINT m_minColorChannelBits = 5;
    UINT m_minAlphaChannelBits = 0;
    UINT m_minDepthBits = 15;
    UINT m_minStencilBits = 0;
    bool m_usesDepthBuffer = false;
    bool m_usesMixedVP = false;
    bool m_requiresWindowed = false;
    bool m_requiresFullscreen = false;
    ItemArray* m_allowedAdapterFormats = nullptr; // D3DFORMAT values

private:
    HRESULT EnumerateDevices(AdapterInfo* adapter, ItemArray* adapterFormats);
    HRESULT EnumerateDeviceCombos(DeviceInfo* device, ItemArray* adapterFormats);
    void BuildDepthStencilFormats(DeviceCombo* combo);
    void BuildMultiSampleTypes(DeviceCombo* combo);
    void BuildConflicts(DeviceCombo* combo);
    void BuildVertexProcessingTypes(DeviceInfo* device, DeviceCombo* combo);
    void BuildPresentIntervals(DeviceInfo* device, DeviceCombo* combo);
};
