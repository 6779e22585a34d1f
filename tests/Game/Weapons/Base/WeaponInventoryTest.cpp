// The weapon inventory: ammunition limits, shared and arrow ammunition, the
// cheats, ownership of modes, what may be chosen and fired (also under
// water), the two-phase switch, the stepped choice and the placed mines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Game/Actors/Player/Player.h"
#include "Game/Weapons/Base/Weapon.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Game/Weapons/Base/WeaponWheelDisplay.h"
#include "Game/Weapons/Devices/SpikedMineObject.h"
#include "Game/Weapons/Types/WeaponAmmoLimits.h"
#include "Game/Weapons/Types/WeaponTypeId.h"
#include "Game/Weapons/Types/WeaponTypeRecord.h"
#include "../WeaponTestSupport.h"

using PlayerTest::PlayerWorld;
using WeaponTest::AddEntry;
using Inventory = ::WeaponInventory;

namespace {

// A player that notes the weapon changes it is told of.
class NotedPlayer : public Player {
public:
    NotedPlayer(const char* name, const char* typeKey, const char* meshFile)
        : Player(name, typeKey, meshFile, 0, 0)
    {
    }
    // Notes each change in the order told. It does not call Player's own handler, so whatever that
    // would do is left out of these tests.
    void OnWeaponChanged(int32_t oldType, int32_t newType) override { changes.push_back({oldType, newType}); }
    std::vector<std::pair<int32_t, int32_t>> changes;
};

// A mine that notes that it went off.
class NotedMine : public SpikedMineObject {
public:
    NotedMine()
        : SpikedMineObject("mine", nullptr, nullptr)
    {
    }
    // Stands in for the real effect, so a mine's count is the sign that the inventory set it off.
    void SpawnAttachedEffect() override { ++wentOff; }
    int wentOff = 0;
};

// The suite name hides the global class of the same name inside this namespace. That is why the
// real one is written Inventory here, through the alias above.
class WeaponInventory : public ::testing::Test {
protected:
    void SetUp() override
    {
        player = world.AddPlayer<NotedPlayer>({0, 0, 0});
        inventory = &player->GetInventory();
        // Whatever the new player already carries is thrown out. From then on an index into
        // m_entries is the position in the test's own Give list, and entry 0 counts as the one in
        // hand though no weapon actor is made for it.
        inventory->m_entries.clear();
        inventory->m_current = 0;
    }
    // Entries of these types, each enabled with the ammunition.
    void Give(const std::vector<std::pair<int32_t, int32_t>>& typesAndAmmo)
    {
        for (const auto& [type, ammo] : typesAndAmmo)
            AddEntry(*inventory, type, ammo);
    }
    // Ask again after every switch: the actor is replaced when one ends, so a pointer kept from
    // before it is not the weapon in hand any more.
    Weapon* Held() const { return inventory->GetWeaponActor(); }
    // Weapon files for the types (pistols but for the club).
    void WriteFiles(const std::vector<int32_t>& types)
    {
        // A switch can only bring up a type whose file is written. Tests leave a file out on
        // purpose to make a switch fail.
        for (int32_t type : types)
            WeaponTest::WriteWeaponFile(world, type, type == kWeaponWarClub ? "WarClubObject" : "SniperPistol");
    }
    // The held weapon's exit played to its end.
    void EndExit()
    {
        // Does nothing when no weapon is held or it is not leaving, since in that case there is no
        // exit for a switch to wait on.
        if (Weapon* weapon = Held(); weapon && std::string(weapon->GetModeName()) == "Exit")
            weapon->OnAnimationEnd();
    }

    // Declared before the world, so the records are in place when the world is built and are
    // destroyed after it.
    WeaponTest::FilledRecords records;
    PlayerWorld world;
    NotedPlayer* player = nullptr;
    Inventory* inventory = nullptr;
};


TEST_F(WeaponInventory, SetAmmoKeepsEachModeWithinItsLimit)
{
    Give({{kWeaponMiniGun, 0}});
    // Mode 1 has to be owned before the cases below, because SetAmmo leaves the slot of a mode
    // that is not owned as it was.
    inventory->m_entries[0].owned[1] = 1;
    struct Case {
        int32_t value, mode, stored;
    };
    // The limits are 100 for mode 0 and 200 for mode 1: 60 is stored as given, 250 becomes 200, -5
    // becomes 0 and 101 becomes 100.
    for (const Case& c : {Case {60, 0, 60}, Case {250, 1, 200}, Case {-5, 0, 0}, Case {101, 0, 100}}) {
        EXPECT_EQ(inventory->SetAmmo(c.value, kWeaponMiniGun, c.mode), 1);
        EXPECT_EQ(inventory->GetAmmo(kWeaponMiniGun, c.mode), c.stored) << c.value;
    }
    EXPECT_EQ(inventory->SetAmmo(5, kWeaponMiniGun, 2), 1) << "a mode not owned: still 1, nothing changed";
    EXPECT_EQ(inventory->m_entries[0].ammo[2], 0);
    inventory->AddAmmo(30, kWeaponMiniGun, 0);
    inventory->SpendAmmo(10, kWeaponMiniGun, 0);
    EXPECT_EQ(inventory->GetAmmo(kWeaponMiniGun, 0), 90) << "100 and 30 is kept at 100, less 10";
    EXPECT_EQ(inventory->GetAmmoLimit(kWeaponMiniGun, 1), 200);
    // Counts from a weapon's type may be anything in 32 bits: the change
    // neither wraps nor overflows (a shot of INT32_MIN rounds once emptied
    // the weapon).
    struct Change {
        bool spend;
        int32_t n, stored;
    };
    // A negative count works the other way round: spending INT32_MIN adds. From 90 that would be
    // 2147483738, past the 32-bit range, and it has to end at the limit of 100. Adding INT32_MIN
    // likewise ends at 0.
    for (const Change& c : {Change {true, INT32_MIN, 100}, Change {true, INT32_MAX, 0}, Change {false, INT32_MAX, 100},
                            Change {false, INT32_MIN, 0}}) {
        // Each case starts again from 90, which is neither 0 nor the limit, so a change that did
        // nothing would show.
        inventory->SetAmmo(90, kWeaponMiniGun, 0);
        if (c.spend)
            inventory->SpendAmmo(c.n, kWeaponMiniGun, 0);
        else
            inventory->AddAmmo(c.n, kWeaponMiniGun, 0);
        EXPECT_EQ(inventory->GetAmmo(kWeaponMiniGun, 0), c.stored) << c.spend << " " << c.n;
    }
}

TEST_F(WeaponInventory, SharedAmmunitionReadsAndFillsFromTheFirstSlot)
{
    Give({{kWeaponGravityDisrupter, 80}});
    WeaponEntry& entry = inventory->m_entries[0];
    // With this flag set, slot 0 holds the rounds for all modes and the other slots are only
    // copies.
    entry.sharedAmmo = 1;
    entry.owned[2] = 1;
    EXPECT_EQ(inventory->GetAmmo(kWeaponGravityDisrupter, 2), 80);
    // The write names mode 2 but lands in slot 0, so the limit that applies is mode 0's: 500
    // becomes 150.
    inventory->SetAmmo(500, kWeaponGravityDisrupter, 2);
    EXPECT_EQ(entry.ammo[0], 150) << "mode 0's slot and its limit";
    // Update is what copies slot 0 into the other two. Slot 1 is filled as well, though only mode
    // 2 was given to the entry here.
    inventory->Update(0.0f);
    EXPECT_EQ(entry.ammo[1], 150);
    EXPECT_EQ(entry.ammo[2], 150);
}

// Between two updates the other slots still hold their old copies: a
// shot of a shared mode counts from the first slot all the same.
TEST_F(WeaponInventory, SpendingAndAddingInASharedModeCountFromTheSharedRounds)
{
    Give({{kWeaponFlameThrower, 30}});
    WeaponEntry& entry = inventory->m_entries[0];
    entry.sharedAmmo = 1;
    entry.owned[1] = 1;
    // No Update runs in this test, so slot 1 is never refreshed. The sums hold only if each call
    // starts from slot 0: 30 less 10 is 20, and 5 more is 25.
    inventory->SpendAmmo(10, kWeaponFlameThrower, 1);
    EXPECT_EQ(inventory->GetAmmo(kWeaponFlameThrower, 0), 20);
    inventory->AddAmmo(5, kWeaponFlameThrower, 1);
    EXPECT_EQ(inventory->GetAmmo(kWeaponFlameThrower, 1), 25);
    inventory->GiveWeapon(kWeaponFlameThrower, 1, 4);
    EXPECT_EQ(inventory->GetAmmo(kWeaponFlameThrower, 1), 29) << "given rounds join the shared ones";
}

TEST_F(WeaponInventory, ArrowsAreCopiedToTheOtherBowsUnclampedAndOnce)
{
    Give({{kWeaponBow, 0}, {kWeaponTechBow, 0}, {kWeaponCrossBow, 0}});
    // All modes are owned, so that ownership does not stop any of the writes below and only the
    // copying is tested.
    for (WeaponEntry& entry : inventory->m_entries)
        entry.owned[1] = entry.owned[2] = 1;
    // Set on the middle entry, to show that the copy goes to entries before and after it. It goes
    // to the same mode's slot in each.
    inventory->SetAmmo(7, kWeaponTechBow, 2);
    EXPECT_EQ(inventory->m_entries[0].ammo[2], 7) << "the bow's mode 2 has limit 0, the copy is not clamped";
    EXPECT_EQ(inventory->m_entries[1].ammo[2], 7);
    EXPECT_EQ(inventory->m_entries[2].ammo[2], 7);
    inventory->SetAmmo(30, kWeaponBow, 0);
    for (const WeaponEntry& entry : inventory->m_entries)
        EXPECT_EQ(entry.ammo[0], 30) << entry.type;
    inventory->SetAmmo(12, kWeaponCrossBow, 1);
    EXPECT_EQ(inventory->m_entries[0].ammo[1], 12);
    EXPECT_EQ(inventory->m_entries[1].ammo[1], 12);
}

TEST_F(WeaponInventory, TheCheatsFillAmmunitionAndOwnEveryModeButTheRocketsThird)
{
    Give({{kWeaponSniperPistol, 3}, {kWeaponRocketLauncher, 2}});
    // The launcher's third mode is owned but empty, so a 0 from GetAmmo below can only mean that
    // the cheat leaves this mode out.
    inventory->m_entries[1].owned[2] = 1;
    inventory->m_entries[1].ammo[2] = 0;
    player->GetWeaponState()->infiniteAmmo = 1;
    EXPECT_EQ(inventory->GetAmmo(kWeaponSniperPistol, 0), Inventory::kCheatAmmo);
    EXPECT_EQ(inventory->GetAmmo(kWeaponRocketLauncher, 2), 0);
    EXPECT_TRUE(inventory->HasAmmoForShot(kWeaponSniperPistol, 0));
    EXPECT_FALSE(inventory->CanFire(kWeaponRocketLauncher, 2));
    // One real round is enough: the mode is judged by its own slot even while the cheat is on.
    inventory->m_entries[1].ammo[2] = 1;
    EXPECT_TRUE(inventory->CanFire(kWeaponRocketLauncher, 2));
    // The two cheats are tried one at a time, so that each result below comes from singleAmmo
    // alone.
    player->GetWeaponState()->infiniteAmmo = 0;

    EXPECT_EQ(inventory->FindEntry(kWeaponSniperPistol, 1), -1);
    player->GetWeaponState()->singleAmmo = 1;
    EXPECT_EQ(inventory->FindEntry(kWeaponSniperPistol, 1), 0) << "every mode counts as mode 0";
    // Asking for 1 round gives 100: under this cheat the value passed in does not matter, and the
    // slot goes to mode 0's limit.
    inventory->SetAmmo(1, kWeaponSniperPistol, 0);
    EXPECT_EQ(inventory->m_entries[0].ammo[0], 100) << "the slot is filled to its limit";
    inventory->m_entries[1].owned[2] = 0;
    EXPECT_EQ(inventory->FindEntry(kWeaponRocketLauncher, 2), -1) << "the rocket's third mode is real";
    // The cheat is still on and maps modes to mode 0, so a mode outside 0 to 2 has to be refused
    // in spite of that mapping. An entry has just three slots.
    for (int32_t mode : {-1, 3})
        EXPECT_EQ(inventory->GiveWeapon(kWeaponSniperPistol, mode, 5), -1) << "no mode past the three: " << mode;
}

TEST_F(WeaponInventory, ModesAboveTheHighestAreNeverFound)
{
    Give({{kWeaponGuidedDevice, 1}, {kWeaponShotgun, 5}});
    EXPECT_EQ(inventory->FindEntry(kWeaponGuidedDevice, 1), -1);
    EXPECT_EQ(inventory->EnableMode(kWeaponGuidedDevice, 1), 0);
    EXPECT_EQ(inventory->GiveWeapon(kWeaponShotgun, 1, 5), -1) << "no entry owns mode 1";
    // Mode 1 of the shotgun: owned at the entry owning mode 0, current there
    // only when it is the weapon in hand with ammunition for a shot.
    EXPECT_EQ(inventory->EnableMode(kWeaponShotgun, 1), 1);
    // The entry's index, not a yes or no: the shotgun was given second.
    EXPECT_EQ(inventory->FindEntry(kWeaponShotgun, 1), 1);
    EXPECT_EQ(inventory->GetCurrentIndex(), 0);
    // The 0 does not mean that nothing happened. The call still makes mode 1 the entry's mode, as
    // the next check shows; it answers 0 because entry 0 is in hand.
    EXPECT_EQ(inventory->EnableMode(kWeaponShotgun, 1), 0) << "owned already, not the current type";
    EXPECT_EQ(inventory->m_entries[1].currentMode, 1);
    EXPECT_EQ(inventory->GiveWeapon(kWeaponShotgun, 1, 5), 1);
    EXPECT_EQ(inventory->m_entries[1].ammo[1], 5);
    // The slot holds 5, and 5 more than INT32_MAX does not fit in 32 bits. The sum has to stop at
    // the mode's limit instead of turning negative.
    EXPECT_EQ(inventory->GiveWeapon(kWeaponShotgun, 1, INT32_MAX), 1);
    EXPECT_EQ(inventory->m_entries[1].ammo[1], WeaponAmmoLimits::GetAmmoLimit(kWeaponShotgun, 1)) << "not wrapped";
}

TEST_F(WeaponInventory, WithoutEntriesTheReadsGiveNothing)
{
    // The current index is still 0 while the list is empty, so each of these reads has to check
    // the list before using it.
    EXPECT_EQ(inventory->GetCurrentType(), 0);
    EXPECT_EQ(inventory->GetCurrentAmmo(), 0);
    EXPECT_FALSE(inventory->HasMode(0));
    // The 0 given for an empty list is also the index of a first entry, so the result alone does
    // not tell a caller that something was found.
    EXPECT_EQ(inventory->FindNextSelectable(0, true), 0);
    EXPECT_EQ(inventory->SelectNextPrevious(true), 0);
    EXPECT_EQ(inventory->SelectIndex(0), 0);
    inventory->Update(0.5f);
    EXPECT_EQ(Held(), nullptr);
}

TEST_F(WeaponInventory, SelectionNeedsAnEnabledEntryWithAmmunitionButForTheClub)
{
    Give({{kWeaponWarClub, 0}, {kWeaponSniperPistol, 0}, {kWeaponShotgun, 4}});
    inventory->m_entries[2].enabled = 0;
    EXPECT_TRUE(inventory->CanSelect(0));
    EXPECT_FALSE(inventory->CanSelect(1)) << "no ammunition in any mode";
    EXPECT_FALSE(inventory->CanSelect(2)) << "disabled";
    // Index 3 is one past the last entry and has to be answered without reading the list there.
    EXPECT_FALSE(inventory->CanSelect(3));
    // Mode 0 stays empty. The entry can be chosen because some owned mode has rounds, whichever
    // mode is in use at the moment.
    inventory->m_entries[1].owned[1] = 1;
    inventory->m_entries[1].ammo[1] = 2;
    EXPECT_TRUE(inventory->CanSelect(1)) << "another mode has some";
    player->GetWeaponState()->infiniteAmmo = 1;
    EXPECT_FALSE(inventory->CanSelect(2)) << "the cheat does not enable";
    // A search with a side effect: with infiniteAmmo set it enables the whole list, not only the
    // entry it returns. It stops at 1 here, yet entry 2 can be chosen afterwards.
    EXPECT_EQ(inventory->FindNextSelectable(0, true), 1);
    EXPECT_TRUE(inventory->CanSelect(2)) << "stepping enables every entry with the cheat";
    player->GetWeaponState()->infiniteAmmo = 0;
    // At a turret even the club is refused, which needs no ammunition, so this rule comes before
    // the others.
    player->SetMode0(Player::kUsingTurret);
    EXPECT_FALSE(inventory->CanSelect(0));
}

TEST_F(WeaponInventory, UnderWaterOnlyTheClubAndTheMinigunsFirstModeServe)
{
    WriteFiles({kWeaponWarClub, kWeaponSniperPistol});
    Give({{kWeaponWarClub, 0}, {kWeaponSniperPistol, 10}, {kWeaponMiniGun, 50}});
    inventory->m_current = 1;
    // Keeps index 1 as the weapon to bring back. While an index is stowed the limits for water
    // apply: the pistol cannot fire below though it has 10 rounds.
    inventory->StowWeapon();
    EXPECT_EQ(inventory->GetStowedIndex(), 1);
    EXPECT_TRUE(inventory->CanSelect(0));
    EXPECT_TRUE(inventory->CanSelect(2));
    EXPECT_FALSE(inventory->CanFire(kWeaponSniperPistol, 0));
    EXPECT_TRUE(inventory->CanFire(kWeaponMiniGun, 0));
    // The entry still has its 50 rounds in mode 0, so the refusal comes from the mode in use and
    // not from a lack of ammunition.
    inventory->m_entries[2].currentMode = 1;
    EXPECT_FALSE(inventory->CanSelect(2)) << "the minigun only in mode 0";
    // Surfacing (the head no longer under water) brings the pistol back.
    inventory->SelectIndex(0);
    EXPECT_EQ(inventory->GetCurrentIndex(), 0);
    // This player's head is not in water, so one update clears the stowed index and starts the
    // switch back. The pistol is only pending at first because the club is held and has to play
    // its exit.
    inventory->Update(0.0f);
    EXPECT_EQ(inventory->GetStowedIndex(), -1);
    EXPECT_EQ(inventory->GetPendingIndex(), 1);
    EndExit();
    EXPECT_EQ(inventory->GetCurrentIndex(), 1);
    // The 1 is given even when there was nothing to bring back, so it is not proof that a switch
    // was started.
    EXPECT_EQ(inventory->RestoreStowedWeapon(), 1) << "nothing stowed";
}

TEST_F(WeaponInventory, TheSwitchWaitsForTheExitAndTellsTheOwner)
{
    WeaponTest::WriteWeaponFile(world, kWeaponWarClub, "WarClubObject");
    WeaponTest::WriteWeaponFile(world, kWeaponSniperPistol, "SniperPistol");
    Give({{kWeaponWarClub, 0}, {kWeaponSniperPistol, 10}});
    // A weapon has to be held for this test. Without one there is no exit to play, and Select
    // would finish the switch at once.
    ASSERT_NE(inventory->CreateWeaponActor(world.level), nullptr);
    Weapon* club = Held();
    EXPECT_EQ(club->GetType(), kWeaponWarClub);
    EXPECT_EQ(inventory->Select(kWeaponSniperPistol, 0), 1);
    EXPECT_EQ(inventory->GetPendingIndex(), 1);
    EXPECT_EQ(Held(), club);
    EXPECT_STREQ(club->GetModeName(), "Exit");
    // Index 0 stays the current one until the exit ends, so asking for it now is refused, and this
    // does not call off the pending switch.
    EXPECT_EQ(inventory->SelectIndex(0), 0) << "the current one is refused";
    // The end of the exit completes the switch in this one call: the club is replaced, the pistol
    // starts its Enter and the owner is told.
    club->OnAnimationEnd();
    ASSERT_NE(Held(), nullptr);
    EXPECT_EQ(Held()->GetType(), kWeaponSniperPistol);
    EXPECT_STREQ(Held()->GetModeName(), "Enter");
    // The owner hears once, with the old and the new type rather than indices, and not already
    // when the switch is asked for.
    EXPECT_EQ(player->changes, (std::vector<std::pair<int32_t, int32_t>> {{kWeaponWarClub, kWeaponSniperPistol}}));
}

TEST_F(WeaponInventory, WithoutAHeldWeaponTheSwitchEndsAtOnceAndAFailedOneGoesBack)
{
    WeaponTest::WriteWeaponFile(world, kWeaponSniperPistol, "SniperPistol");
    Give({{kWeaponWarClub, 0}, {kWeaponSniperPistol, 10}, {kWeaponShotgun, 10}});
    EXPECT_EQ(inventory->SelectIndex(1), 1);
    EXPECT_EQ(inventory->GetCurrentIndex(), 1);
    ASSERT_NE(Held(), nullptr);
    // No shotgun file: the pistol again. No file for either: no weapon at all.
    inventory->RemoveWeaponActor();
    // The 1 says that the switch was accepted, not that it worked: the weapon that comes up is the
    // pistol at index 1 again.
    EXPECT_EQ(inventory->SelectIndex(2), 1);
    EXPECT_EQ(inventory->GetCurrentIndex(), 1);
    ASSERT_NE(Held(), nullptr);
    EXPECT_EQ(Held()->GetType(), kWeaponSniperPistol);
    inventory->RemoveWeaponActor();
    // Now the entry to go back to is the club, which has no file either. The index still returns
    // to 0, and the hand stays empty.
    inventory->m_current = 0;
    EXPECT_EQ(inventory->SelectIndex(2), 1);
    EXPECT_EQ(inventory->GetCurrentIndex(), 0);
    EXPECT_EQ(Held(), nullptr);
    // One note for each of the three switches, so the owner is told even when the weapon asked for
    // did not come up.
    EXPECT_EQ(player->changes.size(), 3u);
}

TEST_F(WeaponInventory, AfterAFailedSwitchTheNextStepGoesOnFromTheEntryThatFailed)
{
    // No shotgun file: its switch falls back to the club, and Next then
    // passes the shotgun by instead of failing on it again.
    WriteFiles({kWeaponWarClub, kWeaponSniperPistol, kWeaponMiniGun});
    Give({{kWeaponWarClub, 0}, {kWeaponSniperPistol, 10}, {kWeaponShotgun, 10}, {kWeaponMiniGun, 10}});
    ASSERT_NE(inventory->CreateWeaponActor(world.level), nullptr);
    EXPECT_EQ(inventory->SelectIndex(2), 1);
    EndExit();
    EXPECT_EQ(inventory->GetCurrentIndex(), 0);
    // The pending index keeps the entry that failed, while the current one is back at 0. The next
    // step is counted from the pending one.
    EXPECT_EQ(inventory->GetPendingIndex(), 2);
    ASSERT_NE(Held(), nullptr);
    player->OnNextWeapon(0, 1);
    // Long enough for the switch delay to run out. One step on from 2 gives the minigun at 3;
    // counted from the current 0 it would give the pistol at 1.
    inventory->Update(0.3f);
    EXPECT_EQ(inventory->GetPendingIndex(), 3);
    EndExit();
    EXPECT_EQ(inventory->GetCurrentIndex(), 3);
}

TEST_F(WeaponInventory, StepsGatheredWithinTheDelayMakeOneSwitch)
{
    WriteFiles({kWeaponWarClub, kWeaponBow, kWeaponSniperPistol, kWeaponShotgun});
    Give({{kWeaponWarClub, 0}, {kWeaponBow, 5}, {kWeaponTechBow, 0}, {kWeaponSniperPistol, 5},
        {kWeaponShotgun, 5}, {kWeaponMiniGun, 5}});
    // The three updates add up to 0.3 seconds, more than the delay, but no more than 0.1 passes
    // after any one press.
    for (int i = 0; i < 3; ++i) {
        player->OnNextWeapon(0, 1);
        inventory->Update(0.1f);
    }
    EXPECT_EQ(inventory->GetCurrentIndex(), 0) << "each press restarted the delay";
    // With the last 0.1 this makes 0.25 seconds since the third press, and all three steps are
    // taken together. No weapon is held yet, so the switch ends within this update.
    inventory->Update(0.15f);
    EXPECT_EQ(inventory->GetCurrentIndex(), 4) << "bow, (tech bow skipped), pistol, shotgun";
    EXPECT_EQ(inventory->m_steps, 0);
    EXPECT_EQ(player->changes.size(), 1u);
    // Held steps wait; back steps go the other way round.
    inventory->m_holdSteps = 1;
    player->OnPreviousWeapon(0, 1);
    player->OnPreviousWeapon(0, 1);
    inventory->Update(1.0f);
    EXPECT_EQ(inventory->GetCurrentIndex(), 4);
    inventory->m_holdSteps = 0;
    // Two steps back from 4 are the pistol at 3 and, past the empty tech bow, the bow at 1. The
    // shotgun is held by now, so this switch waits for its exit.
    inventory->Update(0.3f);
    EXPECT_EQ(inventory->GetPendingIndex(), 1);
    EndExit();
    EXPECT_EQ(inventory->GetCurrentIndex(), 1);
}

TEST_F(WeaponInventory, TheOldestOfTooManyMinesGoesOffAndAGoneMineEmptiesItsSlot)
{
    // The test owns the mines; the inventory is given bare pointers and does not delete them.
    std::vector<std::unique_ptr<NotedMine>> mines;
    for (int i = 0; i < Inventory::kPlacedCapacity; ++i) {
        mines.push_back(std::make_unique<NotedMine>());
        inventory->AddPlacedObject(mines.back().get());
    }
    EXPECT_EQ(inventory->GetPlacedObject(0), mines.back().get()) << "the newest at the front";
    EXPECT_EQ(inventory->GetPlacedObject(29), mines.front().get());
    // One more than the list holds. All others move back one place, so mine i now stands at index
    // 30 - i: mine 30 at 0, mine 1 at 29.
    mines.push_back(std::make_unique<NotedMine>());
    inventory->AddPlacedObject(mines.back().get());
    EXPECT_EQ(inventory->GetPlacedCount(), Inventory::kPlacedCapacity);
    EXPECT_EQ(inventory->GetPlacedObject(0), mines.back().get());
    EXPECT_EQ(inventory->GetPlacedObject(29), mines[1].get()) << "the oldest was taken out";
    EXPECT_EQ(mines[0]->wentOff, 1) << "and set off";
    // Removed, or deleted without Destroy: the slot empties and takes the next.
    inventory->RemovePlacedObject(mines[5].get());
    mines[6].reset();
    int empty = 0;
    for (int i = 0; i < inventory->GetPlacedCount(); ++i)
        empty += inventory->GetPlacedObject(i) == nullptr;
    EXPECT_EQ(empty, 2);
    NotedMine late;
    // An empty slot is filled where it is, searching from the front, so the new mine lands at 24
    // and not at 0. Index order is age order only while no slot has been emptied.
    inventory->AddPlacedObject(&late);
    EXPECT_EQ(inventory->GetPlacedCount(), Inventory::kPlacedCapacity);
    EXPECT_EQ(inventory->GetPlacedObject(24), &late) << "the first empty slot (mine 6's)";
    int wentOff = 0;
    for (const auto& mine : mines)
        wentOff += mine ? mine->wentOff : 0;
    EXPECT_EQ(wentOff, 1) << "a free slot sets nothing off";
    inventory->RemovePlacedObject(&late);
}

// A player in a match keeps five placed mines; the sixth sets off the oldest.
TEST_F(WeaponInventory, InAMatchFiveMinesAreListed)
{
    class MatchPlayer : public Player {
    public:
        MatchPlayer(const char* name, const char* typeKey, const char* meshFile)
            : Player(name, typeKey, meshFile, 0, 0)
        {
        }
        // This answer alone lowers the number of mines kept to the limit for a match.
        bool IsMultiplayer() override { return true; }
    };
    Inventory& placed = world.AddPlayer<MatchPlayer>({4, 0, 0})->GetInventory();
    std::vector<std::unique_ptr<NotedMine>> mines;
    for (int i = 0; i < 6; ++i) {
        mines.push_back(std::make_unique<NotedMine>());
        placed.AddPlacedObject(mines.back().get());
        // The count rises from 1 to 5 and stays at 5 for the sixth mine.
        EXPECT_EQ(placed.GetPlacedCount(), std::min(i + 1, Inventory::kPlacedCapacityMultiplayer));
    }
    EXPECT_EQ(mines[0]->wentOff, 1);
    EXPECT_EQ(mines[1]->wentOff, 0);
    EXPECT_EQ(placed.GetPlacedObject(4), mines[1].get());
}

TEST_F(WeaponInventory, LevelStartMakesTheClosedWheelDisplay)
{
    // The test calls nothing to make the display: it exists once the fixture has added the player
    // to the level.
    WeaponWheelDisplay* display = inventory->GetWheelDisplay();
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->GetLevel(), world.level);
    EXPECT_EQ(display->open, 0);
    EXPECT_EQ(inventory->GetWeaponVisible(), 1);
    inventory->SetWeaponVisible(0);
    EXPECT_EQ(inventory->GetWeaponVisible(), 0);
}

// EnableMode, step by step: a mode not yet owned is owned at the entry
// owning mode 0 (1), and taken into the hand only for the current type with
// a shot's ammunition; an owned mode becomes its entry's mode, and 1 only
// for the current type; no entry or a mode above the highest gives 0.
TEST_F(WeaponInventory, EnableModeOwnsAtTheFirstEntryAndAnswersForTheHand)
{
    Give({{kWeaponShotgun, 5}, {kWeaponSniperPistol, 5}, {kWeaponMiniGun, 5}});
    // Rounds for a mode that is not yet owned. They decide the last step, where the mode is taken
    // into the hand at once.
    inventory->m_entries[2].ammo[1] = 4;
    struct Step {
        int32_t current, type, mode, result, entry, owned, entryMode;
    };
    // The steps build on each other and must stay in this order: the second of each pair relies on
    // the mode that the first one made owned.
    const Step steps[] = {
        {0, kWeaponSniperPistol, 1, 1, 1, 1, 0}, // owned, not in the hand
        {0, kWeaponSniperPistol, 1, 0, 1, 1, 1}, // owned already: its mode, 0
        {0, kWeaponShotgun, 1, 1, 0, 1, 0},      // in the hand, no rounds for mode 1
        {0, kWeaponShotgun, 1, 1, 0, 1, 1},      // owned, the current type: 1
        {0, kWeaponShotgun, 2, 0, 0, 0, 1},      // above the shotgun's highest
        {0, kWeaponCrossBow, 0, 0, -1, 0, 0},    // no entry
        {2, kWeaponMiniGun, 1, 1, 2, 1, 1},      // in the hand with rounds for mode 1
    };
    // The third and fourth steps are the same call. The first time mode 1 is owned but has no
    // rounds, so mode 0 stays in use; the second time it becomes the entry's mode, still without
    // rounds.
    for (const Step& step : steps) {
        // Written straight into the field, so no switch runs; the check after the call shows that
        // EnableMode leaves the index alone.
        inventory->m_current = step.current;
        SCOPED_TRACE(std::to_string(step.type) + " mode " + std::to_string(step.mode));
        EXPECT_EQ(inventory->EnableMode(step.type, step.mode), step.result);
        EXPECT_EQ(inventory->GetCurrentIndex(), step.current);
        if (step.entry < 0)
            continue;
        const WeaponEntry& entry = inventory->m_entries[size_t(step.entry)];
        EXPECT_EQ(entry.owned[step.mode], step.owned);
        EXPECT_EQ(entry.currentMode, step.entryMode);
    }
}

// A new entry: no rounds, mode 0 owned and in use, enabled but for type 0,
// then the mode asked for enabled as EnableMode does.
TEST_F(WeaponInventory, AddEntryOwnsModeZeroAndThenEnablesTheMode)
{
    struct Case {
        int32_t type, mode, enabled;
        int32_t owned[3];
    };
    // Mode 2 of the tech weapon is owned without mode 1, so ownership need not be in a row. The
    // guided device has nothing above mode 0, and its entry is still added.
    const Case cases[] = {
        {kWeaponShotgun, 0, 1, {1, 0, 0}},
        {kWeaponShotgun, 1, 1, {1, 1, 0}},
        {kWeaponTechWeapon, 2, 1, {1, 0, 1}},
        {kWeaponGuidedDevice, 1, 1, {1, 0, 0}},
        {kWeaponNone, 0, 0, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        inventory->m_entries.clear();
        // The inventory's own method, not the test helper of the same name that Give uses to fill
        // in ammunition.
        inventory->AddEntry(c.type, c.mode);
        ASSERT_EQ(inventory->GetEntryCount(), 1);
        const WeaponEntry& entry = inventory->m_entries[0];
        EXPECT_EQ(entry.type, c.type);
        EXPECT_EQ(entry.enabled, c.enabled) << c.type;
        for (int m = 0; m < 3; ++m) {
            EXPECT_EQ(entry.owned[m], c.owned[m]) << c.type << " mode " << m;
            EXPECT_EQ(entry.ammo[m], 0);
        }
        EXPECT_EQ(entry.currentMode, 0) << "no rounds for the mode: mode 0 stays in use";
        EXPECT_EQ(entry.sharedAmmo, 0);
    }
}

// A fresh inventory, and the clocks of one update: the switch delay stops
// at 0, the two countdowns fall while not -1 and are -1 once below 0.
TEST_F(WeaponInventory, AFreshInventoryAndItsCountdowns)
{
    // Built on its own, with no player or level, so these values come from the constructor.
    Inventory fresh;
    EXPECT_EQ(fresh.GetEntryCount(), 0);
    EXPECT_EQ(fresh.GetCurrentIndex(), 0);
    EXPECT_EQ(fresh.GetStowedIndex(), -1);
    EXPECT_EQ(fresh.m_cubeCountdown, -1.0f);
    EXPECT_EQ(fresh.m_rocketCountdown, -1.0f);
    EXPECT_EQ(fresh.GetWeaponVisible(), 1);
    EXPECT_EQ(fresh.GetWeaponActor(), nullptr);

    // Quarters and eighths are exact in binary, which is why the floats below can be compared with
    // EXPECT_EQ.
    inventory->m_switchDelay = 0.25f;
    inventory->m_cubeCountdown = 0.5f;
    struct Frame {
        float dt, delay, cube, rocket;
    };
    // The cube countdown goes 0.5, 0.25, 0, and then -0.125, which is stored as -1. The rocket
    // countdown starts at -1, the value for not running, and is left there.
    for (const Frame& f : {Frame {0.25f, 0.0f, 0.25f, -1.0f}, Frame {0.25f, 0.0f, 0.0f, -1.0f},
             Frame {0.125f, 0.0f, -1.0f, -1.0f}}) {
        inventory->Update(f.dt);
        EXPECT_EQ(inventory->m_switchDelay, f.delay);
        EXPECT_EQ(inventory->m_cubeCountdown, f.cube) << "0 is not below 0";
        EXPECT_EQ(inventory->m_rocketCountdown, f.rocket);
    }
    // Level start: the switch fields back to 0.
    inventory->m_pendingIndex = 2;
    inventory->m_switchMode = 1;
    inventory->m_shotgunShells = 3;
    inventory->Setup(nullptr);
    EXPECT_EQ(inventory->GetPendingIndex(), 0);
    EXPECT_EQ(inventory->GetSwitchMode(), 0);
    EXPECT_EQ(inventory->m_shotgunShells, 0);
}

// A switch takes the first mode with rounds from the entry's own mode on,
// wrapping; the war club keeps its mode. The mode is also the switch mode.
TEST_F(WeaponInventory, ASwitchChoosesTheFirstModeWithRoundsFromTheEntrysOwn)
{
    struct Case {
        int32_t type;
        uint8_t currentMode;
        int32_t ammo[3];
        int32_t owned[3];
        int32_t chosen; // -1: not selectable
    };
    // In the first case the search goes from mode 1 through 2 to 0, where the 5 rounds are. In the
    // fourth it starts at mode 2, which is empty, and wraps to 0. The club keeps mode 1 though it
    // is neither owned nor loaded.
    const Case cases[] = {
        {kWeaponMiniGun, 1, {5, 0, 0}, {1, 1, 0}, 0},
        {kWeaponMiniGun, 0, {0, 3, 0}, {1, 1, 0}, 1},
        {kWeaponTechWeapon, 2, {4, 4, 4}, {1, 1, 1}, 2},
        {kWeaponTechWeapon, 2, {4, 0, 0}, {1, 1, 1}, 0},
        {kWeaponTechWeapon, 1, {0, 0, 4}, {1, 1, 0}, -1}, // mode 2's rounds, not owned
        {kWeaponWarClub, 1, {0, 0, 0}, {1, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " from " + std::to_string(c.currentMode));
        inventory->m_entries.clear();
        inventory->m_current = 0;
        // The pistol takes index 0 and is in hand, because SelectIndex refuses the current entry
        // and the one under test must be another.
        Give({{kWeaponSniperPistol, 5}, {c.type, 0}});
        WeaponEntry& entry = inventory->m_entries[1];
        entry.currentMode = c.currentMode;
        for (int m = 0; m < 3; ++m) {
            entry.ammo[m] = c.ammo[m];
            entry.owned[m] = c.owned[m];
        }
        ASSERT_EQ(inventory->CanSelect(1), c.chosen >= 0);
        if (c.chosen < 0)
            continue;
        // No weapon file is written in this test, so no weapon can come up. The chosen mode and
        // the pending index are set all the same.
        EXPECT_EQ(inventory->SelectIndex(1), 1);
        EXPECT_EQ(entry.currentMode, c.chosen);
        EXPECT_EQ(inventory->GetSwitchMode(), c.chosen);
        EXPECT_EQ(inventory->GetPendingIndex(), 1);
    }
}

// Stepping passes by entries of the type in hand, either way round.
TEST_F(WeaponInventory, SteppingPassesByTheTypeInHand)
{
    Give({{kWeaponSniperPistol, 5}, {kWeaponShotgun, 5}, {kWeaponSniperPistol, 5}, {kWeaponMiniGun, 0}});
    EXPECT_EQ(inventory->FindNextSelectable(0, true), 1);
    // Backwards from 0 the search wraps to 3, then 2, and stops at 1.
    EXPECT_EQ(inventory->FindNextSelectable(0, false), 1) << "the minigun has no rounds, the pistol is in hand";
    // The type in hand is that of m_current, still the pistol at 0, and not that of the start
    // index. So 2 and 0 are passed by, and the search may end where it began.
    EXPECT_EQ(inventory->FindNextSelectable(1, true), 1) << "round again to the shotgun";
    inventory->m_entries[1].enabled = 0;
    // A 0 here means that nothing was found, and it is also the index in hand.
    EXPECT_EQ(inventory->FindNextSelectable(0, true), 0) << "none: the first entry";
    // A disabled entry fires nothing; GiveWeapon enables it.
    EXPECT_FALSE(inventory->CanFire(kWeaponShotgun, 0));
    // Giving no rounds is still of use: it enables the entry, and the 5 rounds it held can be
    // fired again.
    EXPECT_EQ(inventory->GiveWeapon(kWeaponShotgun, 0, 0), 1);
    EXPECT_EQ(inventory->m_entries[1].enabled, 1);
    EXPECT_EQ(inventory->GetAmmo(kWeaponShotgun, 0), 5) << "amount 0 adds nothing";
    EXPECT_TRUE(inventory->CanFire(kWeaponShotgun, 0));
    EXPECT_EQ(inventory->GiveWeapon(kWeaponShotgun, 0, 20), 1);
    EXPECT_EQ(inventory->GetAmmo(kWeaponShotgun, 0), 25);
}

} // namespace
