#pragma once
// The DirectInput 8 interfaces the game calls: the input object that
// enumerates devices by the game's action semantics, the action-mapped
// devices with their buffered records, and the device-configuration screen
// (the one in-process class the program creates with CoCreateInstance).
// Both backends serve them through Platform/Input/InputSystem.h.
#include "Platform/Direct3D/D3D9.h"
#include "Platform/Input/DInput8Types.h"

class IDirectInputDevice8A : public IUnknown {
public:
    virtual HRESULT SetProperty(const GUID& property, const DIPROPHEADER* header) = 0;
    virtual HRESULT Acquire() = 0;
    virtual HRESULT Unacquire() = 0;
    // Up to *count records of `recordSize` bytes each; *count becomes the number read.
    virtual HRESULT GetDeviceData(DWORD recordSize, DIDEVICEOBJECTDATA* records, DWORD* count, DWORD flags) = 0;
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
    virtual HRESULT Poll() = 0;
    virtual HRESULT BuildActionMap(DIACTIONFORMATA* format, const char* userName, DWORD flags) = 0;
    virtual HRESULT SetActionMap(DIACTIONFORMATA* format, const char* userName, DWORD flags) = 0;
};

class IDirectInput8A : public IUnknown {
public:
    virtual HRESULT EnumDevicesBySemantics(const char* userName, DIACTIONFORMATA* format,
                                           LPDIENUMDEVICESBYSEMANTICSCBA callback, void* ref, DWORD flags) = 0;
};

// The device-configuration screen.
class IDirectInputActionFramework : public IUnknown {
public:
    virtual HRESULT ConfigureDevices(LPDICONFIGUREDEVICESCALLBACK callback, DICONFIGUREDEVICESPARAMSA* parameters,
                                     DWORD flags, void* ref) = 0;
};

// Interface and class ids (the configuration screen's are the ones
// DirectInput publishes; the input object's is this layer's own).
inline constexpr GUID IID_IDirectInput8A{0x4B41564E, 0x4449, 0x4E38, {0x80, 0x00, 0x49, 0x4E, 0x50, 0x55, 0x54, 0x38}};
inline constexpr GUID CLSID_CDirectInputActionFramework{
    0x9F34AF20, 0x6095, 0x11D3, {0x8F, 0xB2, 0x00, 0xC0, 0x4F, 0x8E, 0xC6, 0x27}};
inline constexpr GUID IID_IDirectInputActionFramework{
    0xF4279160, 0x608F, 0x11D3, {0x8F, 0xB2, 0x00, 0xC0, 0x4F, 0x8E, 0xC6, 0x27}};

// Fails (and sets *out to null) when the platform has no input.
HRESULT DirectInput8Create(HINSTANCE instance, DWORD version, const GUID& iid, void** out, IUnknown* outer);

// Only the configuration screen's class exists.
HRESULT CoCreateInstance(const GUID& clsid, IUnknown* outer, DWORD context, const GUID& iid, void** out);
// CoCreateInstance's answer for every class but the video's (Platform/Video/CoCreateInstance.cpp).
HRESULT CreateDirectInputClass(const GUID& clsid, IUnknown* outer, const GUID& iid, void** out);
