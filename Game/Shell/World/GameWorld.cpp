#include "Game/Shell/World/GameWorld.h"

#include <new>

#include "App/Input/ControllerState.h"
#include "Game/Shell/Screen/TextPopup.h"
#include "Shared/World/Core/EngineActors/Microphone.h"
#include "Shared/World/Core/Game/Game.h"

GameWorld::GameWorld(const char* name)
    : Level(name)
{
    // The popups' stacking lists start afresh with each level.
    FreeTextPopupLists();
}

GameWorld::~GameWorld()
{
    FreeTextPopupLists();
    if (g_game)
        if (ControllerState* controllers = g_game->GetControllers())
            controllers->StopRumble();
}

void GameWorld::InitEffects()
{
    particlePoolSize = kParticlePool;
    swooshPoolSize = kSwooshPool;
    Level::InitEffects();
}

void GameWorld::OnLoaded()
{
    // Levels of flag 2 get the engine's own camera and "[Microphone]".
    if (!IsEmpty() && !(worldSettings.flags & 2)) {
        if (Microphone* mic = new (std::nothrow) Microphone("Mic", nullptr, nullptr)) {
            SetOnlyListener(mic);
            AddAndInitialiseActor(this, mic, nullptr);
        }
    }
    Level::OnLoaded();
}
