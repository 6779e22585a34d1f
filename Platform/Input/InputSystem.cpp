/*
 * Passes device events on to the live device objects and gives plain defaults for the hooks a
 * backend may override. Events are matched by the instance GUID, so several objects of one device
 * all receive them. The list holds plain pointers, so an object must be unregistered before it is
 * destroyed.
 */
#include "Platform/Input/InputSystem.h"

#include <algorithm>

#include "Platform/Backend.h"
#include "Platform/Input/ActionMappedDevice.h"

namespace Platform {

GUID InputDeviceGuid(InputDeviceKind kind, uint32_t number)
{
    // "KAVN" "IN", the kind, then the number.
    GUID g{0x4B41564E, 0x494E, WORD(int(kind) + 1), {}};
    // The highest byte goes first, into the last four bytes: 0x01020304 fills Data4[4] to Data4[7]
    // with 1, 2, 3, 4.
    for (int i = 0; i < 4; ++i)
        g.Data4[4 + i] = BYTE(number >> (24 - 8 * i));
    return g;
}

InputSystem::InputSystem() = default;

InputSystem::~InputSystem() = default;

HRESULT InputSystem::ShowConfigurationScreen(LPDICONFIGUREDEVICESCALLBACK, DICONFIGUREDEVICESPARAMSA*, DWORD, void*)
{
    return DI_NOEFFECT;
}

HRESULT InputSystem::Scripted(const std::string&)
{
    return DI_OK;
}

void InputSystem::Record(const std::string&) {}

void InputSystem::Report(const std::string& text)
{
    Current().ErrorOutput(text.c_str());
}

DWORD InputSystem::Milliseconds()
{
    return Current().Milliseconds();
}

ActionMappedDevice* InputSystem::NewDevice(const InputDeviceDescription& description)
{
    return new ActionMappedDevice(*this, description);
}

void InputSystem::RefreshBindings()
{
    LoadBindings(m_bindings);
    for (const std::string& problem : m_bindings.Problems())
        Report("input bindings, " + problem + "\n");
}

void InputSystem::Register(ActionMappedDevice* device)
{
    m_live.push_back(device);
}

void InputSystem::Unregister(ActionMappedDevice* device)
{
    m_live.erase(std::remove(m_live.begin(), m_live.end(), device), m_live.end());
}

void InputSystem::ButtonEvent(const GUID& device, int button, bool down)
{
    // Walks m_live itself, as the two axis events do, so a handler must not register or unregister
    // a device object: that would invalidate the loop's iterators.
    for (ActionMappedDevice* d : m_live)
        if (d->Description().instance == device)
            d->OnButton(button, down);
}

void InputSystem::RelativeAxisEvent(const GUID& device, int axis, LONG counts)
{
    for (ActionMappedDevice* d : m_live)
        if (d->Description().instance == device)
            d->OnRelativeAxis(axis, counts);
}

void InputSystem::AbsoluteAxisEvent(const GUID& device, int axis, float position)
{
    for (ActionMappedDevice* d : m_live)
        if (d->Description().instance == device)
            d->OnAbsoluteAxis(axis, position);
}

void InputSystem::Unplugged(const GUID& device)
{
    // A device's loss may end other objects' acquisition: walk a copy.
    std::vector<ActionMappedDevice*> live = m_live;
    for (ActionMappedDevice* d : live)
        if (d->Description().instance == device)
            d->OnUnplugged();
}

void InputSystem::Deactivated(HWND window)
{
    std::vector<ActionMappedDevice*> live = m_live;
    // Objects without DISCL_FOREGROUND keep their input. A null window stands for all windows, so
    // every foreground object loses its own.
    for (ActionMappedDevice* d : live)
        if ((d->CooperativeFlags() & DISCL_FOREGROUND) && (!window || d->CooperativeWindow() == window))
            d->OnInputLost();
}

} // namespace Platform
