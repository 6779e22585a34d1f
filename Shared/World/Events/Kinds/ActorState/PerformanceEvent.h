#pragma once
// "PlayPG": starts or stops a performance set of the target's level.
#include <cstdint>

#include "Engine/Core/Text/String.h"
#include "Shared/World/Events/Script/Event.h"

class PerformanceEvent : public Event {
public:
    struct Data {
        String name; // "Name"
        int32_t action = 0; // "A": 0 start, 1 stop
    };

    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
