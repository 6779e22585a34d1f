#pragma once
// "Turn on" and "Turn off": switch the target on or off.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class OnOffEvent : public Event {
public:
    struct Data {
        int32_t on = 1; // 1 "Turn on", 0 "Turn off"
    };

    explicit OnOffEvent(int32_t variant);
    void Execute(Actor* instigator, Actor* actor, Actor* target) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
