#pragma once
// The player's own bindings: a small text file beside the registry file,
// read whenever a device's action map is built. It changes the default
// controls of the game's actions, one control a line:
//
//   ; comments start with ';' or '#'
//   [Kavan]                    <- the action map the lines belong to
//   Keyboard F = 15            <- F does action 15 (Jump) as well as Space
//   Keyboard Space = none      <- Space does nothing
//   Joystick Button 0 = 2      <- every joystick's first button fires
//
// A control does one action at most; a line replaces what the control did.
// Lines that cannot be read are skipped and reported.
#include <string>
#include <vector>

#include "Platform/Input/InputControls.h"

namespace Platform {

struct InputBinding {
    InputDeviceKind kind = InputDeviceKind::Keyboard;
    DWORD control = 0;
    bool unbind = false; // "none"
    DWORD action = 0;
    int line = 0;
};

class InputBindings {
public:
    // Replaces the bindings with those of the text.
    void Parse(const std::string& text);
    // Reads the file; a missing or unreadable file gives no bindings (false).
    bool LoadFile(const std::string& path);

    // The lines of one action map (names compare without regard to case), in order.
    std::vector<InputBinding> ForMap(const char* mapName) const;
    // One line per line that was skipped: "line N: why".
    const std::vector<std::string>& Problems() const { return m_problems; }

private:
    struct Section {
        std::string name;
        std::vector<InputBinding> bindings;
    };
    std::vector<Section> m_sections;
    std::vector<std::string> m_problems;
};

// "input.txt" in the folder of the registry file (Platform/Win32/RegistryStore.h).
std::string InputBindingsFilePath();

} // namespace Platform
