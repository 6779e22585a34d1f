#pragma once
// Cause 29 "MemU": a memory-unit job of kind "C" ended with a result that "S" accepts.
#include <cstdint>

#include "Shared/World/Events/Causes/Cause.h"

class MemUCause : public Cause {
public:
    struct Data {
        int32_t kind = 1; // "C"
        int32_t result = 1; // "S"
    };

    int ReadProperty(PropertyReader& reader) override;
    bool Test(Actor* instigator, Actor* owner, const void* argument) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
