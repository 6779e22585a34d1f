#pragma once
// Cause 2 "CoBu": a controller button. Masks keep their low 24 bits. Its keys are read; its test is not
// built yet and holds.
#include <cstdint>

#include "Shared/World/Events/Cause.h"

class CoBuCause : public Cause {
public:
    struct Data {
        int32_t state = 0; // "C": 0 pressed, 1 released, 2 held, 3 not held
        int32_t button = 0; // "B": stored as 1 << B
        int32_t any = 0; // "Any"
        int32_t down = 0; // "Down"
        int32_t up = 0; // "Up"
    };

    int ReadProperty(PropertyReader& reader) override;
    bool Test(Actor* instigator, Actor* owner, const void* argument) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
