#pragma once
// DirectInput's device-configuration screen, as the backend can show it.
#include "Platform/Input/InputSystem.h"

namespace Platform {

class InputConfigurationScreen : public IDirectInputActionFramework {
public:
    explicit InputConfigurationScreen(InputSystem& system);

    HRESULT ConfigureDevices(LPDICONFIGUREDEVICESCALLBACK callback, DICONFIGUREDEVICESPARAMSA* parameters,
                             DWORD flags, void* ref) override;

private:
    InputSystem& m_system;
};

} // namespace Platform
