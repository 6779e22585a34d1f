#pragma once
// "Damage": damages one actor, every actor, or the actors within a radius,
// chosen by "Who"; invulnerable actors are skipped.
#include <cstdint>

#include "Engine/Core/Text/String.h"
#include "Shared/World/Events/Script/Event.h"

class ContactRecord;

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
    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    void ExecuteAtPoint(Particle* context) override;

    const Data& GetKindData() const { return m_kind; }

private:
    // Unless invulnerable; with a contact, the info carries it.
    void DamageDirectly(Actor* victim, Actor* source, Particle* particle, ContactRecord* contact) const;

    Data m_kind;
};
