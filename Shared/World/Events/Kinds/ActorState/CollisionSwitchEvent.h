#pragma once
// "Turn on collision" and "Turn off collision": make the target collidable or not. Its keys are read; the
// action is not built yet.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class CollisionSwitchEvent : public Event {
public:
    struct Data {
        int32_t collides = 1; // 1 "Turn on collision", 0 "Turn off collision"
    };

    explicit CollisionSwitchEvent(int32_t variant);

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
