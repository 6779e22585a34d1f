#pragma once
// One device type of an adapter with its capabilities and combinations.
#include "App/DeviceCombo.h"
#include "App/ItemArray.h"
#include "Platform/Direct3D/D3D9Types.h"

struct DeviceInfo {
    UINT adapterOrdinal = 0;
    D3DDEVTYPE deviceType = D3DDEVTYPE_HAL;
    D3DCAPS9 caps{};
    ItemArray deviceCombos{true, 0}; // DeviceCombo*, owned

    ~DeviceInfo();
};
