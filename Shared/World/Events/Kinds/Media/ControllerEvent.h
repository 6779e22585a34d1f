#pragma once
// "Controller": binds, releases and reactivates the controllers of the target and the level's first
// player, and sets or clears bits of the controller state's first two masks.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class ControllerEvent : public Event {
public:
    struct Data {
        int32_t targetAction = 0; // "TAct"
        int32_t playerAction = 0; // "PAct"
        int32_t controller = 0; // "CNum": above 8 becomes -1
    };

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
