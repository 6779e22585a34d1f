#pragma once
// "Force impulse": pushes the actors within a radius.
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"
#include "Shared/World/Events/Script/Event.h"

class ForceImpulseEvent : public Event {
public:
    struct Data {
        float forceOut = 10.0f; // "FrcX"
        float forceUp = 10.0f; // "FrcY"
        float forceSide = 0.0f; // "FrcZ"
        int32_t categories = 0; // "Types": 0 every category
        float radius = 0.0f; // "Rad": 0 the whole level
        int32_t forceMode = 0; // "Kind"
        float centreScale = 1.0f; // "Cntr"
        float edgeScale = 0.0f; // "Edge"
        int32_t flat = 0; // "VDir"
        int32_t nudgeKind = 0; // "NudK"
        float nudgeValue = 0.0f; // "NudP"
    };

    void ExecuteAtPoint(Particle* context) override;
    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    // Every eligible actor of the level around the centre; the skipped
    // actor (the pushing one) is left alone.
    void Push(Level* level, const Vec3& centre, Actor* skipped);

    Data m_kind;
};
