#pragma once
// "AlarmBoxSet": the target alarm box sounds ("ABStatus" 0) or stands its
// soldiers down (any other value), at once and in any state.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class AlarmBoxSetEvent : public Event {
public:
    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    int32_t alarmStatus = 0;  // "ABStatus"
};
