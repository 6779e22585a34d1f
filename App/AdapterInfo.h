#pragma once
// One adapter: its identifier, its usable display modes and its device types.
#include "App/DeviceInfo.h"
#include "App/ItemArray.h"
#include "Platform/Direct3D/D3D9Types.h"

struct AdapterInfo {
    UINT adapterOrdinal = 0;
    D3DADAPTER_IDENTIFIER9 identifier{};
    ItemArray displayModes{false, sizeof(D3DDISPLAYMODE)};
    ItemArray deviceInfos{true, 0}; // DeviceInfo*, owned

    ~AdapterInfo();
};
