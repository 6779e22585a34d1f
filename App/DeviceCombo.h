#pragma once
// One combination of adapter format, back-buffer format and windowed or full
// screen that a device type supports, with what goes with it.
#include "App/ItemArray.h"
#include "Platform/Direct3D/D3D9Types.h"

// Vertex-processing types. Of a fixed type, so that a value outside the
// four is still a value (it asks for no behaviour flags).
enum VertexProcessingType : int {
    SOFTWARE_VP = 0,
    MIXED_VP = 1,
    HARDWARE_VP = 2,
    PURE_HARDWARE_VP = 3,
};

// A depth-stencil format that cannot be used with a multisample type.
struct DepthStencilMultiSampleConflict {
    D3DFORMAT depthStencilFormat;
    D3DMULTISAMPLE_TYPE multiSampleType;
};

struct DeviceCombo {
    UINT adapterOrdinal = 0;
    D3DDEVTYPE deviceType = D3DDEVTYPE_HAL;
    D3DFORMAT adapterFormat = D3DFMT_UNKNOWN;
    D3DFORMAT backBufferFormat = D3DFMT_UNKNOWN;
    bool windowed = false;
    ItemArray depthStencilFormats{false, sizeof(D3DFORMAT)};
    ItemArray multiSampleTypes{false, sizeof(D3DMULTISAMPLE_TYPE)};
    ItemArray multiSampleQualities{false, sizeof(DWORD)};
    ItemArray conflicts{false, sizeof(DepthStencilMultiSampleConflict)};
    ItemArray vertexProcessingTypes{false, sizeof(VertexProcessingType)};
    ItemArray presentIntervals{false, sizeof(UINT)};
};
