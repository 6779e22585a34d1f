#pragma once
// The DirectInput object: enumerates the attached devices for the game's
// action format as new device objects, reading the player's bindings first.
#include <vector>

#include "Platform/Input/InputSystem.h"

namespace Platform {

class ActionMappedInput : public IDirectInput8A {
public:
    explicit ActionMappedInput(InputSystem& system);

    HRESULT EnumDevicesBySemantics(const char* userName, DIACTIONFORMATA* format,
                                   LPDIENUMDEVICESBYSEMANTICSCBA callback, void* ref, DWORD flags) override;

private:
    // Reports the player's lines for device kinds with no device attached
    // whose action the format does not have.
    void ReportUnknownActions(const DIACTIONFORMATA& format, const std::vector<InputDeviceDescription>& devices);

    InputSystem& m_system;
};

} // namespace Platform
