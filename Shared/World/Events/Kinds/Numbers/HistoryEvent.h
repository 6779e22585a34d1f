#pragma once
// "Hist": sets, adds to, resets or reads a history value, moves it to and from the level's variables, or
// gives the target its own history reference.
#include <cstdint>

#include "Engine/Core/Data/TableRef.h"
#include "Shared/World/Events/Script/Event.h"

class HistoryEvent : public Event {
public:
    struct Data {
        int32_t function = 0; // "Fnc"
        TableRef reference = {}; // "HstF", "Itm"; 0: the target's own
        int32_t value = 0; // "Val"
    };

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
