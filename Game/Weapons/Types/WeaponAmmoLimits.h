#pragma once
// The ammunition limits of each weapon type: the most ammunition of each
// mode (modes 0, 1 and 2 are the upgrade levels and the ammunition slots)
// and the highest mode the type has; a mode above it does not exist. The
// gravity disrupter's three modes share mode 0's pool.
#include <cstdint>

struct WeaponAmmoLimits {
    int32_t maxAmmo[3];
    int32_t highestMode;

    // The row of a type; the row of type 0 (all zero) for a number that is no type.
    static const WeaponAmmoLimits& Get(int32_t type);
    // The limit of a type's mode; 0 for a mode outside 0 to 2.
    static int32_t GetAmmoLimit(int32_t type, int32_t mode);
};
