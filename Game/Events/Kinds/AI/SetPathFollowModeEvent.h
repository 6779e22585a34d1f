#pragma once
// "SetPathFollowMode": when an AI's path follower travels the given way ("Direction" 0
// forward, 1 backward), the state named "Mode" becomes its pending move
// state; any other direction, or an AI without a follower, is left alone.
#include <cstdint>

#include "Engine/Core/Text/String.h"
#include "Shared/World/Events/Script/Event.h"

class SetPathFollowModeEvent : public Event {
public:
    struct Data {
        int32_t direction = 0; // "Direction"
        String mode; // "Mode"
    };

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
