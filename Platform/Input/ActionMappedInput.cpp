/*
 * Hands the game one new device object for each attached device, through its callback, until the
 * callback stops it. The player's bindings are read again first, so that maps built inside the
 * callback use them, and lines that no attached device would report are reported here. Each device
 * is then in the hands of whoever added a reference to it.
 */
#include "Platform/Input/ActionMappedInput.h"

#include "Platform/Input/InputControls.h"

#include <cstring>

#include "Platform/Direct3D/ShadowDevice.h"
#include "Platform/Input/ActionMappedDevice.h"

namespace Platform {

namespace {

DWORD DeviceType(const InputDeviceDescription& d)
{
    switch (d.kind) {
    case InputDeviceKind::Keyboard:
        return DI8DEVTYPE_KEYBOARD;
    case InputDeviceKind::Mouse:
        return DI8DEVTYPE_MOUSE;
    case InputDeviceKind::Joystick:
        return DI8DEVTYPE_JOYSTICK;
    }
    return 0;
}

void CopyName(char (&out)[MAX_PATH], const std::string& name)
{
    // Longer names are cut to MAX_PATH - 1 bytes, leaving room for the terminator that memcpy does
    // not add.
    size_t n = name.size() < MAX_PATH - 1 ? name.size() : MAX_PATH - 1;
    std::memcpy(out, name.data(), n);
    out[n] = '\0';
}

} // namespace

ActionMappedInput::ActionMappedInput(InputSystem& system)
    : m_system(system)
{
}

HRESULT ActionMappedInput::EnumDevicesBySemantics(const char* userName, DIACTIONFORMATA* format,
                                                  LPDIENUMDEVICESBYSEMANTICSCBA callback, void* ref, DWORD flags)
{
    std::string details = RecordLine("%s, %s, %u", userName ? userName : "null",
                                     format ? format->tszActionMap : "null", unsigned(flags));
    HRESULT result = m_system.Scripted("EnumDevicesBySemantics");
    if (SUCCEEDED(result) && (!IsValidActionFormat(format) || !callback))
        result = DIERR_INVALIDPARAM;
    // Recorded before the enumeration, so this line comes ahead of those for calls the callback
    // makes on the devices.
    if (m_system.Recording())
        m_system.Record(RecordLine("EnumDevicesBySemantics(%s) = %08x", details.c_str(), unsigned(result)));
    if (FAILED(result))
        return result;
    m_system.RefreshBindings();
    std::vector<InputDeviceDescription> devices = m_system.AttachedDevices();
    ReportUnknownActions(*format, devices);
    for (size_t i = 0; i < devices.size(); ++i) {
        DIDEVICEINSTANCEA instance{};
        instance.dwSize = sizeof instance;
        instance.guidInstance = devices[i].instance;
        instance.guidProduct = devices[i].product;
        instance.dwDevType = DeviceType(devices[i]);
        CopyName(instance.tszInstanceName, devices[i].name);
        CopyName(instance.tszProductName, devices[i].name);
        // The callback keeps the device by adding a reference.
        ActionMappedDevice* device = m_system.NewDevice(devices[i]);
        // The fourth argument counts the devices still to come: with three attached it is 2, 1,
        // then 0.
        BOOL next = callback(&instance, device, 0, DWORD(devices.size() - i - 1), ref);
        // Drops the reference held here, whether or not the callback asked to stop.
        device->Release();
        if (next == DIENUM_STOP)
            break;
    }
    return DI_OK;
}

void ActionMappedInput::ReportUnknownActions(const DIACTIONFORMATA& format,
                                             const std::vector<InputDeviceDescription>& devices)
{
    // A device that is attached reports its own lines as it is mapped; the
    // lines of kinds with no device would otherwise go unsaid.
    for (const InputBinding& b : m_system.Bindings().ForMap(format.tszActionMap)) {
        // Unbinding names no action that could be unknown.
        if (b.unbind)
            continue;
        bool attached = false;
        for (const InputDeviceDescription& d : devices)
            attached = attached || d.kind == b.kind;
        bool known = false;
        for (DWORD i = 0; i < format.dwNumActions && !known; ++i)
            known = format.rgoAction[i].uAppData == b.action;
        // Only lines whose kind has no device and whose action is in no row are reported; a known
        // action for an absent device stays silent, and attached kinds are left to Map.
        if (!attached && !known)
            m_system.Report(RecordLine("input bindings, line %d: %s %s cannot do action %u\n", b.line,
                                       DeviceKindName(b.kind), ControlName(b.kind, b.control).c_str(),
                                       unsigned(b.action)));
    }
}

} // namespace Platform
