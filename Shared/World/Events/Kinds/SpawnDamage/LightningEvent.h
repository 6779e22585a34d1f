#pragma once
// "LtngTrig": starts a lightning bolt from self to the target, or ends the
// bolts that start at the target. From a particle it does nothing.
#include <cstdint>

#include "Engine/Core/Text/String.h"
#include "Shared/World/Events/Script/Event.h"

class LightningEvent : public Event {
public:
    struct Data {
        String startHotPoint; // "shpn"
        String endHotPoint; // "thpn"
        String effect; // "pfn"
        float arch = 1.0f; // "sws"
        float jitterAngle = 1.0471976f; // "sv": degrees
        float segmentLength = 0.35f; // "sl"
        float lengthVariation = 0.15f; // "slv"
        int32_t minimumSteps = 5; // "mbf"
        int32_t life = -1; // "lt": frames; -1 for ever
        int32_t branchLifeMin = 20; // "minsbl"
        int32_t branchLifeMax = 120; // "maxsbl"
        int32_t branchSegmentsMin = 20; // "minsbns"
        int32_t branchSegmentsMax = 80; // "maxsbns"
        int32_t branches = 0; // "sb"
        int32_t turnOn = 1; // "turnon"
    };

    int ReadProperty(PropertyReader& reader) override;
    void Execute(Actor* instigator, Actor* actor, Actor* target) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
