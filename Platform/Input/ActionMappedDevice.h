#pragma once
// One device object as the game sees it through DirectInput: cooperative
// level, dead zone, the action map built from the game's action format and
// the player's bindings, acquisition, and the buffer of records {action,
// data} that GetDeviceData reads. Buttons give 0x80 when pressed and 0 when
// released, relative axes their counts, absolute axes their position in the
// format's axis range after the dead zone. Only mapped controls make records.
//
// The backend reports what happens on the device (On...); nothing is
// buffered while the device is not acquired. A device that loses its input
// (focus gone, unplugged) reads DIERR_INPUTLOST once, then DIERR_NOTACQUIRED.
#include <deque>
#include <string>
#include <vector>

#include "Platform/Input/InputSystem.h"

namespace Platform {

class ActionMappedDevice : public IDirectInputDevice8A {
public:
    ActionMappedDevice(InputSystem& system, const InputDeviceDescription& description);

    HRESULT SetProperty(const GUID& property, const DIPROPHEADER* header) override;
    HRESULT Acquire() override;
    HRESULT Unacquire() override;
    HRESULT GetDeviceData(DWORD recordSize, DIDEVICEOBJECTDATA* records, DWORD* count, DWORD flags) override;
    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override;
    HRESULT Poll() override;
    HRESULT BuildActionMap(DIACTIONFORMATA* format, const char* userName, DWORD flags) override;
    HRESULT SetActionMap(DIACTIONFORMATA* format, const char* userName, DWORD flags) override;

    // From the backend.
    void OnButton(int button, bool down);
    void OnRelativeAxis(int axis, LONG counts);
    // position from -1 to 1 (centre 0).
    void OnAbsoluteAxis(int axis, float position);
    void OnInputLost();
    void OnUnplugged();

    struct Binding {
        DWORD control;
        uintptr_t action;
    };
    const InputDeviceDescription& Description() const { return m_description; }
    bool IsAcquired() const { return m_acquired; }
    HWND CooperativeWindow() const { return m_window; }
    DWORD CooperativeFlags() const { return m_cooperativeFlags; }
    DWORD DeadZone() const { return m_deadZone; }
    const std::vector<Binding>& Bindings() const { return m_bindings; }
    size_t BufferedRecords() const { return m_buffer.size(); }

protected:
    ~ActionMappedDevice() override;

private:
    struct Mapped {
        DWORD control;
        uintptr_t action;
        int row; // the format's row it came from, -1 for a binding of the player
        bool fixed;
    };
    std::vector<Mapped> Map(const DIACTIONFORMATA& format, bool report) const;
    bool HasControl(DWORD control) const;
    const Binding* Find(DWORD control) const;
    LONG Scale(float position) const;
    void Push(DWORD control, DWORD data, uintptr_t action);
    HRESULT Done(const char* call, HRESULT result, const std::string& details = std::string());

    InputSystem& m_system;
    InputDeviceDescription m_description;
    HWND m_window = nullptr;
    DWORD m_cooperativeFlags = DISCL_NONEXCLUSIVE | DISCL_BACKGROUND;
    DWORD m_deadZone = 0;
    bool m_acquired = false;
    bool m_lost = false;
    bool m_unplugged = false;
    bool m_mapped = false;
    bool m_overflow = false;
    DWORD m_bufferSize = 0;
    LONG m_axisMin = -100;
    LONG m_axisMax = 100;
    std::vector<Binding> m_bindings;
    std::deque<DIDEVICEOBJECTDATA> m_buffer;
    std::vector<float> m_position; // absolute axes as the device last reported them
    std::vector<LONG> m_reported;  // and as the last record (or the acquisition) gave them
};

// Whether an action format has the sizes and table the layer reads.
bool IsValidActionFormat(const DIACTIONFORMATA* format);

} // namespace Platform
