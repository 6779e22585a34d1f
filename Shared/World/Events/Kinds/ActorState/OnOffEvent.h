#pragma once
// "Turn on" and "Turn off": switch the target on or off. Its keys are read; the action is not built yet.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class OnOffEvent : public Event {
public:
    struct Data {
        int32_t on = 1; // 1 "Turn on", 0 "Turn off"
    };

    explicit OnOffEvent(int32_t variant);

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
