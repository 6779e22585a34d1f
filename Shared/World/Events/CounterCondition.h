#pragma once
// "lc_calc" and "lc_count": a counter of the actor compared with V1 and V2. Its keys are read; its test is
// not built yet and holds.
#include <cstdint>

#include "Shared/World/Events/LinkCondition.h"

class CounterCondition : public LinkCondition {
public:
    struct Data {
        int32_t code = 0; // "C"
        int32_t value1 = 0; // "V1"
        int32_t value2 = 0; // "V2"
        int32_t counter = 1; // "N": from 1
    };

    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
