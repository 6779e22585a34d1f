// The Linux entry of Kavan4: the single-instance mutex made before anything
// else, the real platform (or the headless one when KAVAN4_PLATFORM=headless),
// the program's resources, then the game's own entry.
//
// Environment:
//   KAVAN4_PLATFORM=headless     no window, no devices, a manual clock
//   KAVAN4_PLATFORM=egl          as headless, but drawing for real with OpenGL without a display
//   KAVAN4_SCREENSHOT=f.png      egl and sdl: the last presented frame written at exit
//   KAVAN4_FRAMES=n              headless: close the game after n frames (600 when unset)
//   KAVAN4_LEVEL_REQUESTS=f:l,.. headless: request level l once frame f was rendered
//   KAVAN4_PAD_SCRIPT=file       headless and egl: pad 0 driven by a pad script (App/Input/PadScript.h)
//   KAVAN4_SEED=n                headless and egl: the random generator seeded with n as each level's load begins
//   KAVAN4_WINDOWED=1            start in a window instead of full screen
//   KAVAN4_DEBUG_OUTPUT=1        debugger lines shown on standard error
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "App/Game/AppResources.h"
#include "App/Game/GameWinMain.h"
#include "App/Game/HeadlessRun.h"
#include "App/Input/PadScript.h"
#include "Game/Shell/KavanGame.h"
#include "Platform/Egl/EglBackend.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/Process.h"
#include "Platform/Win32/RegistryStore.h"
#ifdef KAVAN_HAS_SDL
#include "Platform/Sdl/SdlBackend.h"
#endif

namespace {

// The program's first static initialiser.
struct SingleInstanceAtStart {
    SingleInstanceAtStart() { CreateSingleInstanceMutex(); }
};
SingleInstanceAtStart g_singleInstance __attribute__((init_priority(101)));

constexpr uint32_t kDefaultHeadlessFrames = 600;

void Say(const char* text)
{
    Platform::WriteStdout(text);
}

} // namespace

int main()
{
#ifdef KAVAN_HAS_SDL
    Platform::SdlBackend real;
#else
    Platform::Backend real;
#endif
    Platform::EglBackend egl;
    const char* choice = std::getenv("KAVAN4_PLATFORM");
    if (choice && std::strcmp(choice, "egl") == 0) {
        egl.SetExitThrows(false);
        egl.SetEchoStdout(true);
        egl.SetEchoDebugOutput(Platform::DebugOutputWanted());
        Platform::Install(&egl);
    } else {
        Platform::InstallFromEnvironment(&real);
    }
    Platform::Backend& backend = Platform::Current();
    std::vector<HeadlessRun::LevelRequest> requests;
    HeadlessRun* headlessRun = nullptr;
    PadScript padScript;
    if (std::strcmp(backend.Name(), "headless") == 0 || &backend == &egl) {
        auto& headless = static_cast<Platform::HeadlessBackend&>(backend);
        // Nothing reads the records of a run: keeping them would grow without end.
        headless.SetRecording(false);
        // As on a real backend, the game is installed in the program's folder.
        if (!headless.Registry().FindValue(HKEY_LOCAL_MACHINE, Platform::kKavanRegistryKey, "Install Path"))
            headless.Registry().SetValue(HKEY_LOCAL_MACHINE, Platform::kKavanRegistryKey, "Install Path",
                                         Platform::ProgramFolder());
        uint32_t frames = kDefaultHeadlessFrames;
        if (const char* text = std::getenv("KAVAN4_FRAMES"); text && *text) {
            char* end = nullptr;
            unsigned long value = std::strtoul(text, &end, 10);
            if (*end || value > UINT32_MAX) {
                std::fprintf(stderr, "Kavan4: KAVAN4_FRAMES must be a number of frames, not '%s'\n", text);
                return 2;
            }
            frames = uint32_t(value);
        }
        if (const char* text = std::getenv("KAVAN4_LEVEL_REQUESTS");
            text && !HeadlessRun::ParseRequests(text, &requests)) {
            std::fprintf(stderr, "Kavan4: KAVAN4_LEVEL_REQUESTS must be frame:level entries separated by commas\n");
            return 2;
        }
        if (const char* path = std::getenv("KAVAN4_PAD_SCRIPT"); path && *path) {
            std::string error;
            if (!padScript.LoadFile(path, &error)) {
                std::fprintf(stderr, "Kavan4: KAVAN4_PAD_SCRIPT '%s': %s\n", path, error.c_str());
                return 2;
            }
            InstallPadScript(&padScript);
        }
        if (const char* text = std::getenv("KAVAN4_SEED"); text && *text) {
            char* end = nullptr;
            const long value = std::strtol(text, &end, 10);
            if (*end || value < INT32_MIN || value > INT32_MAX) {
                std::fprintf(stderr, "Kavan4: KAVAN4_SEED must be a whole number, not '%s'\n", text);
                return 2;
            }
            KavanGame::SetLevelSeed(true, int32_t(value));
        }
        headlessRun = new HeadlessRun(headless, frames, requests);
        headlessRun->Start();
    }
    RegisterAppResources();
    GameStartOptions options;
    if (const char* text = std::getenv("KAVAN4_WINDOWED"))
        options.windowed = std::strcmp(text, "1") == 0;
    if (const char* text = std::getenv("KAVAN4_VSYNC"))
        options.windowAtDisplayRate = std::strcmp(text, "0") != 0;
    char line[128];
    std::snprintf(line, sizeof line, "Kavan4: starting on the %s platform\n", backend.Name());
    Say(line);
    int status = GameWinMain(nullptr, options);
    // Sections of the script that never played are a script fault too: the
    // run did not do what the script says.
    std::string unplayed;
    if (GetPadScript() == &padScript && status == 0 && !padScript.AllSectionsStarted(&unplayed)) {
        std::fprintf(stderr, "Kavan4: KAVAN4_PAD_SCRIPT '%s': %s\n", std::getenv("KAVAN4_PAD_SCRIPT"),
                     unplayed.c_str());
        status = 2;
    }
    std::snprintf(line, sizeof line, "Kavan4: shut down, exit code %d\n", status);
    Say(line);
    delete headlessRun;
    InstallPadScript(nullptr);
    Platform::Install(nullptr);
    return status;
}
