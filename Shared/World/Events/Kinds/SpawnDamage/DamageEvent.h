#pragma once
// "Damage": damages one actor, every actor, or the actors within a radius. Its keys are read; the action
// is not built yet.
#include <cstdint>

#include "Engine/Core/Text/String.h"
#include "Shared/World/Events/Script/Event.h"

class DamageEvent : public Event {
public:
    struct Data {
        float damage = 1.0f; // "Damage"
        int32_t categories = 0; // "Types"
        float radius = 0.0f; // "Radius"
        float edgeDamage = 0.0f; // "EdgeDamage"
        int32_t who = 0; // "Who"
        int32_t kind = 0; // "Kind"
        String hotPoint; // "HPN"
    };

    int ReadProperty(PropertyReader& reader) override;

    const Data& GetKindData() const { return m_kind; }

private:
    Data m_kind;
};
