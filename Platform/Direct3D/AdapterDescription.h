#pragma once
// What one display adapter offers: its name, desktop mode, display modes,
// device types with their capabilities, and the formats its devices accept.
// The headless backend scripts these; the SDL backend fills them from the
// displays it finds.
#include <string>
#include <utility>
#include <vector>

#include "Platform/Direct3D/D3D9Types.h"

namespace Platform {

struct DeviceTypeDescription {
    D3DDEVTYPE type = D3DDEVTYPE_HAL;
    D3DCAPS9 caps{};
};

struct AdapterDescription {
    std::string description;
    std::string driver;
    std::string deviceName;
    D3DDISPLAYMODE desktop{};
    std::vector<D3DDISPLAYMODE> modes;
    std::vector<DeviceTypeDescription> deviceTypes;
    std::vector<D3DFORMAT> depthStencilFormats;
    // Multisample types with their quality-level counts; NONE is always there.
    std::vector<std::pair<D3DMULTISAMPLE_TYPE, DWORD>> multiSample;

    const DeviceTypeDescription* FindDeviceType(D3DDEVTYPE type) const;
};

// Capabilities of a hardware device that can do everything the game asks.
D3DCAPS9 CapableHardwareCaps(UINT adapter);

// One adapter, a 1024 x 768 32-bit desktop at 60 Hz, the usual modes from
// 640 x 480 to 1280 x 1024 at 60 and 75 Hz in 32 and 16 bits, a capable HAL
// device and the usual depth-stencil formats.
AdapterDescription DefaultAdapter();

} // namespace Platform
