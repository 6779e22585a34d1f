/*
 * Stands in for the input hardware by keeping the list of attached devices and turning test events
 * into button and axis calls. Events take one of two paths: Send passes an event on at once under
 * the device's instance GUID, while ScriptFrame queues frames by device name until DevicePolled
 * hands one to the polled object. Scripted results and the time come from the backend, which also
 * receives recorded lines and error text.
 */
#include "Platform/Headless/HeadlessInput.h"

#include <cmath>

#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/Input/ActionMappedDevice.h"

namespace Platform {

HeadlessInput::HeadlessInput(HeadlessBackend& backend)
    : m_backend(backend)
{
    Reset();
}

void HeadlessInput::Reset()
{
    InputDeviceDescription keyboard;
    keyboard.kind = InputDeviceKind::Keyboard;
    keyboard.instance = InputDeviceGuid(InputDeviceKind::Keyboard, 0);
    keyboard.product = keyboard.instance;
    keyboard.name = "Keyboard";
    keyboard.buttons = 256;
    InputDeviceDescription mouse;
    mouse.kind = InputDeviceKind::Mouse;
    mouse.instance = InputDeviceGuid(InputDeviceKind::Mouse, 0);
    mouse.product = mouse.instance;
    mouse.name = "Mouse";
    mouse.axes = kMouseAxes;
    mouse.buttons = kMouseButtons;
    m_attached = {keyboard, mouse};
    m_gone.clear();
    // Number 0 is the product GUID that joysticks share, so their instances count from 1.
    m_nextJoystick = 1;
    m_foreground = true;
    m_bindingsText.clear();
    m_frames.clear();
    m_screenDraws = 0;
}

void HeadlessInput::AttachJoystick(const std::string& name, int axes, int buttons, bool standardPad)
{
    InputDeviceDescription joystick;
    joystick.kind = InputDeviceKind::Joystick;
    // The counter goes on after an Unplug, so a joystick attached again under its old name is a
    // new instance.
    joystick.instance = InputDeviceGuid(InputDeviceKind::Joystick, m_nextJoystick++);
    joystick.product = InputDeviceGuid(InputDeviceKind::Joystick, 0);
    joystick.name = name;
    joystick.axes = axes;
    joystick.buttons = buttons;
    joystick.standardPad = standardPad;
    m_attached.push_back(joystick);
}

void HeadlessInput::Unplug(const std::string& name)
{
    for (size_t i = 0; i < m_attached.size(); ++i) {
        if (m_attached[i].name == name) {
            // The copy in m_gone outlives the erase, and Unplugged takes the instance from it. By
            // then AttachedDevices no longer lists the device. Where names repeat, the first match
            // goes; an unknown name does nothing.
            m_gone.push_back(m_attached[i]);
            m_attached.erase(m_attached.begin() + long(i));
            Unplugged(m_gone.back().instance);
            return;
        }
    }
}

void HeadlessInput::SetForeground(bool foreground)
{
    // Set before Deactivated, so IsForeground already answers false during that call.
    m_foreground = foreground;
    if (!foreground)
        Deactivated(nullptr);
}

// The pointer leads into m_attached, so attaching or unplugging a device can invalidate it.
const InputDeviceDescription* HeadlessInput::Find(const std::string& name) const
{
    for (const InputDeviceDescription& d : m_attached)
        if (d.name == name)
            return &d;
    return nullptr;
}

void HeadlessInput::Send(const std::string& device, const InputEvent& event)
{
    const InputDeviceDescription* d = Find(device);
    if (!d)
        return;
    switch (event.type) {
    case InputEvent::Type::Button:
        ButtonEvent(d->instance, event.control, event.value != 0.0f);
        break;
    case InputEvent::Type::RelativeAxis:
        // Rounds to the nearest count, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
        RelativeAxisEvent(d->instance, event.control, LONG(std::lround(event.value)));
        break;
    case InputEvent::Type::AbsoluteAxis:
        AbsoluteAxisEvent(d->instance, event.control, event.value);
        break;
    }
}

// Maps events as Send does, but to a single object, so other objects of the same device do not see
// them.
void HeadlessInput::Deliver(ActionMappedDevice& device, const InputEvent& event)
{
    switch (event.type) {
    case InputEvent::Type::Button:
        device.OnButton(event.control, event.value != 0.0f);
        break;
    case InputEvent::Type::RelativeAxis:
        device.OnRelativeAxis(event.control, LONG(std::lround(event.value)));
        break;
    case InputEvent::Type::AbsoluteAxis:
        device.OnAbsoluteAxis(event.control, event.value);
        break;
    }
}

void HeadlessInput::ScriptFrame(const std::string& device, std::vector<InputEvent> events)
{
    // The key is the name alone, so frames can be queued before the device is attached. An empty
    // frame still uses up one poll, which makes a pause between events.
    m_frames[device].push_back(std::move(events));
}

size_t HeadlessInput::PendingFrames(const std::string& device) const
{
    auto it = m_frames.find(device);
    return it == m_frames.end() ? 0 : it->second.size();
}

void HeadlessInput::DevicePolled(ActionMappedDevice& device)
{
    auto it = m_frames.find(device.Description().name);
    if (it == m_frames.end() || it->second.empty())
        return;
    // Taken off the queue before delivery, so each frame is delivered once, even if several
    // objects of one device poll in turn.
    std::vector<InputEvent> frame = std::move(it->second.front());
    it->second.pop_front();
    for (const InputEvent& e : frame)
        Deliver(device, e);
}

HRESULT HeadlessInput::ShowConfigurationScreen(LPDICONFIGUREDEVICESCALLBACK callback,
                                               DICONFIGUREDEVICESPARAMSA* parameters, DWORD, void* ref)
{
    // The parameters are read only when there is a callback.
    if (callback && parameters->lpUnkDDSTarget)
        for (int i = 0; i < m_screenDraws; ++i)
            callback(parameters->lpUnkDDSTarget, ref);
    return DI_NOEFFECT;
}

HRESULT HeadlessInput::Scripted(const std::string& call)
{
    return m_backend.TakeScripted(call);
}

void HeadlessInput::Record(const std::string& line)
{
    m_backend.Record(line);
}

bool HeadlessInput::Recording() const
{
    return m_backend.LoggingCalls();
}

void HeadlessInput::Report(const std::string& text)
{
    m_backend.ErrorOutput(text.c_str());
}

DWORD HeadlessInput::Milliseconds()
{
    return m_backend.Milliseconds();
}

} // namespace Platform
