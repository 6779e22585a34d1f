#pragma once
// Cause 40 "Sound": a sound of a list finished; its three argument words must equal "A", "SC" (stored plus
// one) and "LG".
#include <cstdint>

#include "Shared/World/Events/Causes/Cause.h"

class SoundCause : public Cause {
public:
    struct Data {
        int32_t first = 0; // "A"
        int32_t key = 1; // "SC": stored plus one
        int32_t listKind = 0; // "LG"
    };

    int ReadProperty(PropertyReader& reader) override;
    bool Test(Actor* instigator, Actor* owner, const void* argument) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
