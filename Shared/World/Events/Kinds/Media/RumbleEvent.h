#pragma once
// "Rumble": rumbles a controller or every player's controller near a point. Its keys are read; the action
// is not built yet.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class RumbleEvent : public Event {
public:
    struct Data {
        float time = 1.0f; // "Time"
        float intensity = 0.0f; // "Ints"
        float radius = 0.0f; // "Rad"
        float edgeFactor = 0.0f; // "EMlt"
        int32_t who = 0; // "Who": 0 players near self, 1 self's controller
    };

    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
