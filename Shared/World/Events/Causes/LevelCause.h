#pragma once
// Cause 28 "Level.": an integer argument that must share a bit with "An" and hold every bit of "On".
#include <cstdint>

#include "Shared/World/Events/Causes/Cause.h"

class LevelCause : public Cause {
public:
    struct Data {
        int32_t any = 0; // "An"
        int32_t all = 0; // "On"
    };

    int ReadProperty(PropertyReader& reader) override;
    bool Test(Actor* instigator, Actor* owner, const void* argument) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
