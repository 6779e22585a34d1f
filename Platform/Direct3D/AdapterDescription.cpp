#include "Platform/Direct3D/AdapterDescription.h"

namespace Platform {

const DeviceTypeDescription* AdapterDescription::FindDeviceType(D3DDEVTYPE type) const
{
    for (const DeviceTypeDescription& d : deviceTypes)
        if (d.type == type)
            return &d;
    return nullptr;
}

D3DCAPS9 CapableHardwareCaps(UINT adapter)
{
    D3DCAPS9 caps{};
    caps.DeviceType = D3DDEVTYPE_HAL;
    caps.AdapterOrdinal = adapter;
    caps.Caps2 = D3DCAPS2_FULLSCREENGAMMA | D3DCAPS2_CANCALIBRATEGAMMA;
    caps.PresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE;
    caps.CursorCaps = 1;
    caps.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_PUREDEVICE;
    caps.TextureFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MINFANISOTROPIC |
                             D3DPTFILTERCAPS_MIPFPOINT | D3DPTFILTERCAPS_MIPFLINEAR | D3DPTFILTERCAPS_MAGFPOINT |
                             D3DPTFILTERCAPS_MAGFLINEAR | D3DPTFILTERCAPS_MAGFANISOTROPIC;
    caps.MaxSimultaneousTextures = 8;
    caps.VertexShaderVersion = D3DVS_VERSION(2, 0);
    caps.PixelShaderVersion = D3DPS_VERSION(2, 0);
    return caps;
}

AdapterDescription DefaultAdapter()
{
    AdapterDescription a;
    a.description = "Kavan Virtual Display Adapter";
    a.driver = "kavan-virtual";
    a.deviceName = "\\\\.\\DISPLAY1";
    a.desktop = D3DDISPLAYMODE{1024, 768, 60, D3DFMT_X8R8G8B8};
    const UINT sizes[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}};
    for (D3DFORMAT format : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5})
        for (const auto& s : sizes)
            for (UINT rate : {60u, 75u})
                a.modes.push_back(D3DDISPLAYMODE{s[0], s[1], rate, format});
    a.deviceTypes.push_back(DeviceTypeDescription{D3DDEVTYPE_HAL, CapableHardwareCaps(0)});
    a.depthStencilFormats = {D3DFMT_D16, D3DFMT_D24X8, D3DFMT_D24S8, D3DFMT_D32};
    a.multiSample = {{D3DMULTISAMPLE_NONE, 1}};
    return a;
}

} // namespace Platform
