/*
 * Adds no keys of its own, so reading properties stays with Event.
 */
#pragma once
// "Reset": resets the target.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class ResetEvent : public Event {
public:
    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
};
