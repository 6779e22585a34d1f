#pragma once
// "Calc.": evaluates an expression that works through its assignments to the level's variables, with X
// taken from a history value, a counter or a channel of the target. "F" is compiled when read; a text that
// does not compile is refused, and the event then does nothing.
#include <cstdint>

#include "Engine/Core/Data/TableRef.h"
#include "Engine/Core/Text/String.h"
#include "Shared/World/Events/Script/Event.h"
#include "Shared/World/Events/Script/ScriptExpression.h"

class CalcEvent : public Event {
public:
    struct Data {
        String expression; // "F": expression text, as read
        int32_t inputKind = 0; // "x": 1 history, 2 counter, 3 channel
        TableRef reference = {}; // "hf", "hi"
        int32_t counter = 0; // "co"
        int32_t channel = 0; // "ch"
    };

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }
    const ScriptExpression& GetExpression() const { return m_expression; }

private:
    Data m_kind;
    ScriptExpression m_expression;
};
