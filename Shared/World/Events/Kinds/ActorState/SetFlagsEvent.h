#pragma once
// "Set": sets and clears bits of the target's flag word (a bit in both is cleared).
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class SetFlagsEvent : public Event {
public:
    struct Data {
        int32_t setBits = 0; // "on"
        int32_t clearBits = 0; // "off"
    };

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
