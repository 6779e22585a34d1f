#pragma once
// "Level": drives the game's level requests: queues, requests, unloads and
// preloads levels, makes sub-levels and sets the stack flags of a level.
#include <cstdint>

#include "Engine/Core/Text/String.h"
#include "Shared/World/Events/Script/Event.h"

class LevelEvent : public Event {
public:
    struct Data {
        int32_t actions = 0; // "Do"
        String levelName; // "LN"
        String entryName; // "EN"
        int32_t flags = 0; // "F"
        int32_t typeMask = 0; // "Ty"
        int32_t subMask = 0; // "Su"
    };

    int ReadProperty(PropertyReader& reader) override;
    void Execute(Actor* instigator, Actor* actor, Actor* target) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
