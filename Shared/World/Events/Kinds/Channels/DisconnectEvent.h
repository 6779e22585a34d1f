#pragma once
// "DiscCh": removes actor links between self and target. Its keys are read; the action is not built yet.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class DisconnectEvent : public Event {
public:
    struct Data {
        int32_t what = 0; // "Co": bit set; becomes 4 when a key was read and it is 0
        int32_t channel = 0; // "Ch": 0 any
    };

    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
