/*
 * Fills the global weapon type records, writes weapon files, and adds inventory entries that
 * weapon tests start from, then checks states and shot ownership on a live weapon. The records are
 * shared state: FilledRecords changes them for its lifetime, and WriteWeaponFile reads a type's
 * path from them. The two Expect helpers use fatal assertions, which leave the helper but not the
 * test that called it.
 */
#include "WeaponTestSupport.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "Game/Actors/Base/GameActor.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Weapons/Base/Weapon.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Game/Weapons/Types/WeaponTypeRecord.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Game/Level.h"
#include "tools/WeaponTypeWriter.h"

namespace WeaponTest {

FilledRecords::FilledRecords(int32_t cost)
{
    // Resetting first leaves the fields the loop does not set at their reset values, not at those
    // of an earlier test.
    WeaponTypeRecord::ResetAll();
    for (int32_t type = 0; type < WeaponTypeRecord::kCount; ++type) {
        WeaponTypeRecord& record = WeaponTypeRecord::Get(type);
        record.weapon = type;
        for (WeaponTypeSection& section : record.sections) {
            section.ammoUsedPerShot = cost;
            section.scale = 1.0f;
        }
    }
    WeaponTypeRecord::SetRecordsLoaded(true);
}

FilledRecords::~FilledRecords()
{
    WeaponTypeRecord::ResetAll();
}

void WriteWeaponFile(PlayerTest::PlayerWorld& world, int32_t type, const std::string& code)
{
    WriteWeaponFile(world.dir, type, code);
}

void WriteWeaponFile(TestSupport::TempDir& dir, int32_t type, const std::string& code)
{
    std::string path = WeaponTypeRecord::Get(type).actorFile;
    // Drops the first folder: "Data\Guns\A.txt" becomes "Guns\A.txt". Without a backslash, npos +
    // 1 wraps to 0 and the whole path stays.
    path = path.substr(path.find('\\') + 1);
    std::replace(path.begin(), path.end(), '\\', '/');
    Tools::WeaponTypeDescription weapon = Tools::WeaponTypeWriter::Sample(type, path);
    weapon.code = code;
    dir.Write(path, Tools::WeaponTypeWriter::Text(weapon));
}

void AddEntry(WeaponInventory& inventory, int32_t type, int32_t ammo, bool enabled)
{
    inventory.AddEntry(type, 0);
    WeaponEntry& entry = inventory.m_entries.back();
    entry.ammo[0] = ammo;
    entry.enabled = enabled ? 1 : 0;
}

void ExpectPlainStates(Weapon* weapon, const std::vector<const char*>& names)
{
    const int32_t count = int32_t(names.size());
    // Fatal, because the loop below would read rows past the table if it held fewer states than
    // names.
    ASSERT_EQ(weapon->GetStateIdCount(), count);
    const ModeTableRow* rows = weapon->GetModeTable();
    for (int32_t i = 0; i < count; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(rows[i].id, i + 1);
        EXPECT_STREQ(rows[i].name, names[i]);
        EXPECT_EQ(rows[i].update, nullptr);
        EXPECT_EQ(rows[i].exit, nullptr);
        EXPECT_EQ(rows[i].priority, 0);
        EXPECT_EQ(rows[i].flags, 0u);
        EXPECT_TRUE(weapon->SetModeByName0(names[i]));
        EXPECT_EQ(weapon->GetStateId(), i + 1);
    }
    // With three names, rows[3] must be the nameless row that ends the table.
    EXPECT_EQ(rows[count].name, nullptr);
    const ModeTableChain* chain = weapon->GetModeTableChain();
    ASSERT_NE(chain->next, nullptr);
    EXPECT_EQ(chain->next->table[0].name, nullptr);
}

void ExpectShotsCarryThrowersRecord(Weapon* weapon, Player* thrower, Level* level)
{
    // The device finds its thrower by this record.
    EXPECT_EQ(weapon->extras ? weapon->extras->owner : nullptr, thrower);
    auto* record = new GameActor("record", "GameActor", nullptr);
    Level::AddAndInitialiseActor(level, record, nullptr);
    // The qualified call runs Actor's own SetOwner even if a derived class overrides it.
    thrower->Actor::SetOwner(record);
    weapon->Initialise();
    EXPECT_EQ(weapon->extras ? weapon->extras->owner : nullptr, record);
}

} // namespace WeaponTest
