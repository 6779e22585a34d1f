#pragma once
// "WarclubHitFront": the club's front hit.
#include "Game/Events/Kinds/Weapons/WarclubHitEvent.h"

class WarclubHitFrontEvent : public WarclubHitEvent {
public:
    WarclubHitFrontEvent() : WarclubHitEvent(true) {}
};
