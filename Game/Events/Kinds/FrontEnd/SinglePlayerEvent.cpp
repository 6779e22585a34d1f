/*
 * Turns the action chosen at construction into one call on the game object. The three actors play
 * no part, and without a game nothing happens, so the derived events only pick an action.
 */
#include "Game/Events/Kinds/FrontEnd/SinglePlayerEvent.h"

#include "Game/Shell/KavanGame.h"

void SinglePlayerEvent::Execute(Actor*, Actor*, Actor*)
{
    KavanGame* game = KavanGame::Get();
    if (!game)
        return;
    switch (m_action) {
    case kStartLoadedGame:
        game->LoadPendingLevel();
        break;
    case kSaveWeaponState:
        game->SavePlayerState();
        break;
    case kStartSinglePlayer:
        game->CancelFullHealth();
        break;
    case kResetHealth:
        game->RequestFullHealth();
        break;
    case kQuitSinglePlayer:
        game->ReleaseSavedPlayer();
        break;
    }
}
