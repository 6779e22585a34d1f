/*
 * Reads an amount and has the instigating weapon use that much ammunition. The amount stays 0
 * until the "Amount" key is read.
 */
#include "Game/Events/Kinds/Weapons/DecrementAmmoEvent.h"

#include "Engine/Core/Data/PropertyReader.h"
#include "Game/Weapons/Base/Weapon.h"

void DecrementAmmoEvent::Execute(Actor* instigator, Actor*, Actor*)
{
    if (Weapon* weapon = AsWeapon(instigator))
        weapon->UseAmmo(amount);
}

int DecrementAmmoEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.IsKey("Amount")) {
        reader.GetInt(&amount);
        return 1;
    }
    return Event::ReadProperty(reader);
}
