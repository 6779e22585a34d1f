#pragma once
// "OpenCloseDoor": the target door opens ("DoorStatus" 0) or closes (any
// other value); a locked door does not open.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class OpenCloseDoorEvent : public Event {
public:
    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    int32_t doorStatus = 0;  // "DoorStatus"
};
