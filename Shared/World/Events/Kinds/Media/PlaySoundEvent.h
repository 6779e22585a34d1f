#pragma once
// "Play sound": plays and controls sounds on an actor's, the level's or the global sound list. The sound
// reference text is kept until sound references are built; the action is not built yet.
#include <cstdint>

#include "Engine/Core/Text/String.h"
#include "Shared/World/Events/Script/Event.h"

class PlaySoundEvent : public Event {
public:
    struct Data {
        int32_t placement = 0; // "F"
        int32_t actions = 1; // "A"
        int32_t key = 0; // "SC"
        int32_t list = 0; // "LG"
        float fadeIn = 0.0f; // "FI"
        float fadeOut = -1.0f; // "FO": 0 becomes -1
        float volume = 0.0f; // "VV"
        float pitch = 0.0f; // "PiP"
        float pan = 0.0f; // "PaP"
        int32_t volumeRelative = 0; // "VT"
        int32_t pitchRelative = 0; // "PiT"
        int32_t panRelative = 0; // "PaT"
        String hotPoint; // "HPN"
        float offsetX = 0.0f; // "OX"
        float offsetY = 0.0f; // "OY"
        float offsetZ = 0.0f; // "OZ"
        int32_t distance = 30; // "DV": 0 the game's default, negative 0
        String sound; // "SoundFile": sound reference text
    };

    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
