#pragma once
// "Stick": while a collision is handled, the actor file "ActorSpawn" is
// spawned as "CarriedPickup" at the contact and carried by the actor that
// was hit: a spiked mine stuck to it (and owned by the particle's group
// actor, when it has one), anything else a pickup that it carries for
// 20 s. Without a contact, or when the spawn fails, nothing happens.
#include "Engine/Core/Text/String.h"
#include "Shared/World/Events/Script/Event.h"

class StickEvent : public Event {
public:
    static constexpr float kPickupLifetime = 20.0f;

    int ReadProperty(PropertyReader& reader) override;
    void ExecuteAtPoint(Particle* context) override;

    String actorSpawn; // "ActorSpawn"
};
