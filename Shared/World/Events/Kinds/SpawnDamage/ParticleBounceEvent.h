#pragma once
// "ParticleB": bounces the particle that fired it off its world's current
// contact; fired by an actor it does nothing.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class ParticleBounceEvent : public Event {
public:
    struct Data {
        float normalFactor = 0.0f; // "NormM"
        float tangentFactor = 0.0f; // "TangM"
    };

    int ReadProperty(PropertyReader& reader) override;
    void ExecuteAtPoint(Particle* context) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
