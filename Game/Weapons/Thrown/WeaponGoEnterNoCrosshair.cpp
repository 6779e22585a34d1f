/*
 * Starts a weapon's "Enter" state, takes the crosshair bit from its owner's HUD, if there is one,
 * and marks it ready.
 */
#include "Game/Weapons/Thrown/WeaponGoEnterNoCrosshair.h"

#include "Game/Actors/Player/Player.h"
#include "Game/Shell/Hud/Hud.h"
#include "Game/Weapons/Base/Weapon.h"

void WeaponGoEnterNoCrosshair(Weapon* weapon)
{
    weapon->EnterStateByName("Enter");
    if (Hud* hud = weapon->GetOwner() ? weapon->GetOwner()->GetHud() : nullptr)
        hud->SetDisplayMask(hud->GetDisplayMask() & ~Hud::kCrosshairAllowed);
    weapon->SetReady(1);
}
