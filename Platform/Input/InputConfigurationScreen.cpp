/*
 * Answers ConfigureDevices in steps, each taken only while the result is still a success: the
 * scripted result, the check of the parameters, then the system's own screen. Whatever the
 * outcome, the call ends in one recorded line.
 */
#include "Platform/Input/InputConfigurationScreen.h"

#include "Platform/Direct3D/ShadowDevice.h"

namespace Platform {

InputConfigurationScreen::InputConfigurationScreen(InputSystem& system)
    : m_system(system)
{
}

HRESULT InputConfigurationScreen::ConfigureDevices(LPDICONFIGUREDEVICESCALLBACK callback,
                                                   DICONFIGUREDEVICESPARAMSA* parameters, DWORD flags, void* ref)
{
    HRESULT result = m_system.Scripted("ConfigureDevices");
    // Also guards the record line below: the structure's fields are read there only when this
    // holds, so null parameters are logged as "null" and 0 users.
    bool valid = parameters && parameters->dwSize == sizeof(DICONFIGUREDEVICESPARAMSA) &&
                 parameters->dwcFormats >= 1 && parameters->lprgFormats;
    if (SUCCEEDED(result) && !valid)
        result = DIERR_INVALIDPARAM;
    if (SUCCEEDED(result))
        result = m_system.ShowConfigurationScreen(callback, parameters, flags, ref);
    m_system.Record(RecordLine("ConfigureDevices(%s, %u users, %s, flags %u, %s) = %08x",
                               valid ? parameters->lprgFormats[0].tszActionMap : "null",
                               valid ? unsigned(parameters->dwcUsers) : 0u,
                               valid && parameters->lptszUserNames ? parameters->lptszUserNames : "null",
                               unsigned(flags), valid && parameters->lpUnkDDSTarget ? "target" : "no target",
                               unsigned(result)));
    return result;
}

} // namespace Platform
