#pragma once
// "CounterE": changes the target's counters (set, add, toggle, lock, unlock) or moves counter values to
// and from the level's variables.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class CounterEvent : public Event {
public:
    struct Data {
        int32_t action = 0; // "A": stored plus one; 0 (no key): nothing
        int32_t counter = 0; // "N": 0 every counter
        int32_t value = 0; // "V"
    };

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
