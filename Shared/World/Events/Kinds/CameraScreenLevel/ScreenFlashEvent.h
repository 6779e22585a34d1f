#pragma once
// "Screen flash": starts a screen flash actor. at the acting actor, or at the
// particle that fires it.
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"
#include "Shared/World/Events/Script/Event.h"

class ScreenFlashEvent : public Event {
public:
    struct Data {
        float time = 1.0f; // "Time"
        float fadeInTime = 0.1f; // "FadeInTime"
        float fadeOutTime = 0.1f; // "FadeOutTime"
        float red = 0.0f; // "Red"
        float green = 0.0f; // "Green"
        float blue = 0.0f; // "Blue"
        float alpha = 0.0f; // "Alpha"
        float radius = 0.0f; // "Radius"
        int32_t affect = 0; // "Affect": kept; no effect
    };

    int ReadProperty(PropertyReader& reader) override;
    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    void ExecuteAtPoint(Particle* context) override;

    const Data& GetKindData() const { return m_kind; }

private:
    void Start(Level* level, const Vec3& point);

    Data m_kind;
};
