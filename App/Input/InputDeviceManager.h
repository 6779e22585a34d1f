#pragma once
// The DirectInput object and the devices it found for the game's action
// format: each device with the state the device-added callback gives it.
#include <vector>

#include "App/Input/InputDeviceState.h"
#include "Engine/Core/Text/String.h"
#include "Platform/Input/DInput8.h"

struct InputDeviceEntry {
    IDirectInputDevice8A* device = nullptr;
    InputDeviceState* state = nullptr; // null until the callback makes one (owned)
    bool controller = false;           // a joystick or game controller
};

// Called for every device as it is added, before its action map is set.
using InputDeviceAddedCallback = HRESULT (*)(const DIDEVICEINSTANCEA* instance, InputDeviceEntry& entry,
                                             void* user);

class InputDeviceManager {
public:
    InputDeviceManager();
    // Unacquires and releases every device (and frees any state left) and
    // the DirectInput object.
    ~InputDeviceManager();
    InputDeviceManager(const InputDeviceManager&) = delete;
    InputDeviceManager& operator=(const InputDeviceManager&) = delete;

    HRESULT Create(HWND window, const char* userName, const DIACTIONFORMATA& format, InputDeviceAddedCallback callback,
                   void* user);
    HRESULT AddDevice(const DIDEVICEINSTANCEA* instance, IDirectInputDevice8A* device);
    HRESULT GetDevices(InputDeviceEntry** devices, DWORD* count);
    // Copies the format; then enumerates the devices anew, or builds and sets
    // the action map of the devices there are.
    HRESULT SetActionFormat(const DIACTIONFORMATA& format, bool reEnumerate);
    // The configuration screen for the manager's user and format; with
    // DICD_EDIT the devices are enumerated again afterwards, so that a new
    // mapping (or bindings file) takes effect.
    HRESULT ConfigureDevices(HWND window, IUnknown* target, LPDICONFIGUREDEVICESCALLBACK callback, DWORD flags,
                             void* user);

    const DIACTIONFORMATA& Format() const { return m_format; }
    size_t Capacity() const { return m_devices.capacity(); }

private:
    static BOOL EnumDevice(const DIDEVICEINSTANCEA* instance, IDirectInputDevice8A* device, DWORD flags,
                           DWORD remaining, void* ref);
    void ReleaseDevices();

    HWND m_window = nullptr;
    String m_userName;
    InputDeviceAddedCallback m_callback = nullptr;
    void* m_user = nullptr;
    IDirectInput8A* m_input = nullptr;
    DIACTIONFORMATA m_format{};
    std::vector<InputDeviceEntry> m_devices;
};
