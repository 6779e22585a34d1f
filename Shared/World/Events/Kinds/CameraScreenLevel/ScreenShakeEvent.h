#pragma once
// "Screen shake": starts a camera shake actor. at the acting actor, or at the
// particle that fires it.
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"
#include "Shared/World/Events/Script/Event.h"

class ScreenShakeEvent : public Event {
public:
    struct Data {
        float time = 1.0f; // "Time": negative: endless
        float fadeInTime = 0.0f; // "InTime"
        float fadeOutTime = 0.0f; // "OutTime"
        int32_t type = 0; // "ShakeType": 0 random walk, 1 wobble
        int32_t directions = 0; // "ShakeDirections"
        float magnitude = 0.5f; // "Magnitude"
        float radius = 0.0f; // "Radius"
        float edgeMagnitude = 0.0f; // "EdgeMagnitude"
        int32_t affect = 0; // "Affect": kept; no effect
        float frequency = 1.0f; // "Freq"
    };

    int ReadProperty(PropertyReader& reader) override;
    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    void ExecuteAtPoint(Particle* context) override;

    const Data& GetKindData() const { return m_kind; }

private:
    void Start(Level* level, const Vec3& point);

    Data m_kind;
};
