#pragma once
// "Hey": calls the target's attention to an actor.
#include <cstdint>

#include "Engine/Core/Text/String.h"
#include "Shared/World/Events/Script/Event.h"

class HeyEvent : public Event {
public:
    struct Data {
        int32_t other = 0; // "K": 0 the instigator, 1 self's finger
        float value = 0.0f; // "V"
        String message; // "M"
    };

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
