#include "App/Game/GameWinMain.h"

#include <cstdlib>

#include "App/Game/GameApplication.h"
#include "App/GameSettings.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Memory/EngineHeap.h"
#include "Engine/Core/Memory/MemoryHooks.h"
#include "Engine/Core/Runtime/EngineRuntime.h"
#include "Platform/Process.h"
#include "Platform/Win32/ComLibrary.h"
#include "Platform/Win32/NamedMutex.h"
#include "Platform/Win32/Win32.h"

namespace {

HANDLE g_instanceMutex = nullptr;
DWORD g_instanceError = 0;
// One byte of the engine heap, held for the whole run.
void* g_runBlock = nullptr;

} // namespace

void CreateSingleInstanceMutex()
{
    static bool registered = false;
    g_instanceMutex = CreateMutexA(nullptr, FALSE, "Kavan:Dravimore");
    g_instanceError = GetLastError();
    if (!registered) {
        registered = true;
        std::atexit(CloseSingleInstanceMutex);
    }
}

bool AnotherInstanceRuns()
{
    return g_instanceError == ERROR_ALREADY_EXISTS;
}

void CloseSingleInstanceMutex()
{
    if (g_instanceMutex)
        CloseHandle(g_instanceMutex);
    g_instanceMutex = nullptr;
    g_instanceError = 0;
}

int GameWinMain(HINSTANCE instance, const GameStartOptions& options)
{
    if (AnotherInstanceRuns()) {
        MessageBoxA(nullptr, "Kavan: Dravimore is already running. Please close and try again.", "Already In Use",
                    MB_OK);
        Platform::Exit(-1);
    }
    // A deeper folder does not fit the game's path buffers: said at once,
    // rather than as files that cannot be found.
    if (const String refusal = GameSettings::InstallFolderRefusal(); !refusal.IsEmpty())
        Fatal("%s", refusal.CStr());
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    std::srand(timeGetTime());
    EngineRuntimeInit();
    g_runBlock = MemAlloc(1);
    GameApplication application(instance);
    if (options.windowed)
        application.SetStartFullscreen(false);
    application.SetWindowAtDisplayRate(options.windowAtDisplayRate);
    int width = 0, height = 0;
    GameSettings::GetResolution(&width, &height);
    int exitCode = -666;
    if (application.Create("Kavan4_Class", "Kavan Dravimore", width, height)) {
        exitCode = application.Run();
        // A quit the game asked for (the front end's quit event) ends the
        // loop with the window still open: it is closed as the player's
        // close would, so the device and the game go before the runtime.
        if (application.Window())
            SendMessageA(application.Window(), WM_CLOSE, 0, 0);
    }
    MemFree(g_runBlock);
    g_runBlock = nullptr;
    EngineHeap::DestroyBlockPool();
    EngineRuntimeShutdown();
    CoUninitialize();
    return exitCode;
}
