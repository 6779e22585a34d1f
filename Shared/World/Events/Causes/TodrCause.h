#pragma once
// Cause 4 "Todr": the clock entering or leaving a time-of-day window; the transition mask "C" chooses
// which crossings count (1 entered, 2 left, 4/8 the same moving forward, 16/32 moving backward, 64/128
// inside/outside with no previous reading).
#include <cstdint>

#include "Shared/World/Events/Causes/Cause.h"

class TodrCause : public Cause {
public:
    struct Data {
        int32_t transitions = 4; // "C": 0 becomes 20
        int32_t day = 0; // "D"
        int32_t hour = 0; // "H"
        int32_t minute = 0; // "M"
        int32_t days = 0; // "DC"
        int32_t hours = 0; // "HC"
        int32_t minutes = 0; // "MC"
    };

    int ReadProperty(PropertyReader& reader) override;
    bool Test(Actor* instigator, Actor* owner, const void* argument) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
