#pragma once
// "Start timer" and "Stop timer": start or stop the target's timer. A delay ("eD") read for this kind
// becomes the timer's time, so the event fires at once.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class SetTimerEvent : public Event {
public:
    struct Data {
        int32_t start = 1; // 1 "Start timer", 0 "Stop timer"
        float time = 0.0f; // seconds, from "eD"
    };

    explicit SetTimerEvent(int32_t variant);
    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
