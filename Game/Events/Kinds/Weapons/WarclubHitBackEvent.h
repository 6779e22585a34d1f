#pragma once
// "WarclubHitBack": the club's back hit.
#include "Game/Events/Kinds/Weapons/WarclubHitEvent.h"

class WarclubHitBackEvent : public WarclubHitEvent {
public:
    WarclubHitBackEvent() : WarclubHitEvent(false) {}
};
