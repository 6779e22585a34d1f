#pragma once
// The record of each weapon type (0 to 14): the actor file of its weapon
// and three sections of properties, one per mode. The records start with
// the file alone and are filled once per run from the weapons' own files:
// the game makes every type's weapon once at its first level (each weapon
// writes its type into its record and offers its keys to it), then sets the
// records-loaded flag, after which nothing writes them again.
#include <cstdint>

#include "Engine/Core/Data/PropertyReader.h"
#include "Game/Weapons/Types/WeaponTypeSection.h"

class WeaponTypeRecord {
public:
    static constexpr int32_t kCount = 15;
    // "Weapon", then the 13 base keys, then 14 keys of each upgrade.
    static constexpr int32_t kPropertyCount = 42;
    // Data number weapons from 0 for the war club; types start at 1.
    static constexpr int32_t kHighestDataWeapon = 13;

    // The record of a type (the record of type 0 for a number that is no type).
    static WeaponTypeRecord& Get(int32_t type);
    // The table of the 42 keys (ended by a null row).
    static const PropertyTableRow* PropertyTable();

    // Whether the records were filled this run; weapons offer their keys
    // only while they were not.
    static bool AreRecordsLoaded();
    static void SetRecordsLoaded(bool loaded);
    // Every record back to its file alone and the flag cleared: a new run.
    static void ResetAll();

    // The base section's upgrade flag is set to 1 on every call, whatever
    // the key. A "Weapon" value v of 0 to 13 names type v + 1; any other
    // leaves the type as it was, with a log line. False for a key that is
    // not the record's.
    bool ReadProperty(PropertyReader& reader);

    const char* actorFile;
    int32_t weapon;  // the type's id, written by the weapon classes and "Weapon"
    WeaponTypeSection sections[3];  // base, first upgrade, second upgrade
};
