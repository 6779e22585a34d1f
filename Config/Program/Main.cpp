// The Linux entry of Kavan4_Config: the real platform (or the headless one
// when KAVAN4_PLATFORM=headless), the program's resources, then the
// configurator's own entry.
#include <cstdio>

#include "Config/ConfigResources.h"
#include "Config/ConfigWinMain.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/Sdl/SdlBackend.h"

int main()
{
    Platform::SdlBackend sdl;
    Platform::InstallFromEnvironment(&sdl);
    RegisterConfigResources();
    int status = 0;
    try {
        status = ConfigWinMain(nullptr);
    } catch (const Platform::HeadlessStall&) {
        // No user on the headless platform: the dialog waits for nothing.
        std::fputs("Kavan4_Config: no input on the headless platform; nothing saved\n", stderr);
    }
    Platform::Install(nullptr);
    return status;
}
