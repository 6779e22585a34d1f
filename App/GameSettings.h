#pragma once
// The game's settings from the registry, key "SOFTWARE\Orvanne\Kavan4\1.0":
// install paths and language (HKEY_LOCAL_MACHINE, from the installer), the
// display choices (HKEY_CURRENT_USER, from the configurator). Each reader
// reads at most once per process (the install paths on every call) and falls
// back to a fixed default. The object is the game object's settings record.
#include <cstdint>

#include "Engine/Core/Text/String.h"

class GameSettings {
public:
    GameSettings();
    ~GameSettings();
    GameSettings(const GameSettings&) = delete;
    GameSettings& operator=(const GameSettings&) = delete;

    // The folders, always ending in '\'; `out` holds at least 261 characters.
    static char* GetInstallPath(char* out);
    static char* GetInstalledFromPath(char* out);
    // The install path followed by "Game.txt", kept in this object.
    const char* GetGameTxtPath();
    // The longest install folder the game runs from, its final separator not
    // counted: its data path (the folder, '\' and '.') stays within the 259
    // characters a data path may have.
    static constexpr int kMaxInstallFolder = 257;
    // Empty when the install folder fits; otherwise the line that refuses it,
    // naming the folder, its length and the most the game takes.
    static String InstallFolderRefusal();

    // 0 English, 1 French, 2 German, 3 another language, 4 Spanish.
    static int GetLanguage();
    // The adapter's name (never null); sets the cached adapter number.
    static const char* GetAdapterName();
    // The adapter number cached by GetAdapterName (0 until it has run).
    static int GetAdapterNumber();
    static void GetResolution(int* width, int* height);
    static int GetResolutionWidth();
    static int GetResolutionHeight();
    static bool IsAnisotropicFilterOn();
    static float GetGamma();

    // Forgets every cached value (a new run, in tests).
    static void ResetCaches();

    const char* PlatformName() const { return m_platform; }

private:
    int32_t m_one = 1;
    uint8_t m_flags = 3;
    const char* m_platform = "PC";
    String m_gameTxtPath;
};
