/*
 * Holds the fifteen weapon type records and the table that ties each property key to a byte offset
 * inside a record. The array is built when a record is first asked for. ReadProperty then lets the
 * reader store one key's value through the table and afterwards turns a "Weapon" number into a
 * type id. The loaded flag is only kept here for the callers: ReadProperty itself does not test
 * it.
 */
#include "Game/Weapons/Types/WeaponTypeRecord.h"

#include <cstddef>

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Game/Weapons/Types/WeaponTypeId.h"

namespace {

const char* const kActorFiles[WeaponTypeRecord::kCount] = {
    "y:\\Data\\Actors\\Weapons\\WarClub\\WarClub.atr",  // type 0 shares the war club's file
    "y:\\Data\\Actors\\Weapons\\WarClub\\WarClub.atr",
    "y:\\Data\\Actors\\Weapons\\Bow\\BOW.atr",
    "y:\\Data\\Actors\\Weapons\\TECHBOW\\TECHBOW.atr",
    "y:\\Data\\Actors\\Weapons\\SPIKEDMINE\\SPIKEDMINE.atr",
    "y:\\Data\\Actors\\Weapons\\SNIPERPISTOL\\SNIPERPISTOL.atr",
    "y:\\Data\\Actors\\Weapons\\Shotgun\\Shotgun.atr",
    "y:\\Data\\Actors\\Weapons\\MiniGun\\MiniGun.atr",
    "y:\\Data\\Actors\\Weapons\\ROCKETLAUNCHER\\ROCKETLAUNCHER.atr",
    "y:\\Data\\Actors\\Weapons\\TechWeapon\\TechWeapon.atr",
    "y:\\Data\\Actors\\Weapons\\Flamethrower\\Flamethrower.atr",
    "y:\\Data\\Actors\\Weapons\\GUIDEDDEVICE\\GUIDEDDEVICE.atr",
    "y:\\Data\\Actors\\Weapons\\GravityDisrupter\\GravityDisrupter.atr",
    "y:\\Data\\Actors\\Weapons\\DARKMATTERCUBE\\DARKMATTERCUBE.atr",
    "y:\\Data\\Actors\\Weapons\\CROSSBOW\\CROSSBOW.atr",
};

WeaponTypeRecord g_records[WeaponTypeRecord::kCount];
// Independent of g_recordsMade, which says only that the array holds its actor files.
bool g_recordsLoaded = false;
bool g_recordsMade = false;

void MakeRecords()
{
    // Whole records are assigned, so the type id and all three sections fall back to their
    // defaults along with the file.
    for (int32_t i = 0; i < WeaponTypeRecord::kCount; ++i)
        g_records[i] = WeaponTypeRecord{kActorFiles[i], 0, {}};
    g_recordsMade = true;
}

constexpr int32_t kSection = int32_t(offsetof(WeaponTypeRecord, sections));
constexpr int32_t kSectionBytes = int32_t(sizeof(WeaponTypeSection));
constexpr int32_t kNameCapacity = WeaponTypeSection::kNameCapacity;

// Byte offset of a member in section `mode`, counted from the start of the record. With 8-byte
// pointers the sections start at 12 and each takes 104 bytes, so AT(2, scale) is 12 + 2 * 104 + 84
// = 304.
#define AT(mode, member) (kSection + (mode) * kSectionBytes + int32_t(offsetof(WeaponTypeSection, member)))
// The suffix joins the key as adjacent string literals: "Scale" "Upgrade1" is the key
// "ScaleUpgrade1". Only the text row carries a capacity, by address.
#define SECTION(mode, suffix)                                                                      \
    {"WeaponName" suffix, PropertyReader::kText, AT(mode, weaponName), &kNameCapacity},           \
    {"WeaponType" suffix, PropertyReader::kInt, AT(mode, weaponType), nullptr},                    \
    {"UsableUnderWater" suffix, PropertyReader::kBool, AT(mode, usableUnderWater), nullptr},       \
    {"TwoHandedWeapon" suffix, PropertyReader::kBool, AT(mode, twoHandedWeapon), nullptr},         \
    {"UsableWhenClimbing" suffix, PropertyReader::kBool, AT(mode, usableWhenClimbing), nullptr},   \
    {"PositionX" suffix, PropertyReader::kFloat, AT(mode, positionX), nullptr},                    \
    {"PositionY" suffix, PropertyReader::kFloat, AT(mode, positionY), nullptr},                    \
    {"PositionZ" suffix, PropertyReader::kFloat, AT(mode, positionZ), nullptr},                    \
    {"Scale" suffix, PropertyReader::kFloat, AT(mode, scale), nullptr},                            \
    {"AmmoPerClip" suffix, PropertyReader::kInt, AT(mode, ammoPerClip), nullptr},                  \
    {"AmmoUsedPerShot" suffix, PropertyReader::kInt, AT(mode, ammoUsedPerShot), nullptr},          \
    {"MuzzleRidingXFactor" suffix, PropertyReader::kFloat, AT(mode, muzzleRidingXFactor), nullptr}, \
    {"MuzzleRidingYFactor" suffix, PropertyReader::kFloat, AT(mode, muzzleRidingYFactor), nullptr}

const PropertyTableRow kTable[] = {
    {"Weapon", PropertyReader::kInt, int32_t(offsetof(WeaponTypeRecord, weapon)), nullptr},
    SECTION(0, "Base"),
    {"IsUpgrade1", PropertyReader::kBool, AT(1, isUpgrade), nullptr},
    SECTION(1, "Upgrade1"),
    {"IsUpgrade2", PropertyReader::kBool, AT(2, isUpgrade), nullptr},
    SECTION(2, "Upgrade2"),
    {nullptr, 0, 0, nullptr},
};
#undef SECTION
#undef AT

// 1 + 13 + 14 + 14 keys and the null row make 43. A line added to SECTION adds three rows, so
// kPropertyCount must grow by 3 with it.
static_assert(sizeof kTable / sizeof kTable[0] == WeaponTypeRecord::kPropertyCount + 1);

} // namespace

WeaponTypeRecord& WeaponTypeRecord::Get(int32_t type)
{
    if (!g_recordsMade)
        MakeRecords();
    // Writes through the reference for a bad number, such as -1 or 15, land in record 0.
    return g_records[type >= 0 && type < kCount ? type : 0];
}

const PropertyTableRow* WeaponTypeRecord::PropertyTable()
{
    return kTable;
}

bool WeaponTypeRecord::AreRecordsLoaded()
{
    return g_recordsLoaded;
}

void WeaponTypeRecord::SetRecordsLoaded(bool loaded)
{
    g_recordsLoaded = loaded;
}

void WeaponTypeRecord::ResetAll()
{
    // The array is refilled in place, so references handed out by Get stay valid but see the
    // cleared values.
    MakeRecords();
    g_recordsLoaded = false;
}

bool WeaponTypeRecord::ReadProperty(PropertyReader& reader)
{
    // The table has no row for the base flag. Standing before the lookup, this also happens for a
    // key that is then refused.
    sections[0].isUpgrade = 1;
    // The reader overwrites `weapon` directly, so the old type has to be saved first.
    const int32_t before = weapon;
    if (!reader.ReadTableProperty(this, kTable))
        return false;
    if (reader.IsKey("Weapon")) {
        // The type indexes the records later: a number that names no type is refused.
        if (weapon >= 0 && weapon <= kHighestDataWeapon) {
            // Data 7 becomes type 8, the rocket launcher; data 0 becomes 1, so the data can never
            // name type 0.
            weapon += 1;
        } else {
            // Logged before the old type is put back, while `weapon` still holds the refused
            // number.
            LogPrintf("%s: \"Weapon\" %d names no weapon (0 to %d); the record keeps type %d.\n",
                      reader.GetSourceName(), weapon, kHighestDataWeapon, before);
            weapon = before;
        }
    }
    // True for a refused number too: the key was the record's, only its value was not usable.
    return true;
}
