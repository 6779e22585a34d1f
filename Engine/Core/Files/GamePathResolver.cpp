/*
 * Keeps two process-wide path settings: an optional function that maps a name to another, and the
 * game data root, which archive look-ups strip from a full name to try the shorter one.
 */
#include "Engine/Core/Files/GamePathResolver.h"

#include <cstring>
#include <string>

#include "Engine/Core/Files/NormalizePath.h"

namespace {
GamePathResolveFunction g_resolve = nullptr;
// Normalised, ending in '\'; empty when there is none.
std::string g_dataRoot;
}

void SetGamePathResolver(GamePathResolveFunction resolve)
{
    g_resolve = resolve;
}

GamePathResolveFunction GetGamePathResolver()
{
    return g_resolve;
}

const char* ResolveGamePath(const char* name)
{
    if (!name || !g_resolve)
        return name;
    return g_resolve(name);
}

// The old root is dropped first, so a null, empty or unusable root leaves none set.
void SetGameDataRoot(const char* root)
{
    g_dataRoot.clear();
    char normalised[kNormalizedNameCapacity];
    if (!root || !*root || !NormalizePath(root, normalised, sizeof normalised) || !normalised[0])
        return;
    g_dataRoot = normalised;
    if (g_dataRoot.back() != '\\')
        g_dataRoot += '\\';
}

// The root's closing separator keeps c:\game from matching c:\game2\a. A name equal to the root
// gives null, as nothing is left of it.
const char* NameUnderGameDataRoot(const char* normalisedName)
{
    if (g_dataRoot.empty() || !normalisedName)
        return nullptr;
    if (std::strncmp(normalisedName, g_dataRoot.c_str(), g_dataRoot.size()) != 0)
        return nullptr;
    const char* rest = normalisedName + g_dataRoot.size();
    return *rest ? rest : nullptr;
}
