/*
 * Fixes the base class's action to releasing the saved player when fired.
 */
#pragma once
// "QuitSinglePlayer".
#include "Game/Events/Kinds/FrontEnd/SinglePlayerEvent.h"

class QuitSinglePlayerEvent : public SinglePlayerEvent {
public:
    QuitSinglePlayerEvent() : SinglePlayerEvent(SinglePlayerEvent::kQuitSinglePlayer) {}
};
