#pragma once
// "Calc.": evaluates an expression that stores its results in the level's variables. The expression text
// is kept; compiling and evaluating it is not built yet, nor is the action.
#include <cstdint>

#include "Engine/Core/Data/TableRef.h"
#include "Engine/Core/Text/String.h"
#include "Shared/World/Events/Script/Event.h"

class CalcEvent : public Event {
public:
    struct Data {
        String expression; // "F": expression text
        int32_t inputKind = 0; // "x": 1 history, 2 counter, 3 channel
        TableRef reference = {}; // "hf", "hi"
        int32_t counter = 0; // "co"
        int32_t channel = 0; // "ch"
    };

    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
