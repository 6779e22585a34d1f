#pragma once
// "EnemyAIFireWeapon": fires an AI's selected weapon, from the event's hot point ("HPX").
// The data puts it at the fire frame of an attack animation.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class EnemyAIFireWeaponEvent : public Event {
public:
    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
};
