/*
 * Sets the engine allocator first, so that the game's constructor already runs with it; a failed
 * allocation clears g_game and returns null.
 */
#include "Game/Shell/CreateGame.h"

#include <new>

#include "Engine/Core/Memory/EngineAllocator.h"
#include "Engine/Core/Memory/SmallBlockAllocator.h"
#include "Game/Shell/KavanGame.h"

Game* CreateGame(Win32DX8_Engine* engine)
{
    SetEngineAllocator(GetSmallBlockAllocator());
    KavanGame* game = new (std::nothrow) KavanGame(engine);
    if (!game)
        g_game = nullptr;
    return game;
}
