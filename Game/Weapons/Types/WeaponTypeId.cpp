#include "Game/Weapons/Types/WeaponTypeId.h"

namespace {

// Each name fits the 32-byte text fields of the log's table.
const char* const kNames[kWeaponTypeCount] = {
    "NONE",         "WARCLUB", "BOW",     "TECHBOW",         "SPIKED MINE",       "SNIPER PISTOL",
    "SHOTGUN",      "MINIGUN", "ROCKET LAUNCHER", "TECH WEAPON PULSE", "FLAMETHROWER", "GUIDED DEVICE",
    "GRAVITY DISRUPTER", "DARK MATTER CUBE", "CROSSBOW",
};

} // namespace

const char* GetWeaponTypeName(int32_t type)
{
    return type >= 0 && type < kWeaponTypeCount ? kNames[type] : "";
}
