#pragma once
// "Wdgt.": changes a text widget's text, font, sizes, colours and sprite. The font is kept by name and
// found in the game's font table when it fires.
#include <cstdint>

#include "Engine/Core/Data/TableRef.h"
#include "Engine/Core/Text/String.h"
#include "Shared/World/Events/Script/Event.h"

class WidgetEvent : public Event {
public:
    struct Data {
        String text; // "w_t": escapes decoded when read
        TableRef textReference = {}; // "w_tmf", "w_tmn"
        float widthScale = -1.0f; // "w_fsx": negative: unchanged
        float heightScale = -1.0f; // "w_fsy": negative: unchanged
        String font; // "w_fon", read by hand
        float backgroundAlpha = -1.0f; // "w_ba": negative: unchanged
        uint32_t backgroundColour = 0; // "w_bc", read by hand: red, green, blue in the low bytes
        uint32_t textColour = 0; // "w_fc", read by hand: alpha 255 when red, green or blue is set
        String sprite; // "w_bm": "None" removes the sprite
    };

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
