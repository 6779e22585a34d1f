#pragma once
// "SurpressDeathcam": the target player dies without its death camera.
#include "Shared/World/Events/Script/Event.h"

class SurpressDeathcamEvent : public Event {
public:
    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
};
