#pragma once
// "LightFlash": a short-lived light, made where the event fired (at the
// target, or where the firing particle is) and, with "FollowsActor",
// following it; it always goes into the topmost level of the game, so that
// a flash fired from a level below still lights the one on screen.
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"
#include "Engine/Core/Text/String.h"
#include "Shared/World/Events/Script/Event.h"

class AttachedLight;

class LightFlashEvent : public Event {
public:
    struct Data {
        int32_t lightColor = 0;      // "LightColor", packed
        int32_t specularColor = 0;   // "SpecularColor", packed
        float intensity = 0.0f;      // "LightIntensity"
        float time = 0.0f;           // "Time"
        float radius = 0.0f;         // "Radius"
        int32_t followsActor = 0;    // "FollowsActor"
        int32_t blinkCount = 0;      // "BlinkCount"
        float blinkDuration = 0.0f;  // "BlinkDuration"
        String hotPointName;         // "HotpointName"
    };

    int ReadProperty(PropertyReader& reader) override;
    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    void ExecuteAtPoint(Particle* context) override;

    Data& GetKindData() { return m_kind; }

private:
    // Made and set up; null when there is no top level or no memory.
    AttachedLight* Make(const Vec3& at);

    Data m_kind;
};
