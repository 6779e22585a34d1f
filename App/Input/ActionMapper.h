#pragma once
// The game's DirectInput action mapping: the action format with its table
// of 34 actions and their default controls, the device manager, and once a
// frame the merge of every device's buffered records into one ActionState.
// One mapper exists between InitInput and ShutdownInput.
#include "App/Input/ActionNames.h"
#include "App/Input/ActionState.h"
#include "App/Input/InputDeviceManager.h"

class ActionMapper {
public:
    static constexpr int kActionCount = 34;
    // Action numbers the mapper handles itself.
    static constexpr int kLookVerticalAction = 0;
    static constexpr int kLookHorizontalAction = 1;
    static constexpr int kConfigureAction = 28;

    explicit ActionMapper(HWND window);
    ~ActionMapper();
    ActionMapper(const ActionMapper&) = delete;
    ActionMapper& operator=(const ActionMapper&) = delete;

    // The one mapper, or null.
    static ActionMapper* Get();

    // Reads every device and merges them (all zero without a device
    // manager), all but a second controller, which is the second player's.
    const ActionState& Poll();
    // The second controller's input of the last poll; null without one.
    const ActionState* SecondPlayerState() const { return m_hasSecond ? &m_second : nullptr; }
    // Opens the device-configuration screen (also for a script event of the game).
    void ConfigureDevices();

    const DIACTIONFORMATA& Format() const { return m_format; }
    // Null when DirectInput could not be set up.
    InputDeviceManager* DeviceManager() const { return m_manager; }
    // The names loaded for the configuration screen (empty before it opened).
    const String& ActionName(int action) const { return m_names[action]; }

private:
    void ReadRecords(InputDeviceState& state, const DIDEVICEOBJECTDATA* records, DWORD count, bool* configured);
    static void Merge(const InputDeviceState& state, ActionState& into);

    HWND m_window;
    DIACTIONA m_actions[kActionCount];
    DIACTIONFORMATA m_format{};
    InputDeviceManager* m_manager = nullptr;
    ActionState m_state{};
    ActionState m_second{};
    bool m_hasSecond = false;
    String m_names[kActionNameCount];
};

// Creates the mapper for the window (once); true.
bool InitInput(HWND window);
// Deletes the mapper.
void ShutdownInput();
// This frame's input (runs ActionMapper::Poll); all zero without a mapper.
const ActionState& GetActionState();
// The second player's controller in the last poll (null without a mapper or
// a second controller).
const ActionState* GetSecondPlayerActionState();

// The device-added callback: the dead zone (500 of 10,000 on the whole
// device) and a zeroed state (E_FAIL when there is no memory for it).
HRESULT OnInputDeviceAdded(const DIDEVICEINSTANCEA* instance, InputDeviceEntry& entry, void* mapper);

// The full-screen configuration screen's drawing: the screen's image
// copied onto the back buffer and presented.
BOOL ConfigureScreenCallback(IUnknown* target, void* mapper);
