#include "Game/Events/Kinds/FrontEnd/FEInGameEvent.h"

#include "Game/Actors/Player/Player.h"
#include "Game/Shell/KavanGame.h"

FEInGameEvent::FEInGameEvent()
{
    // The controls and the HUD are the carried player's.
    KavanGame* game = KavanGame::Get();
    Player* player = game ? KindCast<Player>(game->GetCurrentPlayer()) : nullptr;
    if (!player)
        return;
    player->LoadControlSetup();
    player->RefreshHud();
}
