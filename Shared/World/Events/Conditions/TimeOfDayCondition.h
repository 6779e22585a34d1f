#pragma once
// "lc_tod": the minute of the day of the actor's level clock against the window T1 to T2, inclusive, which
// wraps past midnight when T2 < T1 (codes: 0 inside, 1 outside, 2 before T1, 3 before T1 or inside, 4
// after T2, 5 after T2 or inside; other codes fail). Times are written "[T]hours:minutes".
#include <cstdint>

#include "Shared/World/Events/Conditions/LinkCondition.h"

class TimeOfDayCondition : public LinkCondition {
public:
    struct Data {
        int32_t code = 0; // "C"
        int32_t start = 0; // "T1": minutes of the day
        int32_t end = 0; // "T2": minutes of the day
    };

    int ReadProperty(PropertyReader& reader) override;
    bool Test(Actor* actor, Actor* instigator, Actor* owner) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
