#pragma once
// "Fog": changes the level's fog settings. The fog keys are kept here until the fog settings record is
// built; the action is not built yet.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class FogEvent : public Event {
public:
    struct Data {
        int32_t actions = 0; // "A"
        int32_t fogFlags = 0; // "f_f"
        float fogDensity = 1.0f; // "f_t"
        float fogBegin = 0.0f; // "f_bd"
        float fogEnd = 100.0f; // "f_ed"
        uint32_t fogColour = 0xFFFFFFFFu; // "f_c": red, green, blue, alpha
    };

    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
