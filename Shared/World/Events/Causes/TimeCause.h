#pragma once
// Cause 43 "Time": "Time" lies inside the window that the owner's time component recorded for this raising
// (the timeline's or the playing animation's); a window that wrapped holds the times after its start and
// before its end. Without an instigator it always holds.
#include <cstdint>

#include "Shared/World/Events/Causes/Cause.h"

class TimeCause : public Cause {
public:
    struct Data {
        float time = 0.0f; // "Time": seconds
    };

    int ReadProperty(PropertyReader& reader) override;
    bool Test(Actor* instigator, Actor* owner, const void* argument) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
