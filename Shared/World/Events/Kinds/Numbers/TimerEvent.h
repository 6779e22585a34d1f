#pragma once
// "Timer": sets, stops, extends or limits the target's timer.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class TimerEvent : public Event {
public:
    struct Data {
        int32_t mode = 0; // "A": 0 set, 1 stop, 2 extend, 3 shorten, 4 at least, 5 at most
        float time = 0.0f; // "T": seconds
    };

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
