#include "Engine/Core/Files/GamePathResolver.h"

namespace {
GamePathResolveFunction g_resolve = nullptr;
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
