/*
 * Reads two type numbers stored one too high, so that 0, the default, can mean "no change", and
 * applies them to the target turret.
 */
#include "Game/Events/Kinds/Devices/TurretEvent.h"

#include "Engine/Core/Data/PropertyReader.h"
#include "Game/AI/Devices/TurretObject.h"

int TurretEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadKeyedInt("ET", &enemyTurretTypePlusOne))
        return 1;
    if (reader.ReadKeyedInt("TT", &turretTypePlusOne))
        return 1;
    return Event::ReadProperty(reader);
}

void TurretEvent::Execute(Actor*, Actor*, Actor* target)
{
    TurretObject* turret = AsTurretObject(target);
    if (!turret)
        return;
    // The turret type goes first; "TT" 3 sets type 2, and "TT" 1 sets type 0.
    if (turretTypePlusOne != 0)
        turret->SetTurretType(turretTypePlusOne - 1);
    if (enemyTurretTypePlusOne != 0)
        turret->SetEnemyTurretType(enemyTurretTypePlusOne - 1);
}
