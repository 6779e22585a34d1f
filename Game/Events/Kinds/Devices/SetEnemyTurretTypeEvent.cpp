/*
 * Reads an integer type, 0 if the property is absent, and hands it unchanged to the target's
 * SetEnemyTurretType when that is a turret.
 */
#include "Game/Events/Kinds/Devices/SetEnemyTurretTypeEvent.h"

#include "Engine/Core/Data/PropertyReader.h"
#include "Game/AI/Devices/TurretObject.h"

int SetEnemyTurretTypeEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadKeyedInt("Type", &enemyTurretType))
        return 1;
    return Event::ReadProperty(reader);
}

void SetEnemyTurretTypeEvent::Execute(Actor*, Actor*, Actor* target)
{
    if (TurretObject* turret = AsTurretObject(target))
        turret->SetEnemyTurretType(enemyTurretType);
}
