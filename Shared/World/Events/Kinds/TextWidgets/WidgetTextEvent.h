#pragma once
// "WidText.": clears a text widget's text items or appends one. Its keys are read; the action is not built
// yet.
#include <cstdint>

#include "Engine/Core/Text/String.h"
#include "Shared/World/Events/Script/Event.h"

class WidgetTextEvent : public Event {
public:
    struct Data {
        int32_t actions = 0; // "A": bit 1 clears, bit 0 appends
        int32_t itemNumber = 0; // "w_sub"
        String itemText; // "w_subm"
        String itemFile; // "w_suhf"
        int32_t itemIndex = 0; // "w_suhi"
    };

    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
