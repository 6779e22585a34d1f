#pragma once
// Input of the SDL backend: the keyboard by scan code, the mouse with
// relative motion, wheel and buttons, and SDL game controllers and
// joysticks as joystick devices. SDL's events reach the devices through an
// event watch as SDL takes them in; mouse motion is summed up until the
// mouse is polled. While the mouse is acquired in the focused window with no
// cursor shown (play in full screen), SDL's relative mouse mode keeps the
// motion coming at the screen's edges. The player's bindings file is
// read at every enumeration.
#include <vector>

#include "Platform/Input/InputSystem.h"

union SDL_Event;
struct _SDL_GameController;
struct _SDL_Joystick;

namespace Platform {

class SdlBackend;

class SdlInput : public InputSystem {
public:
    explicit SdlInput(SdlBackend& backend);
    ~SdlInput() override;

    std::vector<InputDeviceDescription> AttachedDevices() override;
    bool IsForeground(HWND window) override;
    void Report(const std::string& text) override;
    DWORD Milliseconds() override;
    void DevicePolled(ActionMappedDevice& device) override;
    void AcquisitionChanged(ActionMappedDevice& device) override;

    // One SDL event (the event watch calls this).
    void HandleEvent(const SDL_Event& event);
    bool RelativeMouse() const { return m_relative; }

protected:
    void LoadBindings(InputBindings& bindings) override;

private:
    struct Stick {
        int32_t id = -1;
        _SDL_GameController* controller = nullptr;
        _SDL_Joystick* joystick = nullptr;
        GUID instance{};
    };
    static int Watch(void* self, SDL_Event* event);
    const Stick* FindStick(int32_t id, bool controller) const;
    void Remove(int32_t id);
    void UpdateRelativeMode();

    SdlBackend& m_backend;
    bool m_sticksStarted = false;
    std::vector<Stick> m_sticks;
    LONG m_motion[kMouseAxes] = {};
    uint32_t m_focusWindow = 0;
    bool m_relative = false;
};

// The keyboard scan code (DIK) of an SDL scan code; 0 for none.
BYTE ScanCodeFromSdl(int sdlScancode);

} // namespace Platform
