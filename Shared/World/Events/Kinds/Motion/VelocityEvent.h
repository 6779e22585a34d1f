#pragma once
// "Vel.": gives an actor a velocity toward a point, or a ballistic launch.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class VelocityEvent : public Event {
public:
    struct Data {
        int32_t moverRole = 0; // "Ac": stored plus one; 0 (no key): nothing
        int32_t referenceRole = 0; // "To"
        int32_t mode = 0; // "P": 0 straight, 1 ballistic, 2 ballistic with a time from the distance
        float time = 0.0f; // "T"
        float speed = 0.0f; // "S"
        int32_t pointKind = 0; // "ok"
        float x = 0.0f; // "X"
        float y = 0.0f; // "Y"
        float z = 0.0f; // "Z"
        int32_t flags = 0; // "F": bit 0: turn the yaw
    };

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
