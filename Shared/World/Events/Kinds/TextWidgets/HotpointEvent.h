#pragma once
// "Hotpoint": shows the notice "Hotpoint %s turned %s" for two seconds (the game shell's hotpoint message).
#include <cstdint>

#include "Engine/Core/Text/String.h"
#include "Shared/World/Events/Script/Event.h"

class HotpointEvent : public Event {
public:
    struct Data {
        int32_t state = 0; // "State"
        String name; // "Name"
    };

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
