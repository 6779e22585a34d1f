#pragma once
// "Snd": sets parameters of the level's sound group, from its value or a level variable.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class SoundGroupEvent : public Event {
public:
    struct Data {
        int32_t which = 2; // "C": bits 0 to 3: parameters 0 to 3; parameter 1 when absent
        float value = 0.0f; // "V"
        int32_t source = 0; // "Fnc": 0 "V", 1 to 5 M1..M5
    };

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
