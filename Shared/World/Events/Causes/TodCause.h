#pragma once
// Cause 3 "Tod": the owner's level clock shows the day, hour and minute given (-1: any).
#include <cstdint>

#include "Shared/World/Events/Causes/Cause.h"

class TodCause : public Cause {
public:
    struct Data {
        int32_t day = 0; // "D"
        int32_t hour = 0; // "H"
        int32_t minute = 0; // "M"
    };

    int ReadProperty(PropertyReader& reader) override;
    bool Test(Actor* instigator, Actor* owner, const void* argument) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
