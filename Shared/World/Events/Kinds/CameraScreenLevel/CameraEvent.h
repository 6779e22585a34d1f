#pragma once
// "Camera": changes the level's main camera when it is a target camera:
// framing, targets, tuning, field of view, roll and height offset.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class CameraEvent : public Event {
public:
    struct Data {
        int32_t actions = 0; // "Do"
        int32_t priority = 0; // "Pri": kept; no effect
        float weight = 1.0f; // "Wt": kept; no effect
        float follow1 = -1.0f; // "FR1"
        float follow2 = -1.0f; // "FR2"
        float follow3 = -1.0f; // "FR3"
        float follow4 = -1.0f; // "FR4"
        float fieldOfViewLower = -1.0f; // "FVL"
        float fieldOfViewUpper = -1.0f; // "FVU"
        float targetFieldOfView = -1.0f; // "TFV": degrees; -1 the default
        float fieldOfViewTime = 1.0f; // "FVCT"
        float viewAngleChange = 0.0f; // "RDT": degrees
        int32_t viewAngleDirection = 0; // "RDR"
        float viewAngleTime = 0.0f; // "RTM"
        float heightOffset = 0.0f; // "AYO"
    };

    int ReadProperty(PropertyReader& reader) override;
    void Execute(Actor* instigator, Actor* actor, Actor* target) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
