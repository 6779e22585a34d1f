#pragma once
// "lc_tod": the minute of the day of the level's clock against the window T1 to T2 (which wraps past
// midnight when T2 < T1). Times are written "[T]hours:minutes". Its keys are read; its test is not built
// yet and holds.
#include <cstdint>

#include "Shared/World/Events/LinkCondition.h"

class TimeOfDayCondition : public LinkCondition {
public:
    struct Data {
        int32_t code = 0; // "C"
        int32_t start = 0; // "T1": minutes of the day
        int32_t end = 0; // "T2": minutes of the day
    };

    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
