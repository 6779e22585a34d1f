#pragma once
// The properties of one mode of a weapon type, read from the weapon's own
// actor file under the key of the field plus "Base", "Upgrade1" or
// "Upgrade2" ("IsUpgrade1" and "IsUpgrade2" only: the base section's flag is
// set by the reader). The position and scale place the held model in the
// view and the shot cost is spent per shot; the rest is kept as read.
#include <cstdint>

struct WeaponTypeSection {
    static constexpr int32_t kNameCapacity = 52;

    int32_t isUpgrade = 0;
    char weaponName[kNameCapacity] = {};
    int32_t weaponType = 0;
    int32_t usableUnderWater = 0;
    int32_t twoHandedWeapon = 0;
    int32_t usableWhenClimbing = 0;
    float positionX = 0.0f;
    float positionY = 0.0f;
    float positionZ = 0.0f;
    float scale = 0.0f;
    int32_t ammoPerClip = 0;
    int32_t ammoUsedPerShot = 0;
    float muzzleRidingXFactor = 0.0f;
    float muzzleRidingYFactor = 0.0f;
};
