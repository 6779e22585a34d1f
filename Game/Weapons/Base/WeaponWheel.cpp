/*
 * Reads a weapon loadout from named properties and offers it through KavanGame to
 * WeaponInventory::RestoreOnLevelEnter. The constructor registers the actor, property reading or
 * initialisation marks the loadout present, and the destructor withdraws both. The inventory takes
 * the loadout only while flag and pointer are both set.
 */
#include "Game/Weapons/Base/WeaponWheel.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Game/Shell/KavanGame.h"

namespace {

// Byte offset of element n, stepping four bytes: AT(upgrade1, 3) lies 12 bytes past the start of
// upgrade1.
#define AT(field, n) int32_t(offsetof(WeaponLoadout, field) + (n) * sizeof(int32_t))
#define SLOT(n)                                                                 \
    {"WeaponSlot" #n, PropertyReader::kInt, AT(weaponSlot, n), nullptr},        \
    {"Upgrade1Slot" #n, PropertyReader::kBool, AT(upgrade1, n), nullptr},       \
    {"Upgrade2Slot" #n, PropertyReader::kBool, AT(upgrade2, n), nullptr},       \
    {"StartsOffWithWeapon" #n, PropertyReader::kBool, AT(startsOffWithWeapon, n), nullptr}, \
    {"AmmoUPG0Slot" #n, PropertyReader::kInt, AT(ammoUpgrade0, n), nullptr},    \
    {"AmmoUPG1Slot" #n, PropertyReader::kInt, AT(ammoUpgrade1, n), nullptr},    \
    {"AmmoUPG2Slot" #n, PropertyReader::kInt, AT(ammoUpgrade2, n), nullptr}

const PropertyTableRow kTable[] = {
    SLOT(0), SLOT(1), SLOT(2), SLOT(3), SLOT(4), SLOT(5), SLOT(6), SLOT(7),
    {nullptr, 0, 0, nullptr},
};
#undef SLOT
#undef AT

// Eight slots of seven rows make 56 properties; the extra one is the null end row.
static_assert(sizeof kTable / sizeof kTable[0] == WeaponWheel::kPropertyCount + 1);

} // namespace

WeaponWheel::WeaponWheel(const char* name, const char* typeKey, const char* meshFile)
    : Actor(name, typeKey, meshFile)
{
    SetCollidable(false);
    if (KavanGame* game = KavanGame::Get())
        game->loadoutActor = this;
}

WeaponWheel::~WeaponWheel()
{
    if (KavanGame* game = KavanGame::Get()) {
        game->loadoutPresent = 0;
        game->loadoutActor = nullptr;
    }
}

bool WeaponWheel::ReadProperty(PropertyReader& reader)
{
    if (KavanGame* game = KavanGame::Get())
        game->loadoutPresent = 1;
    return reader.ReadTableProperty(&loadout, kTable) != 0;
}

void WeaponWheel::Initialise()
{
    // Set here too, so a wheel for which no property was read still counts as present.
    if (KavanGame* game = KavanGame::Get())
        game->loadoutPresent = 1;
    Destroy();
}
