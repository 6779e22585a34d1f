#pragma once
// "RmblAD": enables, disables or stops controller rumble. Its keys are read; the action is not built yet.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class RumbleControlEvent : public Event {
public:
    struct Data {
        int32_t action = 0; // "Actn"
    };

    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
