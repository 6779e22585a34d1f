#pragma once
// "Fog": changes the target's level's fog settings: its flags at once, its
// range, density and colour through their targets, toward which the fog
// drifts every level update.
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
    void Execute(Actor* instigator, Actor* actor, Actor* target) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
