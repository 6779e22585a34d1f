/*
 * Fixes the base class's action to loading the level that is pending.
 */
#pragma once
// "FE:StartLoadedGame".
#include "Game/Events/Kinds/FrontEnd/SinglePlayerEvent.h"

class FEStartLoadedGameEvent : public SinglePlayerEvent {
public:
    FEStartLoadedGameEvent() : SinglePlayerEvent(SinglePlayerEvent::kStartLoadedGame) {}
};
