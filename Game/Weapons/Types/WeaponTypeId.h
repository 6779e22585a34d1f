#pragma once
// The weapon types a player can carry: 1 to 14, 0 for none. The war club's
// bite (DinoBite) and the super shotgun keep type 0. The names are the
// log's (the carry-over between levels prints them).
#include <cstdint>

enum WeaponTypeId : int32_t {
    kWeaponNone = 0,
    kWeaponWarClub = 1,
    kWeaponBow = 2,
    kWeaponTechBow = 3,
    kWeaponSpikedMine = 4,
    kWeaponSniperPistol = 5,
    kWeaponShotgun = 6,
    kWeaponMiniGun = 7,
    kWeaponRocketLauncher = 8,
    kWeaponTechWeapon = 9,
    kWeaponFlameThrower = 10,
    kWeaponGuidedDevice = 11,
    kWeaponGravityDisrupter = 12,
    kWeaponDarkMatterCube = 13,
    kWeaponCrossBow = 14,
};

constexpr int32_t kWeaponTypeCount = 15;

// "NONE", "WARCLUB", ... "CROSSBOW"; "" for a number that is no type.
const char* GetWeaponTypeName(int32_t type);
