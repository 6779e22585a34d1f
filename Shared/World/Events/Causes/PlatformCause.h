#pragma once
// Cause 35 "Platform": the owner's platform component became active (an integer argument sharing a bit
// with "C").
#include <cstdint>

#include "Shared/World/Events/Causes/Cause.h"

class PlatformCause : public Cause {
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
