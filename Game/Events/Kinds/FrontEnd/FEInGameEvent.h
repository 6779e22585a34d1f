#pragma once
// "FE:InGame": acts while its link block is read, not when it fires: the
// player the game carries between levels reloads its controls and refreshes
// its HUD as the level is entered.
#include "Shared/World/Events/Script/Event.h"

class FEInGameEvent : public Event {
public:
    FEInGameEvent();
};
