#pragma once
// "GTFr": reads its time and has no effect.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class GTFrEvent : public Event {
public:
    struct Data {
        float time = 0.0f; // "Time"
    };

    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
