/*
 * Creates the two objects the game starts from, the input object and the configuration screen,
 * both working on the current platform's InputSystem. Each function clears *out before its other
 * checks, so a failure leaves null there.
 */
#include "Platform/Input/DInput8.h"

#include "Platform/Backend.h"
#include "Platform/Direct3D/ShadowDevice.h"
#include "Platform/Input/ActionMappedInput.h"
#include "Platform/Input/InputConfigurationScreen.h"

HRESULT DirectInput8Create(HINSTANCE, DWORD version, const GUID& iid, void** out, IUnknown* outer)
{
    if (!out)
        return DIERR_INVALIDPARAM;
    *out = nullptr;
    Platform::InputSystem* system = Platform::Current().Input();
    HRESULT result = DI_OK;
    // The first check that fails decides the result; a scripted result is only asked for once the
    // others have passed.
    if (version < DIRECTINPUT_VERSION)
        result = DIERR_OLDDIRECTINPUTVERSION;
    else if (version > DIRECTINPUT_VERSION)
        result = DIERR_BETADIRECTINPUTVERSION;
    else if (iid != IID_IDirectInput8A)
        result = DIERR_NOINTERFACE;
    else if (outer)
        result = CLASS_E_NOAGGREGATION;
    else if (!system)
        result = E_FAIL;
    else
        result = system->Scripted("DirectInput8Create");
    // Failures are recorded too, but without an input system there is nowhere to record them.
    if (system)
        system->Record(Platform::RecordLine("DirectInput8Create(%04x) = %08x", unsigned(version), unsigned(result)));
    if (FAILED(result))
        return result;
    *out = static_cast<IDirectInput8A*>(new Platform::ActionMappedInput(*system));
    return DI_OK;
}

HRESULT CreateDirectInputClass(const GUID& clsid, IUnknown* outer, const GUID& iid, void** out)
{
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    Platform::InputSystem* system = Platform::Current().Input();
    // With no input system the class counts as not registered, whatever its id.
    if (clsid != CLSID_CDirectInputActionFramework || !system)
        return REGDB_E_CLASSNOTREG;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    if (iid != IID_IDirectInputActionFramework)
        return DIERR_NOINTERFACE;
    *out = static_cast<IDirectInputActionFramework*>(new Platform::InputConfigurationScreen(*system));
    return S_OK;
}
