/*
 * Sends object creation and name resolution through g_game when it is set; without it, objects
 * come from the engine's factories, names stay as written and the default distance is 0.
 */
#include "Shared/World/Events/Script/ScriptFactory.h"

#include "Engine/Core/Text/String.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Events/Script/ScriptFactories.h"

namespace ScriptFactory {

Event* CreateEvent(const char* name)
{
    return g_game ? g_game->CreateEvent(name) : CreateEngineEvent(name);
}

Cause* CreateCause(const char* name)
{
    return g_game ? g_game->CreateCause(name) : CreateEngineCause(name);
}

LinkCondition* CreateLinkCondition(const char* name)
{
    return g_game ? g_game->CreateLinkCondition(name) : CreateEngineLinkCondition(name);
}

void ResolveDataPath(String& name)
{
    if (!g_game || name.IsEmpty())
        return;
    // The result is built in a second string because name's own text is the input of the call.
    String resolved;
    g_game->ResolvePathString(resolved, name.CStr());
    Game::NormalisePath(resolved);
    name = resolved;
}

void ResolveLevelName(String& name)
{
    if (g_game && !name.IsEmpty())
        g_game->ResolveRequestName(name);
}

int32_t DefaultSoundDistance()
{
    return g_game ? g_game->GetDefaultSoundDV() : 0;
}

} // namespace ScriptFactory
