#pragma once
// The four device hooks, in slot order. Each returns an HRESULT-style code;
// the defaults accept.
#include "Platform/Win32/Win32Types.h"

class DeviceObjectCallbacks {
public:
    virtual ~DeviceObjectCallbacks() = default;
    // The device exists: create device-dependent objects.
    virtual HRESULT OnDeviceCreated() { return S_OK; }
    // The device was created or reset: restore objects in default-pool memory.
    virtual HRESULT OnDeviceReset() { return S_OK; }
    // Before a reset: release default-pool objects.
    virtual HRESULT OnDeviceLost() { return S_OK; }
    // Creation failed after OnDeviceCreated: release everything.
    virtual HRESULT OnDeviceDestroyed() { return S_OK; }
};
