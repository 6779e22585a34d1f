#pragma once
// The weapons in the player's small world: the type records filled as if
// the weapons' files had been read, weapon files of the built classes in the
// world's data folder, and a player whose inventory holds entries given by
// the test.
#include <cstdint>
#include <string>
#include <vector>

#include "../Actors/Player/PlayerTestSupport.h"

class Level;
class Player;
class Weapon;
class WeaponInventory;

namespace WeaponTest {

// Every record names its own type, with a shot cost of `cost` in each mode
// (loaded); the records reset to their files at the end.
class FilledRecords {
public:
    explicit FilledRecords(int32_t cost = 1);
    ~FilledRecords();
    FilledRecords(const FilledRecords&) = delete;
    FilledRecords& operator=(const FilledRecords&) = delete;
};

// The type's weapon file (the record's path under the data folder) with
// the class code, in text.
void WriteWeaponFile(PlayerTest::PlayerWorld& world, int32_t type, const std::string& code);
void WriteWeaponFile(TestSupport::TempDir& dir, int32_t type, const std::string& code);

// An entry of the type (mode 0 owned, the ammunition of mode 0, enabled).
void AddEntry(WeaponInventory& inventory, int32_t type, int32_t ammo, bool enabled = true);

// The weapon's states are exactly these names, numbered from 1 in this order,
// each a plain animation (no handlers, priority or flags) entered by its name,
// and its table chains to the weapon base's empty one.
void ExpectPlainStates(Weapon* weapon, const std::vector<const char*>& names);

// The thrown weapon's shots carry its thrower; once the thrower has a record
// of its own (its owner), the weapon started again carries the record.
void ExpectShotsCarryThrowersRecord(Weapon* weapon, Player* thrower, Level* level);

} // namespace WeaponTest
