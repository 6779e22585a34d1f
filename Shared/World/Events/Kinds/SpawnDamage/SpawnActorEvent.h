#pragma once
// "SpawnActor": creates an actor from a type file. Angles are read in degrees and kept in radians. Its
// keys are read; the action is not built yet.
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

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
