/*
 * Runs the configurator from common-control setup to its message loop; if the dialog cannot be
 * created, the loop is skipped.
 */
#include "Config/ConfigWinMain.h"

#include "Config/ConfigApplication.h"
#include "Config/ConfigResources.h"
#include "Platform/Dialog/Dialog.h"

int ConfigWinMain(HINSTANCE instance)
{
    InitCommonControls();
    ConfigApplication application(instance);
    if (!application.CreateDialog(IDD_CONFIGURATION, kConfigClassName))
        return -666;
    return application.Run();
}
