#pragma once
// What a backend gives the input layer: the devices attached now, whether a
// window is in the foreground, the player's bindings, and the events of its
// devices, which it hands to every live device object of that device. The
// DirectInput-shaped objects (Platform/Input/DInput8.h) are built on it.
#include <string>
#include <vector>

#include "Platform/Input/DInput8.h"
#include "Platform/Input/InputBindings.h"
#include "Platform/Input/InputControls.h"

namespace Platform {

class ActionMappedDevice;

struct InputDeviceDescription {
    InputDeviceKind kind = InputDeviceKind::Keyboard;
    GUID instance{};
    GUID product{};
    std::string name; // also the name its calls are recorded and scripted by
    int axes = 0;
    int buttons = 0;
    // A game controller of the standard layout (StandardPadControlOf).
    bool standardPad = false;
};

// This layer's device ids: a fixed first part, the kind and a number.
GUID InputDeviceGuid(InputDeviceKind kind, uint32_t number);

class InputSystem {
public:
    InputSystem();
    virtual ~InputSystem();
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // The devices attached now: the keyboard and the mouse first.
    virtual std::vector<InputDeviceDescription> AttachedDevices() = 0;
    // Foreground devices read only while their window is in the foreground.
    virtual bool IsForeground(HWND window) = 0;
    // The configuration screen; DI_NOEFFECT when nothing changed. This base
    // has none to show.
    virtual HRESULT ShowConfigurationScreen(LPDICONFIGUREDEVICESCALLBACK callback,
                                            DICONFIGUREDEVICESPARAMSA* parameters, DWORD flags, void* ref);
    // A scripted result for a call by name (headless), else DI_OK.
    virtual HRESULT Scripted(const std::string& call);
    // One line per call with its arguments (headless records them).
    virtual void Record(const std::string& line);
    // Whether those lines are wanted: none is made when not.
    virtual bool Recording() const { return false; }
    // Problems with the player's bindings (debugger output by default).
    virtual void Report(const std::string& text);
    // The time stamps of records.
    virtual DWORD Milliseconds();
    // A new device object (one reference) for an attached device.
    virtual ActionMappedDevice* NewDevice(const InputDeviceDescription& description);
    // Called by device objects: polled (backends deliver what they hold
    // back), acquired or unacquired.
    virtual void DevicePolled(ActionMappedDevice&) {}
    virtual void AcquisitionChanged(ActionMappedDevice&) {}

    // Reads the player's bindings again (at every enumeration) and reports
    // the lines that cannot be read.
    void RefreshBindings();
    const InputBindings& Bindings() const { return m_bindings; }

    // Device objects register themselves while they live.
    void Register(ActionMappedDevice* device);
    void Unregister(ActionMappedDevice* device);
    const std::vector<ActionMappedDevice*>& LiveDevices() const { return m_live; }

    // What happened on a device, for every live object of it.
    void ButtonEvent(const GUID& device, int button, bool down);
    void RelativeAxisEvent(const GUID& device, int axis, LONG counts);
    void AbsoluteAxisEvent(const GUID& device, int axis, float position);
    void Unplugged(const GUID& device);
    // The window left the foreground: its foreground devices lose their input.
    void Deactivated(HWND window);

    DWORD NextSequence() { return ++m_sequence; }

protected:
    // Fills the bindings from wherever the backend keeps them.
    virtual void LoadBindings(InputBindings& bindings) = 0;

private:
    std::vector<ActionMappedDevice*> m_live;
    InputBindings m_bindings;
    DWORD m_sequence = 0;
};

} // namespace Platform
