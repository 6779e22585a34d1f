#pragma once
// "lc_calc" and "lc_count": counter N (from 1) of the actor compared with V1 and V2; fails when the actor
// has no such counter.
#include <cstdint>

#include "Shared/World/Events/Conditions/LinkCondition.h"

class CounterCondition : public LinkCondition {
public:
    struct Data {
        int32_t code = 0; // "C"
        int32_t value1 = 0; // "V1"
        int32_t value2 = 0; // "V2"
        int32_t counter = 1; // "N": from 1
    };

    int ReadProperty(PropertyReader& reader) override;
    bool Test(Actor* actor, Actor* instigator, Actor* owner) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
