#pragma once
// "PlayAnim": plays an animation on the target.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class PlayAnimEvent : public Event {
public:
    struct Data {
        int32_t animation = -1; // "Animation", read by hand
    };

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
