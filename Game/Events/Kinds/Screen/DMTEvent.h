#pragma once
// "DM:T": a text of the text database shown as a text popup in the target's
// level (or the particle's world), stacking with the other popups of kind 0.
// "SB" is the popup's grow flag; the popup list has no limit.
#include <cstdint>

#include "Engine/Core/Data/TableRef.h"
#include "Shared/World/Events/Script/Event.h"

class Level;

class DMTEvent : public Event {
public:
    struct Data {
        TableRef text;              // "w_tmf", "w_tmn"
        float time = 5.0f;          // "Time"
        float scale = 1.0f;         // "Scale"
        int32_t font = 0;           // "Font": a font name, kept as its number in the font table
        float screenX = 0.0f;       // "ScrX"
        float screenY = 0.0f;       // "ScrY"
        int32_t horizontal = 0;     // "Horz"
        int32_t vertical = 0;       // "Vert"
        int32_t grow = 0;           // "SB"
    };

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    void ExecuteAtPoint(Particle* context) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    void Show(Level* level);

    Data m_kind;
};
