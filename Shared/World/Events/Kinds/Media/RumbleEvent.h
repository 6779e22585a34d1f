#pragma once
// "Rumble": rumbles the pads of the players near self (or near a particle), or self's own pad (or that
// of the actor a particle struck).
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class RumbleEvent : public Event {
public:
    struct Data {
        float time = 1.0f; // "Time"
        float intensity = 0.0f; // "Ints"
        float radius = 0.0f; // "Rad"
        float edgeFactor = 0.0f; // "EMlt"
        int32_t who = 0; // "Who": 0 players near self, 1 self's controller
    };

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    void ExecuteAtPoint(Particle* context) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
