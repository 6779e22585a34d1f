#pragma once
// "RmblAD": lets every pad rumble, none, or stops pad 0's rumble.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class RumbleControlEvent : public Event {
public:
    struct Data {
        int32_t action = 0; // "Actn"
    };

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
