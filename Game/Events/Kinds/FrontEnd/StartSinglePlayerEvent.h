/*
 * Fixes the base class's action to cancelling a requested full health when fired.
 */
#pragma once
// "StartSinglePlayer".
#include "Game/Events/Kinds/FrontEnd/SinglePlayerEvent.h"

class StartSinglePlayerEvent : public SinglePlayerEvent {
public:
    StartSinglePlayerEvent() : SinglePlayerEvent(SinglePlayerEvent::kStartSinglePlayer) {}
};
