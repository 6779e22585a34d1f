#pragma once
// "SpawnActor": creates an actor from a type file at the target (or the
// firing particle), turned and set moving by the event's kinds; the target
// keeps a link to what it spawned. Angles are read in degrees and kept in
// radians.
#include <cstdint>

#include "Engine/Core/Text/String.h"
#include "Shared/World/Events/Script/Event.h"

class SpawnActorEvent : public Event {
public:
    struct Data {
        int32_t positionKind = 0; // "PKind"
        float offsetX = 0.0f; // "OffsetX"
        float offsetY = 0.0f; // "OffsetY"
        float offsetZ = 0.0f; // "OffsetZ"
        int32_t rotationKind = 0; // "RKind"
        float pitch = 0.0f; // "RotP"
        float yaw = 0.0f; // "RotY"
        float roll = 0.0f; // "RotR"
        int32_t velocityKind = 0; // "VKind"
        float velocityX = 0.0f; // "VX"
        float velocityY = 0.0f; // "VY"
        float velocityZ = 0.0f; // "VZ"
        String name; // "Name": empty gives "<spawned>"
        String typeFile; // "Actor"
        int32_t flags = 0; // "F"
    };

    int ReadProperty(PropertyReader& reader) override;
    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    void ExecuteAtPoint(Particle* context) override;

    const Data& GetKindData() const { return m_kind; }

private:
    // Rotation and velocity of the new actor; self and target may be null.
    // A particle's spawn takes only the world velocity (kind 0).
    void Orient(Actor* spawned, Actor* self, Actor* target, bool fromParticle);

    Data m_kind;
};
