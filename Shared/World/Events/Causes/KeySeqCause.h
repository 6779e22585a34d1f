#pragma once
// Cause 27 "KeySeq": the actor's key sequence completed; the test always holds.
#include <cstdint>

#include "Shared/World/Events/Causes/Cause.h"

class KeySeqCause : public Cause {
public:
    struct Data {
        int32_t code = 1; // "C": 0 becomes 1
    };

    int ReadProperty(PropertyReader& reader) override;
    bool Test(Actor* instigator, Actor* owner, const void* argument) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
