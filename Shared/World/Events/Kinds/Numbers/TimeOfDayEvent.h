#pragma once
// "tod.": sets or advances the target level's time of day, then raises "Tod" and "Todr" on every actor of
// the level with the reading before the change.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class TimeOfDayEvent : public Event {
public:
    struct Data {
        int32_t mode = 0; // "A": 0 add, 1 set
        int32_t days = 0; // "D"
        int32_t hours = 0; // "H"
        int32_t minutes = 0; // "M"
        float seconds = 0.0f; // "S"
    };

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
