#include "Game/Events/Kinds/FrontEnd/InGameEvent.h"

#include "Game/Shell/KavanGame.h"

InGameEvent::InGameEvent()
{
    // The controls and the HUD are the carried player's.
    KavanGame* game = KavanGame::Get();
    if (!game || !game->GetCurrentPlayer())
        return;
}
