#pragma once
// "Turn on collision" and "Turn off collision": make the target collidable or not.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class CollisionSwitchEvent : public Event {
public:
    struct Data {
        int32_t collides = 1; // 1 "Turn on collision", 0 "Turn off collision"
    };

    explicit CollisionSwitchEvent(int32_t variant);
    void Execute(Actor* instigator, Actor* actor, Actor* target) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
