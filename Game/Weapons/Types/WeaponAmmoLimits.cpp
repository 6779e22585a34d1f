#include "Game/Weapons/Types/WeaponAmmoLimits.h"

#include "Game/Weapons/Types/WeaponTypeId.h"

namespace {

const WeaponAmmoLimits kLimits[kWeaponTypeCount] = {
    {{0, 0, 0}, 0},        // none
    {{0, 0, 0}, 0},        // war club
    {{40, 15, 0}, 1},      // bow
    {{40, 15, 10}, 2},     // tech bow
    {{10, 10, 0}, 1},      // spiked mine
    {{100, 100, 0}, 1},    // sniper pistol
    {{50, 50, 0}, 1},      // shotgun
    {{100, 200, 0}, 1},    // minigun
    {{5, 10, 1}, 2},       // rocket launcher
    {{100, 100, 100}, 2},  // tech weapon
    {{120, 120, 0}, 1},    // flamethrower
    {{1, 0, 0}, 0},        // guided device
    {{150, 0, 0}, 2},      // gravity disrupter
    {{5, 5, 0}, 1},        // dark matter cube
    {{40, 15, 10}, 2},     // crossbow
};

} // namespace

const WeaponAmmoLimits& WeaponAmmoLimits::Get(int32_t type)
{
    return kLimits[type >= 0 && type < kWeaponTypeCount ? type : 0];
}

int32_t WeaponAmmoLimits::GetAmmoLimit(int32_t type, int32_t mode)
{
    return mode >= 0 && mode < 3 ? Get(type).maxAmmo[mode] : 0;
}
