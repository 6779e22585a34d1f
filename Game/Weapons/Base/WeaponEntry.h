#pragma once
// One weapon type a player holds: the ammunition and ownership of its three
// modes, the mode used in the hand, whether it may be used and whether its
// modes share the first mode's ammunition.
#include <cstdint>

struct WeaponEntry {
    int32_t type = 0;
    int32_t ammo[3] = {0, 0, 0};
    int32_t owned[3] = {1, 0, 0};
    uint8_t currentMode = 0;
    int32_t enabled = 0;
    int32_t sharedAmmo = 0;
};
