#pragma once
// Cause 18 "Counter": one of the owner's counters changed.
#include <cstdint>

#include "Shared/World/Events/Causes/Cause.h"

class CounterCause : public Cause {
public:
    struct Data {
        int32_t counter = 0; // "N": 0 never matches
        int32_t value = 0; // "V"
        int32_t comparison = 5; // "C"
        int32_t oldValue = 0; // "OV"
        int32_t oldComparison = 0; // "OC"
        int32_t hasOldComparison = 0; // "OC" was given
    };

    int ReadProperty(PropertyReader& reader) override;
    bool Test(Actor* instigator, Actor* owner, const void* argument) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
