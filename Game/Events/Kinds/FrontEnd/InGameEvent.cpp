#include "Game/Events/Kinds/FrontEnd/InGameEvent.h"

#include "Game/Actors/Player/Player.h"
#include "Game/Shell/KavanGame.h"

InGameEvent::InGameEvent()
{
    // The controls and the HUD are the carried player's.
    KavanGame* game = KavanGame::Get();
    Player* player = game ? KindCast<Player>(game->GetCurrentPlayer()) : nullptr;
    if (!player)
        return;
    player->LoadControlSetup();
    player->RefreshHud();
}
