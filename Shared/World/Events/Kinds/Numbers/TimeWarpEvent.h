#pragma once
// "TimeWarp": slows or speeds up the target's level for a time: the clock and actors of time class 0 by
// one factor, those of class 1 by another.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class TimeWarpEvent : public Event {
public:
    struct Data {
        float duration = 0.0f; // "D": negative: until changed; 0 ends
        float actorFactor = 0.0f; // "C"
        float clockFactor = 0.0f; // "O"
    };

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
