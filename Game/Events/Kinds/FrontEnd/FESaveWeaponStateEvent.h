/*
 * Fixes the base class's action to saving the player's state when fired.
 */
#pragma once
// "FE:SaveWeaponState".
#include "Game/Events/Kinds/FrontEnd/SinglePlayerEvent.h"

class FESaveWeaponStateEvent : public SinglePlayerEvent {
public:
    FESaveWeaponStateEvent() : SinglePlayerEvent(SinglePlayerEvent::kSaveWeaponState) {}
};
