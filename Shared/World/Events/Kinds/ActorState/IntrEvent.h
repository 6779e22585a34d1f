#pragma once
// "Intr": sends message 2 from the acting actor to the target.
#include "Shared/World/Events/Script/Event.h"

class IntrEvent : public Event {
public:
    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
};
