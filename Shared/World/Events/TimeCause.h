#pragma once
// Cause 43 "Time": a time inside the window that the owner's time component publishes. Its keys are read;
// its test is not built yet and holds.
#include <cstdint>

#include "Shared/World/Events/Cause.h"

class TimeCause : public Cause {
public:
    struct Data {
        float time = 0.0f; // "Time": seconds
    };

    int ReadProperty(PropertyReader& reader) override;
    bool Test(Actor* instigator, Actor* owner, const void* argument) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
