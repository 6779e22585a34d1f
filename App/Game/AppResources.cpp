/*
 * Hands the accelerator table to the platform layer under its identifier and has the input strings
 * registered as well.
 */
#include "App/Game/AppResources.h"

#include "App/Input/ActionNames.h"
#include "Platform/Win32/Resources.h"

void RegisterAppResources()
{
    // With FVIRTKEY, 'X' is a key code, so letter case does not matter; FALT separates Alt+Enter
    // from plain Enter.
    Platform::RegisterAcceleratorResource(IDR_ACCELERATORS, {
                                                                {FVIRTKEY, VK_F2, ID_COMMAND_F2},
                                                                {FVIRTKEY | FALT, 'X', ID_COMMAND_ALT_X},
                                                                {FVIRTKEY, VK_SPACE, ID_COMMAND_SPACE},
                                                                {FVIRTKEY | FALT, VK_RETURN, ID_COMMAND_ALT_ENTER},
                                                                {FVIRTKEY, VK_RETURN, ID_COMMAND_ENTER},
                                                            });
    RegisterInputStringResources();
}
