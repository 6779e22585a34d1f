#pragma once
// "WidText.": clears a text widget's text items or appends one.
#include <cstdint>

#include "Shared/World/Core/Services/ScreenServices.h"
#include "Shared/World/Events/Script/Event.h"

class WidgetTextEvent : public Event {
public:
    struct Data {
        int32_t actions = 0; // "A": bit 1 clears, bit 0 appends
        WidgetTextItem item; // "w_sub", "w_subm", "w_suhf", "w_suhi"
    };

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
