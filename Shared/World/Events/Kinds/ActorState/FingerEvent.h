#pragma once
// "Finger": joins two actors into one list, or stores an actor in a level slot.
#include <cstdint>

#include "Engine/Core/Text/String.h"
#include "Shared/World/Events/Script/Event.h"

class FingerEvent : public Event {
public:
    struct Data {
        int32_t what = 0; // "K": 0 a finger, 1 to 5 a level slot
        int32_t flags = 0; // "F": bit 0: the named actor points at the target
        String actorName; // "N"
        String levelName; // "L": level to search
    };

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
