#pragma once
// Input of the headless backend: a keyboard and a mouse (and the joysticks a
// test attaches), events a test sends at once or scripts frame by frame,
// results scripted through the backend by call name ("DirectInput8Create",
// "EnumDevicesBySemantics", "ConfigureDevices", "<device>.<call>", e.g.
// "Mouse.GetDeviceData"), and every call recorded in the backend's Calls().
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "Platform/Input/InputSystem.h"

namespace Platform {

class HeadlessBackend;

// Something a device does: a button (keyboard keys are buttons numbered by
// scan code), relative axis counts (mouse) or an axis position (joystick,
// -1 to 1).
struct InputEvent {
    enum class Type { Button, RelativeAxis, AbsoluteAxis };
    Type type = Type::Button;
    int control = 0;
    float value = 0.0f;

    static InputEvent Key(BYTE scanCode, bool down) { return {Type::Button, scanCode, down ? 1.0f : 0.0f}; }
    static InputEvent Button(int n, bool down) { return {Type::Button, n, down ? 1.0f : 0.0f}; }
    static InputEvent Move(int axis, LONG counts) { return {Type::RelativeAxis, axis, float(counts)}; }
    static InputEvent Stick(int axis, float position) { return {Type::AbsoluteAxis, axis, position}; }
};

class HeadlessInput : public InputSystem {
public:
    explicit HeadlessInput(HeadlessBackend& backend);

    // A keyboard and a mouse attached, the window in the foreground, no
    // bindings, no scripted frames.
    void Reset();

    // Devices are named "Keyboard", "Mouse" and by the names given here.
    // A standard pad is a game controller of the standard layout (InputDeviceDescription).
    void AttachJoystick(const std::string& name, int axes = 4, int buttons = 12, bool standardPad = false);
    // The device goes away: its objects lose their input for good.
    void Unplug(const std::string& name);
    // Another program takes the foreground: foreground devices lose their input.
    void SetForeground(bool foreground);
    bool Foreground() const { return m_foreground; }
    // The player's bindings file, as text.
    void SetBindings(const std::string& text) { m_bindingsText = text; }

    // Events for every live object of a device, now.
    void Send(const std::string& device, const InputEvent& event);
    // Events that reach the device's object at its next Poll, one frame per Poll.
    void ScriptFrame(const std::string& device, std::vector<InputEvent> events);
    size_t PendingFrames(const std::string& device) const;
    // How many times the configuration screen draws through its callback
    // when it has a target (0 after Reset).
    void SetConfigurationScreenDraws(int draws) { m_screenDraws = draws; }

    std::vector<InputDeviceDescription> AttachedDevices() override { return m_attached; }
    bool IsForeground(HWND) override { return m_foreground; }
    HRESULT ShowConfigurationScreen(LPDICONFIGUREDEVICESCALLBACK callback, DICONFIGUREDEVICESPARAMSA* parameters,
                                    DWORD flags, void* ref) override;
    HRESULT Scripted(const std::string& call) override;
    void Record(const std::string& line) override;
    bool Recording() const override;
    void Report(const std::string& text) override;
    DWORD Milliseconds() override;
    void DevicePolled(ActionMappedDevice& device) override;

protected:
    void LoadBindings(InputBindings& bindings) override { bindings.Parse(m_bindingsText); }

private:
    const InputDeviceDescription* Find(const std::string& name) const;
    void Deliver(ActionMappedDevice& device, const InputEvent& event);

    HeadlessBackend& m_backend;
    std::vector<InputDeviceDescription> m_attached;
    std::vector<InputDeviceDescription> m_gone;
    uint32_t m_nextJoystick = 1;
    bool m_foreground = true;
    std::string m_bindingsText;
    std::map<std::string, std::deque<std::vector<InputEvent>>> m_frames;
    int m_screenDraws = 0;
};

} // namespace Platform
