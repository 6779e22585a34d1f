/*
 * Reads the game's settings from one registry key, machine-wide values from the local machine hive
 * and the player's choices from the current user hive, with a default for what is missing.
 * Language, adapter, resolution, filter and gamma are cached in globals shared by every
 * GameSettings object, while the folder paths are read again at each call. The adapter number is a
 * by-product of reading the adapter name, so the name must be asked for first. ResetCaches makes
 * the next calls read the registry again.
 */
#include "App/GameSettings.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Files/PathForMessage.h"
#include "Engine/Core/Memory/EngineHeap.h"
#include "Platform/Win32/Win32.h"

namespace {

constexpr const char* kKey = "SOFTWARE\\Orvanne\\Kavan4\\1.0";
constexpr DWORD kBufferSize = 260;

// Each cache has a value that means "not read yet": -1 for language and gamma, null for the
// adapter name, 0 for the width and 2 for the filter. ResetCaches must put back these same values.
int g_language = -1;
int g_adapterNumber = 0;
char* g_adapterName = nullptr;
int g_resolutionWidth = 0;
int g_resolutionHeight = 0;
int g_anisotropic = 2;
float g_gamma = -1.0f;

// The largest width or height of a display mode.
constexpr long kLargestModeSide = 16384;

// "%d x %d" without the undefined result of digits past an int: a number
// past a long reads as LONG_MAX or LONG_MIN.
bool ScanResolution(const char* text, long* width, long* height)
{
    char* end = nullptr;
    *width = std::strtol(text, &end, 10);
    if (end == text)
        return false;
    // For "800 x 600" the first number stops at the space, which is skipped to reach the 'x';
    // strtol itself skips the space before 600. A capital 'X' is refused, and text after the
    // second number is ignored.
    while (std::isspace(static_cast<unsigned char>(*end)))
        ++end;
    if (*end != 'x')
        return false;
    const char* second = end + 1;
    *height = std::strtol(second, &end, 10);
    return end != second;
}

// Reads a string value into a 260-byte buffer, always terminated; false when
// the key or the value is missing (or does not fit).
bool ReadValue(HKEY hive, const char* name, char (&buffer)[kBufferSize])
{
    // Emptied first, so that a caller that ignores the result, as GetAdapterName does, finds an
    // empty text.
    buffer[0] = '\0';
    HKEY key = nullptr;
    if (RegOpenKeyExA(hive, kKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    DWORD type = 0, size = kBufferSize;
    LONG result = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS) {
        // After a failed query, for instance of a value too long, the buffer's content cannot be
        // relied on.
        buffer[0] = '\0';
        return false;
    }
    // A registry string may be stored without its terminator. A value filling all 260 bytes has
    // its last byte replaced by the zero; a shorter one gets it just after its data.
    buffer[size < kBufferSize ? size : kBufferSize - 1] = '\0';
    return true;
}

char* ReadFolder(const char* name, char* out)
{
    char buffer[kBufferSize];
    if (!ReadValue(HKEY_LOCAL_MACHINE, name, buffer)) {
        DWORD length = GetCurrentDirectoryA(kBufferSize, buffer);
        // When the buffer is too small, the call answers the size it needs instead of a length.
        // The path is then taken as empty and comes out as a single backslash.
        if (length == 0 || length >= kBufferSize)
            buffer[0] = '\0';
    }
    // At most 259 characters, then '\' and the terminator: 261 bytes.
    size_t length = std::strlen(buffer);
    std::memcpy(out, buffer, length);
    // The result always ends in one added or existing backslash, so callers can append a file name
    // directly.
    if (length == 0 || buffer[length - 1] != '\\')
        out[length++] = '\\';
    out[length] = '\0';
    return out;
}

} // namespace

GameSettings::GameSettings()
{
    // The language cache is global, so making any GameSettings object causes the next GetLanguage
    // to read the registry again; the other caches stay.
    g_language = -1;
}

GameSettings::~GameSettings() = default;

char* GameSettings::GetInstallPath(char* out)
{
    return ReadFolder("Install Path", out);
}

char* GameSettings::GetInstalledFromPath(char* out)
{
    return ReadFolder("Installed From", out);
}

String GameSettings::InstallFolderRefusal()
{
    // Read whole, not through the registry readers' buffer: a longer value
    // would be taken for a missing one.
    std::string folder;
    bool found = false;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_QUERY_VALUE, &key) == ERROR_SUCCESS) {
        DWORD type = 0, size = 0;
        // The first query only asks for the size. A size of 1 is at most a lone terminator, so an
        // empty value counts as missing and the current folder is used.
        if (RegQueryValueExA(key, "Install Path", nullptr, &type, nullptr, &size) == ERROR_SUCCESS && size > 1) {
            // The extra zero byte ends the text even when the stored value has no terminator.
            std::vector<char> value(size_t(size) + 1, 0);
            if (RegQueryValueExA(key, "Install Path", nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &size) ==
                ERROR_SUCCESS) {
                folder = value.data();
                found = true;
            }
        }
        RegCloseKey(key);
    }
    if (!found) {
        // With no buffer the call answers the size needed, terminator included.
        const DWORD needed = GetCurrentDirectoryA(0, nullptr);
        std::vector<char> value(size_t(needed) + 1, 0);
        if (needed == 0 || GetCurrentDirectoryA(needed, value.data()) == 0)
            return FormatStatic("The game's folder, the current folder, has a path longer than the system gives; the "
                                "game runs from a folder of at most %d characters.",
                                kMaxInstallFolder);
        folder = value.data();
    }
    // Trailing separators do not count towards the limit: "/opt/kavan/" is measured as 10
    // characters. A lone separator stays, since it names the root.
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    // An empty text means the folder is accepted; GameWinMain ends the program with any other
    // answer.
    if (int64_t(folder.size()) <= kMaxInstallFolder)
        return String();
    String line("The game's folder '");
    line.Append(PathForMessage(folder.c_str()).CStr());
    line.Append(FormatStatic("' is %d characters long; the game runs from a folder of at most %d characters.",
                             int(folder.size()), kMaxInstallFolder));
    return line;
}

const char* GameSettings::GetGameTxtPath()
{
    // ReadFolder can write 261 bytes, one more than the registry buffer holds. The pointer
    // returned belongs to m_gameTxtPath, so it must not be used after the next call or after this
    // object is gone.
    char path[kBufferSize + 2];
    GetInstallPath(path);
    m_gameTxtPath = path;
    m_gameTxtPath.Append("Game.txt");
    return m_gameTxtPath.CStr();
}

int GameSettings::GetLanguage()
{
    if (g_language != -1)
        return g_language;
    // Only the beginning of the text is compared, with case: "German" followed by anything gives
    // 2. A missing value gives 0, like English, but an unknown language gives 3.
    char text[kBufferSize];
    if (!ReadValue(HKEY_LOCAL_MACHINE, "Language", text))
        g_language = 0;
    else if (std::strncmp(text, "German", 6) == 0)
        g_language = 2;
    else if (std::strncmp(text, "English", 7) == 0)
        g_language = 0;
    else if (std::strncmp(text, "Spanish", 7) == 0)
        g_language = 4;
    else if (std::strncmp(text, "French", 6) == 0)
        g_language = 1;
    else
        g_language = 3;
    return g_language;
}

const char* GameSettings::GetAdapterName()
{
    if (g_adapterName)
        return g_adapterName;
    char text[kBufferSize];
    ReadValue(HKEY_CURRENT_USER, "Adapter", text);
    const char* name = text;
    size_t length = std::strlen(text);
    // "1: Display" gives number 1 and the name "Display". A text of three characters or fewer is
    // kept whole as the name and leaves the number alone.
    if (length > 3) {
        // "N: name": one digit, then the name from the fourth character.
        g_adapterNumber = std::isdigit(static_cast<unsigned char>(text[0])) ? text[0] - '0' : 0;
        name = text + 3;
    }
    size_t size = std::strlen(name) + 1;
    g_adapterName = static_cast<char*>(EngineHeap::AllocTagged(size, "GameSettings", 0));
    // Nothing is cached on failure, so the next call tries again.
    if (!g_adapterName)
        return "";
    std::memcpy(g_adapterName, name, size);
    return g_adapterName;
}

int GameSettings::GetAdapterNumber()
{
    // Stays 0 until GetAdapterName has read the value.
    return g_adapterNumber;
}

void GameSettings::GetResolution(int* width, int* height)
{
    if (g_resolutionWidth == 0) {
        char text[kBufferSize];
        if (!ReadValue(HKEY_CURRENT_USER, "Resolution", text))
            std::snprintf(text, sizeof text, "640 x 480");
        long w = 0, h = 0;
        // Only a text giving both numbers counts; otherwise the next call
        // reads again. Sizes no display mode can have count as missing.
        if (ScanResolution(text, &w, &h)) {
            // One side out of range replaces both: "800 x 0" becomes 640 x 480, never a mix of the
            // two sizes.
            if (w < 1 || w > kLargestModeSide || h < 1 || h > kLargestModeSide) {
                w = 640;
                h = 480;
            }
            g_resolutionWidth = int(w);
            g_resolutionHeight = int(h);
        }
    }
    if (width)
        *width = g_resolutionWidth;
    if (height)
        *height = g_resolutionHeight;
}

int GameSettings::GetResolutionWidth()
{
    // Null pointers are allowed: the call is made only to fill the cache.
    if (g_resolutionWidth == 0)
        GetResolution(nullptr, nullptr);
    return g_resolutionWidth;
}

int GameSettings::GetResolutionHeight()
{
    if (g_resolutionHeight == 0)
        GetResolution(nullptr, nullptr);
    return g_resolutionHeight;
}

bool GameSettings::IsAnisotropicFilterOn()
{
    if (g_anisotropic != 2)
        return g_anisotropic != 0;
    char text[kBufferSize];
    if (!ReadValue(HKEY_CURRENT_USER, "AnisotropicFilter", text))
        std::snprintf(text, sizeof text, "FALSE");
    // Only the exact text "FALSE" turns the filter off; "false" or "0" turns it on.
    g_anisotropic = std::strcmp(text, "FALSE") == 0 ? 0 : 1;
    return g_anisotropic != 0;
}

float GameSettings::GetGamma()
{
    // A float holds -1 exactly, so comparing with the marker is reliable.
    if (g_gamma != -1.0f)
        return g_gamma;
    char text[kBufferSize];
    if (!ReadValue(HKEY_CURRENT_USER, "Gamma", text))
        std::snprintf(text, sizeof text, "1.5");
    std::sscanf(text, "%f", &g_gamma);
    return g_gamma;
}

void GameSettings::ResetCaches()
{
    g_language = -1;
    g_adapterNumber = 0;
    // The name came from EngineHeap and must go back there. Pointers that GetAdapterName handed
    // out earlier end here.
    if (g_adapterName)
        EngineHeap::Free(g_adapterName);
    g_adapterName = nullptr;
    g_resolutionWidth = 0;
    g_resolutionHeight = 0;
    g_anisotropic = 2;
    g_gamma = -1.0f;
}
