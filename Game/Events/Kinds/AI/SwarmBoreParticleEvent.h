#pragma once
// "SwarmBoreParticle": starts (or, with "Start" false, stops) the swarm-bore effect on a
// soldier's body part.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class SwarmBoreParticleEvent : public Event {
public:
    struct Data {
        int32_t bodyPart = 0; // "BodyPart"
        int32_t start = 1; // "Start": bool
    };

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
