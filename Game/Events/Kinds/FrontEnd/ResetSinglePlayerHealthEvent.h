/*
 * Fixes the base class's action to requesting full health from the game.
 */
#pragma once
// "ResetSinglePlayerHealth".
#include "Game/Events/Kinds/FrontEnd/SinglePlayerEvent.h"

class ResetSinglePlayerHealthEvent : public SinglePlayerEvent {
public:
    ResetSinglePlayerHealthEvent() : SinglePlayerEvent(SinglePlayerEvent::kResetHealth) {}
};
