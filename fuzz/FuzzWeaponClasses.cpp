// The held weapon classes over any bytes: the first byte picks the class
// (war club, sniper pistol, shotgun, super shotgun, bite, spiked mine, dark
// matter cube, flamethrower, gravity disrupter, rocket launcher, minigun,
// tech weapon, bow, tech bow, crossbow), the input up to
// its first NUL is a type file's keys (text, or binary after the type
// files' signature) offered to the weapon, and each byte after the NUL is a
// button, an animation end or a frame of a length it gives. The weapon
// belongs to a player whose inventory holds its type with ammunition.
// Checked: the weapon's mode stays 0 to 2 and its state inside its table,
// and the inventory's ammunition never goes below 0.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <strings.h>

#include "Engine/Core/Data/BinaryPropertyReader.h"
#include "Engine/Core/Data/TextPropertyReader.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Game/Weapons/Heavy/MiniGun.h"
#include "Game/Weapons/Heavy/RocketLauncher.h"
#include "Game/Weapons/Heavy/TechWeapon.h"
#include "Game/Weapons/Heavy/FlameThrower.h"
#include "Game/Weapons/Heavy/GravityDisrupter.h"
#include "Game/Weapons/Held/BowObject.h"
#include "Game/Weapons/Held/CrossBow.h"
#include "Game/Weapons/Held/DinoBite.h"
#include "Game/Weapons/Held/Shotgun.h"
#include "Game/Weapons/Held/SniperPistol.h"
#include "Game/Weapons/Held/SuperShotgun.h"
#include "Game/Weapons/Held/TechBow.h"
#include "Game/Weapons/Held/WarClubObject.h"
#include "Game/Weapons/Thrown/DarkMatterCube.h"
#include "Game/Weapons/Thrown/SpikedMine.h"
#include "Game/Weapons/Types/WeaponTypeRecord.h"
#include "fuzz/FuzzSupport.h"

namespace {

void CheckWeaponClasses(bool condition)
{
    if (!condition)
        std::abort();
}

template <class T>
Weapon* New(const char* key)
{
    return new T("Weapon", key, nullptr);
}

struct WeaponClass {
    Weapon* (*make)(const char* key);
    const char* key;
};

// A class byte picks a row (modulo the count).
const WeaponClass kClasses[] = {
    {&New<WarClubObject>, "WarClubObject"},
    {&New<SniperPistol>, "SniperPistol"},
    {&New<Shotgun>, "Shotgun"},
    {&New<SuperShotgun>, "SuperShotgun"},
    {&New<DinoBite>, "DinoBite"},
    {&New<SpikedMine>, "SpikedMine"},
    {&New<DarkMatterCube>, "DarkMatterCube"},
    {&New<FlameThrower>, "FlameThrower"},
    {&New<GravityDisrupter>, "GravityDisrupter"},
    {&New<RocketLauncher>, "RocketLauncher"},
    {&New<MiniGun>, "MiniGun"},
    {&New<TechWeapon>, "TechWeapon"},
    {&New<BowObject>, "BowObject"},
    {&New<TechBow>, "TechBow"},
    {&New<CrossBow>, "CrossBow"},
};

Weapon* MakeWeaponClasses(uint8_t which)
{
    const WeaponClass& row = kClasses[which % (sizeof(kClasses) / sizeof(kClasses[0]))];
    return row.make(row.key);
}

void Feed(PropertyReader& reader, Weapon& weapon)
{
    int entries = 0;
    while (reader.Next() && !reader.AtEnd() && entries++ < 10000)
        weapon.ReadProperty(reader);
}

// An exit's end that switches takes the weapon away.
bool IsExit(Weapon& weapon)
{
    if (weapon.GetStateId() == 0)
        return false;
    for (const char* exit : {"Exit", "rocketexit", "swarmexit", "nukeexit", "FLC_Exit", "MNI_Exit", "SmartExit", "PulseExit",
             "BeamExit"})
        if (strcasecmp(weapon.GetModeName(), exit) == 0)
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    if (size == 0)
        return 0;
    const uint8_t* nul = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t keysSize = nul ? size_t(nul - data) : size;
    const uint8_t* buttons = nul ? nul + 1 : data + size;
    const size_t buttonCount = nul ? size - keysSize - 1 : 0;

    WeaponTypeRecord::ResetAll();
    {
        Player player("player", "Player", nullptr, 0, 0);
        std::unique_ptr<Weapon> weapon(MakeWeaponClasses(data[0]));
        const int32_t length = int32_t(keysSize);
        if (BinaryPropertyReader::HasSignature(data, length, 'r')) {
            BinaryPropertyReader reader;
            if (reader.Attach(data + BinaryPropertyReader::kSignatureSize, length - BinaryPropertyReader::kSignatureSize))
                Feed(reader, *weapon);
        } else if (length > 0) {
            TextPropertyReader reader;
            if (reader.OpenMemory(data, length))
                Feed(reader, *weapon);
        }
        WeaponTypeRecord::SetRecordsLoaded(true);
        WeaponInventory& inventory = player.GetInventory();
        inventory.AddEntry(weapon->GetType() ? weapon->GetType() : 1, 0);
        inventory.m_entries[0].ammo[0] = 5;
        inventory.m_entries[0].owned[1] = buttonCount > 0 && (buttons[0] & 1);
        inventory.m_entries[0].owned[2] = buttonCount > 0 && (buttons[0] & 2);
        inventory.m_entries[0].ammo[1] = inventory.m_entries[0].ammo[2] = 3;
        weapon->SetOwner(&player);
        // The heavy weapons' own set-up follows the weapon's in their Initialise.
        if (AsRocketLauncher(weapon.get()) || AsMiniGun(weapon.get()) || AsTechWeapon(weapon.get()))
            weapon->Initialise();
        else
            weapon->OnPropertiesRead();
        const int32_t states = weapon->GetStateIdCount();
        for (size_t i = 0; i < buttonCount && i < 4096; ++i) {
            switch (buttons[i] % 12) {
            case 0: weapon->Fire(); break;
            case 1: weapon->FireRelease(); break;
            case 2: weapon->AltFire(); break;
            case 3: weapon->Zoom(); break;
            case 4: weapon->CycleMode(); break;
            case 5: weapon->SpecialPress(); break;
            case 6: weapon->SpecialRelease(); break;
            case 7: weapon->Holster(); break;
            case 8: weapon->Unholster(); break;
            case 9: weapon->Update(float(buttons[i] >> 4) * 0.1f); break;
            case 10: player.m_movementFlags ^= 0x200u; break;
            default:
                // An animation end; an exit that switches leaves no weapon to drive.
                if (!IsExit(*weapon))
                    weapon->OnAnimationEnd();
                break;
            }
            CheckWeaponClasses(weapon->GetMode() >= 0 && weapon->GetMode() <= 2);
            CheckWeaponClasses(weapon->GetStateId() >= 0 && weapon->GetStateId() <= states);
            for (const WeaponEntry& entry : inventory.m_entries)
                for (int32_t ammo : entry.ammo)
                    CheckWeaponClasses(ammo >= 0);
        }
    }
    WeaponTypeRecord::ResetAll();
    return 0;
}
