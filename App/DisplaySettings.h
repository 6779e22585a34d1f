#pragma once
// The settings chosen for windowed or for full-screen use.
#include "App/AdapterInfo.h"
#include "App/DeviceCombo.h"
#include "App/DeviceInfo.h"

struct DisplaySettings {
    AdapterInfo* adapterInfo = nullptr;
    DeviceInfo* deviceInfo = nullptr;
    DeviceCombo* deviceCombo = nullptr;
    D3DDISPLAYMODE displayMode{};
    D3DFORMAT depthStencilFormat = D3DFMT_UNKNOWN;
    D3DMULTISAMPLE_TYPE multiSampleType = D3DMULTISAMPLE_NONE;
    DWORD multiSampleQuality = 0;
    VertexProcessingType vertexProcessingType = SOFTWARE_VP;
    UINT presentInterval = 0;
    // The windowed record also holds the window's client size.
    int windowWidth = 0;
    int windowHeight = 0;
};
