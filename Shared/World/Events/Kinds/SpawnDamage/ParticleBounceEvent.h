#pragma once
// "ParticleB": bounces the particle that fired it. Its keys are read; the action is not built yet.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class ParticleBounceEvent : public Event {
public:
    struct Data {
        float normalFactor = 0.0f; // "NormM"
        float tangentFactor = 0.0f; // "TangM"
    };

    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
