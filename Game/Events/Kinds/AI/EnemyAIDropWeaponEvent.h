#pragma once
// "EnemyAIDropWeapon": drops an AI's primary weapon.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class EnemyAIDropWeaponEvent : public Event {
public:
    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
};
