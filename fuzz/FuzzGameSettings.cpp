// The game's settings over an untrusted registry file: every value the game
// reads (install paths, language, adapter, resolution, filtering, gamma) is
// read from the text as the registry. The folders stay within their 261
// characters and end in '\', the language is one of the five.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "App/GameSettings.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Platform::HeadlessBackend& h = Platform::UseHeadless();
    Fuzz::QuietLog();
    h.Registry().Parse(std::string(reinterpret_cast<const char*>(data), size));
    GameSettings::ResetCaches();
    char path[261 + 64];
    for (char* (*read)(char*) : {&GameSettings::GetInstallPath, &GameSettings::GetInstalledFromPath}) {
        std::memset(path, 'x', sizeof path);
        read(path);
        const size_t length = strnlen(path, sizeof path);
        if (length >= 261 || (length > 0 && path[length - 1] != '\\'))
            __builtin_trap();
    }
    int language = GameSettings::GetLanguage();
    if (language < 0 || language > 4)
        __builtin_trap();
    if (!GameSettings::GetAdapterName())
        __builtin_trap();
    GameSettings::GetAdapterNumber();
    int width = 0, height = 0;
    GameSettings::GetResolution(&width, &height);
    GameSettings::GetResolutionWidth();
    GameSettings::GetResolutionHeight();
    GameSettings::IsAnisotropicFilterOn();
    GameSettings::GetGamma();
    {
        GameSettings settings;
        settings.GetGameTxtPath();
    }
    GameSettings::ResetCaches();
    return 0;
}
