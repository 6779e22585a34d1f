#pragma once
// Cause 25 "Focus": the owner gained (argument 1) or lost (0) the focus; C 1 only gaining, 2 only losing,
// 0 and 3 both.
#include <cstdint>

#include "Shared/World/Events/Causes/Cause.h"

class FocusCause : public Cause {
public:
    struct Data {
        int32_t code = 0; // "C"
    };

    int ReadProperty(PropertyReader& reader) override;
    bool Test(Actor* instigator, Actor* owner, const void* argument) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
