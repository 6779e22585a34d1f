// The weapons between levels: the items of "SaveFile.hst" written when a
// level is left (with their log), and the inventory rebuilt from the level's
// "Weapon Wheel" loadout and those items when the next one is entered.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/Data/HistoryFile.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Actors/Player/PlayerGame.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Game/Weapons/Base/WeaponWheel.h"
#include "Game/Weapons/Types/WeaponAmmoLimits.h"
#include "Game/Weapons/Types/WeaponTypeId.h"
#include "Game/Weapons/Types/WeaponTypeRecord.h"
#include "Shared/World/Core/WorldTestSupport.h"
#include "../WeaponTestSupport.h"

using PlayerTest::PlayerWorld;

namespace {

// Item n (numbered from 1) of the weapon type t's six.
int32_t ItemOf(int32_t t, int32_t k)
{
    return 6 * t - 6 + k;
}

class WeaponCarryOver : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved.assign(90, 0);
        player = world.AddPlayer({0, 0, 0});
        inventory = &player->GetInventory();
    }
    // SaveFile.hst with the values as set (item n is value n - 1).
    void LoadSave()
    {
        world.SetHistory({{"SaveFile.hst", saved}});
    }
    void SetItem(int32_t item, int32_t value) { saved[size_t(item - 1)] = value; }
    int32_t Item(int32_t item) const { return world.HistoryValue("SaveFile.hst", item - 1); }
    // A "Weapon Wheel" registered with the game, not yet set up.
    WeaponWheel& Wheel()
    {
        wheel = new WeaponWheel("wheel", "Weapon Wheel", nullptr);
        world.game->loadoutPresent = 1;
        return *wheel;
    }
    // A new wheel's loadout with these weapon slots.
    WeaponLoadout& Loadout(const std::array<int32_t, 8>& slots)
    {
        WeaponLoadout& loadout = Wheel().loadout;
        for (size_t n = 0; n < slots.size(); ++n)
            loadout.weaponSlot[n] = slots[n];
        return loadout;
    }
    // The club and the sniper pistol with 24 rounds, both enabled, and the
    // pistol saved enabled with `rounds`; the save loaded.
    WeaponLoadout& ClubAndPistol(int32_t rounds)
    {
        WeaponLoadout& l = Loadout({0, 4, 0, 0, 0, 0, 0, 0});
        l.startsOffWithWeapon[0] = l.startsOffWithWeapon[1] = 1;
        l.ammoUpgrade0[1] = 24;
        SetItem(ItemOf(kWeaponSniperPistol, 1), 1);
        SetItem(ItemOf(kWeaponSniperPistol, 4), rounds);
        LoadSave();
        return l;
    }
    const WeaponEntry* EntryOf(int32_t type) const
    {
        for (const WeaponEntry& entry : inventory->m_entries)
            if (entry.type == type)
                return &entry;
        return nullptr;
    }

    WeaponTest::FilledRecords records;
    PlayerWorld world;
    Player* player = nullptr;
    WeaponInventory* inventory = nullptr;
    std::vector<int32_t> saved;
    WeaponWheel* wheel = nullptr;
};

TEST_F(WeaponCarryOver, TheSaveWritesRaisedFlagsAndClampedAmmunitionWithItsLog)
{
    LoadSave();
    HistoryFile* save = PlayerGame::FindHistory("SaveFile.hst");
    ASSERT_NE(save, nullptr);
    save->GetItem(ItemOf(kWeaponMiniGun, 4)).maximum = 50;
    inventory->m_entries.clear();
    WeaponTest::AddEntry(*inventory, kWeaponWarClub, 0);
    WeaponTest::AddEntry(*inventory, kWeaponMiniGun, 60);
    WeaponTest::AddEntry(*inventory, kWeaponShotgun, 12, false);
    inventory->m_entries[2].owned[1] = 1;
    save->SetValue(ItemOf(kWeaponShotgun, 1), 1); // enabled earlier: a save never clears it
    WorldTest::LogLines log;
    inventory->SaveOnLevelExit();
    EXPECT_EQ(log.Count("Leaving Level player\n"), 1);
    EXPECT_EQ(log.Count("Saving Weapon 7   Enabled   Ammo 0 = 60   Ammo 1 = 0   Ammo 2 = 0\n"), 1);
    EXPECT_EQ(log.Count("Saving Weapon 6   Upgrade 1   Ammo 0 = 12   Ammo 1 = 0   Ammo 2 = 0\n"), 1);
    EXPECT_EQ(log.Count("Saving Weapon 1"), 0) << "the club is never saved";
    EXPECT_EQ(Item(ItemOf(kWeaponMiniGun, 1)), 1);
    EXPECT_EQ(Item(ItemOf(kWeaponMiniGun, 4)), 50) << "the log shows 60, the item keeps its maximum";
    EXPECT_EQ(Item(ItemOf(kWeaponShotgun, 1)), 1);
    EXPECT_EQ(Item(ItemOf(kWeaponShotgun, 2)), 1);
    EXPECT_EQ(Item(ItemOf(kWeaponShotgun, 4)), 12);
}

TEST_F(WeaponCarryOver, WithoutTheSaveFileNothingIsWrittenButALogLine)
{
    WeaponTest::AddEntry(*inventory, kWeaponMiniGun, 60);
    WorldTest::LogLines log;
    inventory->SaveOnLevelExit();
    EXPECT_EQ(log.Count("Weapons not saved: there is no \"SaveFile.hst\""), 1);
    EXPECT_EQ(log.Count("Saving Weapon"), 0);
    inventory->RestoreOnLevelEnter(); // reads 0 for every item
    const WeaponEntry* minigun = EntryOf(kWeaponMiniGun);
    ASSERT_NE(minigun, nullptr);
    EXPECT_EQ(minigun->ammo[0], 0);
}

TEST_F(WeaponCarryOver, WithoutALoadoutEveryTypeIsListedAndOnlyTheClubUsable)
{
    SetItem(ItemOf(kWeaponShotgun, 1), 1);  // enabled: not applied without a loadout
    SetItem(ItemOf(kWeaponShotgun, 2), 1);  // upgrade 1
    SetItem(ItemOf(kWeaponShotgun, 4), 70); // clamped to 50
    SetItem(ItemOf(kWeaponRocketLauncher, 3), 1);
    SetItem(ItemOf(kWeaponRocketLauncher, 6), 1);
    SetItem(ItemOf(kWeaponBow, 4), 30);
    SetItem(ItemOf(kWeaponCrossBow, 4), 30);
    LoadSave();
    inventory->RestoreOnLevelEnter();
    ASSERT_EQ(inventory->GetEntryCount(), 14);
    for (int32_t i = 0; i < 14; ++i) {
        EXPECT_EQ(inventory->m_entries[size_t(i)].type, i + 1);
        EXPECT_EQ(inventory->m_entries[size_t(i)].enabled, i == 0 ? 1 : 0) << i;
    }
    const WeaponEntry& shotgun = *EntryOf(kWeaponShotgun);
    EXPECT_EQ(shotgun.owned[1], 1);
    EXPECT_EQ(shotgun.ammo[0], 50);
    EXPECT_EQ(shotgun.sharedAmmo, 1);
    EXPECT_EQ(EntryOf(kWeaponRocketLauncher)->owned[2], 1);
    EXPECT_EQ(EntryOf(kWeaponRocketLauncher)->ammo[2], 0) << "the rocket's third mode starts empty";
    EXPECT_EQ(EntryOf(kWeaponMiniGun)->sharedAmmo, 0);
    // The arrows pooled: 60 clamped to 40 in every bow.
    for (int32_t type : {kWeaponBow, kWeaponTechBow, kWeaponCrossBow})
        EXPECT_EQ(EntryOf(type)->ammo[0], 40) << type;
    EXPECT_EQ(inventory->GetCurrentIndex(), 0);
}

TEST_F(WeaponCarryOver, ARecordNamingNoTypeAddsNoEntry)
{
    WeaponTypeRecord::Get(kWeaponShotgun).weapon = 15;
    WeaponTypeRecord::Get(kWeaponMiniGun).weapon = 0;
    LoadSave();
    WorldTest::LogLines log;
    inventory->RestoreOnLevelEnter();
    EXPECT_EQ(inventory->GetEntryCount(), 12);
    EXPECT_EQ(EntryOf(kWeaponShotgun), nullptr);
    EXPECT_EQ(log.Count("2 weapon records name no weapon type"), 1);
}

TEST_F(WeaponCarryOver, ARecordNamingAnEarlierRecordsTypeAddsNoEntry)
{
    WeaponTypeRecord::Get(kWeaponMiniGun).weapon = kWeaponShotgun;
    WeaponTypeRecord::Get(kWeaponRocketLauncher).weapon = kWeaponShotgun;
    LoadSave();
    WorldTest::LogLines log;
    inventory->RestoreOnLevelEnter();
    EXPECT_EQ(inventory->GetEntryCount(), 12);
    int32_t shotguns = 0;
    for (const WeaponEntry& entry : inventory->m_entries)
        shotguns += entry.type == kWeaponShotgun;
    EXPECT_EQ(shotguns, 1);
    EXPECT_EQ(log.Count("2 weapon records name a weapon type an earlier record named"), 1);
}

TEST_F(WeaponCarryOver, TheLoadoutGivesTheSlotsAndTheSavedItemsOverrideIt)
{
    // Slots: the club, the shotgun (enabled, 12, upgrade 1), the sniper
    // pistol twice, a rocket launcher with its third mode, the tech bow,
    // and a slot naming no weapon.
    WeaponLoadout& l = Loadout({0, 5, 4, 4, 7, 2, 20, 0});
    l.startsOffWithWeapon[0] = l.startsOffWithWeapon[1] = l.startsOffWithWeapon[2] = 1;
    l.ammoUpgrade0[1] = 12;
    l.upgrade1[1] = 1;
    l.ammoUpgrade0[2] = 24;
    l.ammoUpgrade0[3] = 99; // the second pistol slot adds nothing
    l.startsOffWithWeapon[4] = 1;
    l.upgrade2[4] = 1;
    l.ammoUpgrade2[4] = 1;
    l.ammoUpgrade0[5] = 10;
    l.ammoUpgrade2[5] = 3;
    l.startsOffWithWeapon[5] = 1;
    SetItem(ItemOf(kWeaponSniperPistol, 1), 1);
    SetItem(ItemOf(kWeaponSniperPistol, 4), 30);
    SetItem(ItemOf(kWeaponShotgun, 1), 0); // the shotgun was never saved enabled
    SetItem(ItemOf(kWeaponRocketLauncher, 1), 1);
    SetItem(ItemOf(kWeaponRocketLauncher, 3), 1);
    SetItem(ItemOf(kWeaponRocketLauncher, 6), 1);
    SetItem(ItemOf(kWeaponTechBow, 1), 1);
    LoadSave();
    WorldTest::LogLines log;
    inventory->RestoreOnLevelEnter();
    ASSERT_EQ(inventory->GetEntryCount(), 5);
    const int32_t types[5] = {kWeaponWarClub, kWeaponShotgun, kWeaponSniperPistol, kWeaponRocketLauncher,
        kWeaponTechBow};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(inventory->m_entries[size_t(i)].type, types[i]);
    const WeaponEntry& shotgun = *EntryOf(kWeaponShotgun);
    EXPECT_EQ(shotgun.enabled, 0);
    EXPECT_EQ(shotgun.owned[1], 0) << "item 6t-4 is 0";
    EXPECT_EQ(shotgun.ammo[0], 12);
    EXPECT_EQ(log.Count("Weapon SHOTGUN    Disabled    Ammo 0 = 12      Ammo 1 = 0      Ammo 2 = 0\n"), 1);
    const WeaponEntry& pistol = *EntryOf(kWeaponSniperPistol);
    EXPECT_EQ(pistol.enabled, 1);
    EXPECT_EQ(pistol.ammo[0], 54) << "24 from the loadout plus 30 saved";
    EXPECT_EQ(log.Count("Weapon SNIPER PISTOL    Ammo 0 = 54      Ammo 1 = 0      Ammo 2 = 0\n"), 1);
    EXPECT_EQ(EntryOf(kWeaponRocketLauncher)->owned[2], 1);
    EXPECT_EQ(EntryOf(kWeaponRocketLauncher)->ammo[2], 0);
    EXPECT_EQ(EntryOf(kWeaponTechBow)->owned[2], 0) << "the saved items decide the upgrades";
    EXPECT_EQ(EntryOf(kWeaponTechBow)->ammo[2], 3);
    EXPECT_EQ(log.Count("\"WeaponSlot6\" 20 names no weapon"), 1);
    EXPECT_EQ(log.Count("Entering Level player\n"), 1);
    delete wheel;
    EXPECT_EQ(world.game->loadoutPresent, 0);
    EXPECT_EQ(world.game->loadoutActor, nullptr);
}

// A loaded game's level: its save was made in a level whose loadout it
// counted already, so the saved rounds replace the loadout's rather than add
// to them, and a saved weapon the loadout lacks (a pickup) is listed too.
TEST_F(WeaponCarryOver, ALoadedGamesLevelTakesTheSavedWeaponsAsTheyAre)
{
    SetItem(ItemOf(kWeaponShotgun, 1), 1);
    SetItem(ItemOf(kWeaponShotgun, 4), 8);
    WeaponLoadout& l = ClubAndPistol(24);
    HistoryFile* save = PlayerGame::FindHistory("SaveFile.hst");
    ASSERT_NE(save, nullptr);
    struct Case {
        bool loaded;
        int32_t pistol;
        bool shotgun;
    } cases[] = {{false, std::min(48, WeaponInventory::GetAmmoLimit(kWeaponSniperPistol, 0)), false},
                 {true, 24, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loaded ? "a loaded game" : "between levels");
        WorldTest::LogLines log;
        inventory->RestoreFrom(&l, save, c.loaded);
        ASSERT_NE(EntryOf(kWeaponSniperPistol), nullptr);
        EXPECT_EQ(EntryOf(kWeaponSniperPistol)->ammo[0], c.pistol);
        EXPECT_EQ(EntryOf(kWeaponShotgun) != nullptr, c.shotgun);
        if (c.shotgun) {
            EXPECT_EQ(EntryOf(kWeaponShotgun)->enabled, 1);
            EXPECT_EQ(EntryOf(kWeaponShotgun)->ammo[0], 8);
            EXPECT_EQ(log.Count("Weapon SHOTGUN    Saved    Ammo 0 = 8      Ammo 1 = 0      Ammo 2 = 0\n"), 1);
        }
    }
    delete wheel;
}

// A loaded game lists every saved weapon its level's loadout lacks, the
// first type after the club and the last among them.
TEST_F(WeaponCarryOver, ALoadedGameListsTheSavedWeaponsTheLoadoutLacks)
{
    const struct {
        int32_t type;
        int32_t rounds;
    } cases[] = {{kWeaponBow, 9}, {kWeaponShotgun, 8}, {kWeaponCrossBow, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // The club alone.
        WeaponLoadout& l = Loadout({0, 0, 0, 0, 0, 0, 0, 0});
        l.startsOffWithWeapon[0] = 1;
        saved.assign(90, 0);
        SetItem(ItemOf(c.type, 1), 1);
        SetItem(ItemOf(c.type, 4), c.rounds);
        LoadSave();
        inventory->RestoreFrom(&l, PlayerGame::FindHistory("SaveFile.hst"), true);
        ASSERT_EQ(inventory->GetEntryCount(), 2);
        const WeaponEntry* taken = EntryOf(c.type);
        ASSERT_NE(taken, nullptr) << "picked up and saved";
        EXPECT_EQ(taken->enabled, 1);
        EXPECT_EQ(taken->ammo[0], c.rounds);
        delete wheel;
    }
}

// The saved weapons are taken as they are in the level a load asked for, at
// its entry and at a restart of it; the first entry into any other level (a
// new game after a load whose level never came), a quit to the menu or the
// weapons saved for the next level end that: the loadout's rounds are then
// added to the saved ones again.
TEST_F(WeaponCarryOver, ALoadsWeaponsBelongToTheLevelItAskedFor)
{
    ClubAndPistol(7);
    KavanGame& game = *world.game;
    const int32_t whole = 7, added = 31;
    const std::string here = world.level->GetName();
    const struct {
        const char* what;
        const char* load;  // the level a load asks for (null: none)
        void (*between)(KavanGame&);
        int32_t pistol;
    } steps[] = {
        {"a load whose level never came, then a new game", "$/Data/Levels/Gone/Gone.atr", nullptr, added},
        {"that game's restart", nullptr, nullptr, added},
        {"a load of this level", here.c_str(), nullptr, whole},
        {"its restart", nullptr, nullptr, whole},
        {"after a quit to the menu", nullptr, [](KavanGame& g) { g.ReleaseSavedPlayer(); }, added},
        {"a load of this level again", here.c_str(), nullptr, whole},
        {"after the weapons were saved for the next level", nullptr, [](KavanGame& g) { g.SavePlayerState(); },
         added},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.load) {
            game.SetPendingLevelName(step.load);
            game.LoadPendingLevel();
        }
        if (step.between)
            step.between(game);
        inventory->RestoreOnLevelEnter();
        ASSERT_NE(EntryOf(kWeaponSniperPistol), nullptr);
        EXPECT_EQ(EntryOf(kWeaponSniperPistol)->ammo[0], step.pistol);
    }
    delete wheel;
}

TEST_F(WeaponCarryOver, CountsAtTheIntegerLimitsEndBetweenNoneAndTheLimit)
{
    // A loadout and a save may hold any count: the sums neither wrap nor
    // leave a weapon with less than none.
    WeaponLoadout& l = Loadout({0, 4, 5, 0, 0, 0, 0, 0});
    l.startsOffWithWeapon[1] = l.startsOffWithWeapon[2] = 1;
    l.ammoUpgrade0[1] = INT32_MAX;
    l.ammoUpgrade0[2] = -5;
    SetItem(ItemOf(kWeaponSniperPistol, 1), 1);
    SetItem(ItemOf(kWeaponSniperPistol, 4), 30);
    SetItem(ItemOf(kWeaponShotgun, 1), 1);
    SetItem(ItemOf(kWeaponShotgun, 4), INT32_MIN);
    LoadSave();
    inventory->RestoreOnLevelEnter();
    EXPECT_EQ(EntryOf(kWeaponSniperPistol)->ammo[0], WeaponAmmoLimits::GetAmmoLimit(kWeaponSniperPistol, 0));
    EXPECT_EQ(EntryOf(kWeaponShotgun)->ammo[0], 0);
    delete wheel;

    // Without a loadout: the bows' pool of two lowest counts.
    SetItem(ItemOf(kWeaponBow, 4), INT32_MIN);
    SetItem(ItemOf(kWeaponCrossBow, 4), INT32_MIN);
    SetItem(ItemOf(kWeaponShotgun, 5), INT32_MAX);
    LoadSave();
    inventory->RestoreOnLevelEnter();
    for (int32_t type : {kWeaponBow, kWeaponTechBow, kWeaponCrossBow})
        EXPECT_EQ(EntryOf(type)->ammo[0], 0) << type;
    EXPECT_EQ(EntryOf(kWeaponShotgun)->ammo[1], WeaponAmmoLimits::GetAmmoLimit(kWeaponShotgun, 1));

    // Slots at the limits name no weapon (the type was once worked out
    // before the range was checked, past the largest int).
    Loadout({INT32_MAX, INT32_MIN, 4, 0, 0, 0, 0, 0});
    LoadSave();
    WorldTest::LogLines log;
    inventory->RestoreOnLevelEnter();
    EXPECT_EQ(log.Count("\"WeaponSlot0\" 2147483647 names no weapon"), 1);
    EXPECT_EQ(log.Count("\"WeaponSlot1\" -2147483648 names no weapon"), 1);
    EXPECT_NE(EntryOf(kWeaponSniperPistol), nullptr);
    delete wheel;
}

// A wheel slot names the weapon of type slot + 1, 0 (the club) to 13 (the
// crossbow); one past either end adds nothing and says so.
TEST_F(WeaponCarryOver, ASlotNamesAWeaponFromTheClubToTheCrossbowAndNoOtherNumber)
{
    const struct {
        int32_t slot;
        int32_t type;  // kWeaponNone: the slot adds nothing
    } cases[] = {{0, kWeaponWarClub}, {12, kWeaponDarkMatterCube}, {13, kWeaponCrossBow}, {14, kWeaponNone},
                 {-1, kWeaponNone}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        // The fourth slot; the others are the club.
        Loadout({0, 0, 0, c.slot, 0, 0, 0, 0});
        LoadSave();
        WorldTest::LogLines log;
        inventory->RestoreOnLevelEnter();
        const std::string refused =
            "Weapon Wheel: \"WeaponSlot3\" " + std::to_string(c.slot) + " names no weapon (0 to 13); the slot adds nothing.\n";
        EXPECT_EQ(log.Count(refused), c.type == kWeaponNone ? 1 : 0);
        for (const WeaponEntry& entry : inventory->m_entries)
            EXPECT_TRUE(entry.type >= kWeaponWarClub && entry.type <= kWeaponCrossBow) << entry.type;
        ASSERT_EQ(inventory->GetEntryCount(), c.type == kWeaponNone || c.type == kWeaponWarClub ? 1 : 2);
        if (c.type != kWeaponNone) {
            EXPECT_NE(EntryOf(c.type), nullptr);
        }
        delete wheel;
    }
}

TEST_F(WeaponCarryOver, TheWheelReadsItsKeysRefusesOthersAndRemovesItself)
{
    WeaponWheel& w = Wheel();
    world.game->loadoutPresent = 0;
    EXPECT_EQ(world.game->loadoutActor, &w);
    Level::AddAndInitialiseActor(world.level, &w, nullptr);
    EXPECT_EQ(world.game->loadoutPresent, 1);
    EXPECT_FALSE(w.IsAlive()) << "queued for deletion by its own set-up";
    EXPECT_FALSE(w.IsCollidable());
    EXPECT_EQ(w.GetClassInfo(), &Actor::s_classInfo) << "a plain actor's identity";
    world.Step(); // the delete list runs
    EXPECT_EQ(world.game->loadoutPresent, 0);
    EXPECT_EQ(world.game->loadoutActor, nullptr);
}

TEST_F(WeaponCarryOver, TheGamesSaveOfThePlayerWritesTheWeapons)
{
    LoadSave();
    inventory->m_entries.clear();
    WeaponTest::AddEntry(*inventory, kWeaponSniperPistol, 17);
    world.game->SetCurrentPlayer(player);
    world.game->SavePlayerState();
    EXPECT_EQ(Item(ItemOf(kWeaponSniperPistol, 4)), 17);
    EXPECT_EQ(Item(ItemOf(kWeaponSniperPistol, 1)), 1);
}

} // namespace
