#pragma once
// "Display message": shows a timed text message. The font is kept by name until the game's font table is
// reached; the action is not built yet.
#include <cstdint>

#include "Engine/Core/Text/String.h"
#include "Shared/World/Events/Script/Event.h"

class DisplayMessageEvent : public Event {
public:
    struct Data {
        String text; // "Text"
        float time = 5.0f; // "Time"
        float scale = 1.0f; // "Scale"
        String font; // "Font", read by hand
        float screenX = 0.0f; // "ScrX"
        float screenY = 0.0f; // "ScrY"
        int32_t horizontal = 0; // "Horz": 1 left, 2 right, other centre
        int32_t vertical = 0; // "Vert": 1 top, 2 bottom, other centre
    };

    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
