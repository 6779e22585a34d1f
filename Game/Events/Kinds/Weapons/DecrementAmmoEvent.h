#pragma once
// "DecrementAmmo": a weapon that fires it spends "Amount" rounds (-1: the
// cost of a shot of its mode); fired by anything else it does nothing.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class DecrementAmmoEvent : public Event {
public:
    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    int32_t amount = 0;
};
