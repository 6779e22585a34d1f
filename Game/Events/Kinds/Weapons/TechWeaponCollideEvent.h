#pragma once
// "TechWeaponCollide", fired by the tech weapon's shots at a collision: a
// sphere of radius 1 swept one unit on from the particle along its motion
// starts the chain shock of the game actor it meets (half a second, the
// chain level "Level", the particle's group actor as the source); a soldier
// that can be electrocuted is asked to be.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class TechWeaponCollideEvent : public Event {
public:
    static constexpr float kRadius = 1.0f;
    static constexpr float kChainTime = 0.5f;
    static constexpr int32_t kElectrocution = 124;

    void ExecuteAtPoint(Particle* context) override;
    int ReadProperty(PropertyReader& reader) override;

    int32_t level = 0;  // "Level"
};
