#pragma once
// "SetEnemyTurretType": the target turret's enemy turret type becomes
// "Type" (a turret takes it only while it is an enemy turret).
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class SetEnemyTurretTypeEvent : public Event {
public:
    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    int32_t enemyTurretType = 0;  // "Type"
};
