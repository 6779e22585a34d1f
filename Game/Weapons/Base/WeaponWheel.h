#pragma once
// The level's start loadout, the actor of the key "Weapon Wheel": eight
// slots, each a weapon (numbered from 0 for the war club), its upgrades,
// whether it starts usable and the ammunition of its three modes. It
// registers itself with the game when made and removes itself once set up;
// the player's inventory reads it at its level start, before the level's
// delete list runs. It keeps the plain actor's class identity.
#include <cstdint>

#include "Shared/World/Core/Actor/Actor.h"

// The eight slots' values, as the keys give them (all 0 by default).
struct WeaponLoadout {
    static constexpr int32_t kSlotCount = 8;

    int32_t weaponSlot[kSlotCount] = {};
    int32_t upgrade1[kSlotCount] = {};
    int32_t upgrade2[kSlotCount] = {};
    int32_t startsOffWithWeapon[kSlotCount] = {};
    int32_t ammoUpgrade0[kSlotCount] = {};
    int32_t ammoUpgrade1[kSlotCount] = {};
    int32_t ammoUpgrade2[kSlotCount] = {};
};

class WeaponWheel : public Actor {
public:
    static constexpr int32_t kSlotCount = WeaponLoadout::kSlotCount;
    // Seven keys a slot.
    static constexpr int32_t kPropertyCount = 7 * kSlotCount;

    WeaponWheel(const char* name, const char* typeKey, const char* meshFile);
    ~WeaponWheel() override;

    // The loadout keys, and the game's loadout flag; any other key is refused.
    bool ReadProperty(PropertyReader& reader) override;
    // The loadout flag set, then the actor goes (the base set-up does not run).
    void Initialise() override;

    WeaponLoadout loadout;
};
