#pragma once
// "LockUnlockDoor": the target door is unlocked ("LockedStatus" 0) or
// locked (any other value).
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class LockUnlockDoorEvent : public Event {
public:
    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    int32_t lockedStatus = 0;  // "LockedStatus"
};
