#pragma once
// "Display message": shows a timed text message (the game shell's message widget) in the target's level,
// or in the particle's world. The font is kept by name and found in the game's font table when it fires.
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

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    void ExecuteAtPoint(Particle* context) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

protected:
    void Show(Level* level);

    Data m_kind;
};
