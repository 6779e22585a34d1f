#pragma once
// "Hotpoint": shows the notice "Hotpoint %s turned %s". Its keys are read; the action is not built yet.
#include <cstdint>

#include "Engine/Core/Text/String.h"
#include "Shared/World/Events/Script/Event.h"

class HotpointEvent : public Event {
public:
    struct Data {
        int32_t state = 0; // "State"
        String name; // "Name"
    };

    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
