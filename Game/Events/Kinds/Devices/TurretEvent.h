#pragma once
// "Turret": a nonzero "TT" makes the target turret of type TT - 1, then a
// nonzero "ET" gives it the enemy turret type ET - 1; 0 leaves that alone.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class TurretEvent : public Event {
public:
    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    int32_t enemyTurretTypePlusOne = 0;  // "ET"
    int32_t turretTypePlusOne = 0;       // "TT"
};
