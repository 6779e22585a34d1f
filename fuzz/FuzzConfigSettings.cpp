// The configurator over an untrusted registry file: the text is read as the
// registry, then the dialog reads its four values, fills its controls from
// them, stores them back and reads them again. Every value stays inside its
// buffer and every gamma text gives a trackbar position.
#include <cstddef>
#include <cstdint>
#include <string>

#include "App/AppFramework_DX9.h"
#include "Config/ConfigApplication.h"
#include "Config/ConfigResources.h"
#include "Platform/Dialog/Dialog.h"
#include "Platform/Headless/HeadlessBackend.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool registered = (RegisterConfigResources(), true);
    (void)registered;
    Platform::HeadlessBackend& h = Platform::UseHeadless();
    h.Registry().Parse(std::string(reinterpret_cast<const char*>(data), size));
    AppFramework_DX9::ResetProcessState();
    InitCommonControls();
    ConfigApplication app(nullptr);
    if (app.CreateDialog(IDD_CONFIGURATION, kConfigClassName)) {
        app.WriteSettings();
        app.ReadSettings();
        app.FillControls();
        LRESULT position = SendDlgItemMessageA(app.Window(), IDC_GAMMA_TRACKBAR, TBM_GETPOS, 0, 0);
        if (position < 0 || position > 1000)
            __builtin_trap();
    }
    return 0;
}
