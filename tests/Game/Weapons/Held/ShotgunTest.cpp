// The shotgun's shells: loaded one a Reload (the round taken then), up to
// four once upgraded, all fired at once, kept across a switch; and the
// super shotgun's one shot. Animation ends are played by the test.
#include "tests/App/Sound/SoundFixture.h"

#include <string>

#include "App/Sound/ActorSoundList.h"
#include "App/Sound/SoundSystem.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Game/Weapons/Held/Shotgun.h"
#include "Game/Weapons/Held/SuperShotgun.h"
#include "Game/Weapons/Types/WeaponTypeId.h"
#include "Game/Weapons/Types/WeaponTypeRecord.h"
#include "../WeaponTestSupport.h"

using PlayerTest::PlayerWorld;
using Gun = ::Shotgun;

namespace {

// The fixture shares its name with the weapon class and hides it inside this namespace, so the
// tests reach the weapon through the alias Gun. Each test starts with the gun still in Enter, ten
// rounds in the only inventory entry and no animation end played yet.
class Shotgun : public ::testing::Test {
protected:
    void SetUp() override
    {
        player = world.AddPlayer({0, 0, 0});
        inventory = &player->GetInventory();
        inventory->m_entries.clear();
        WeaponTest::AddEntry(*inventory, kWeaponShotgun, 10);
        inventory->m_entries[0].sharedAmmo = 1;
        gun = Make();
    }
    // Separate from SetUp so that a test can build a second gun on the same inventory, as a switch
    // back to the shotgun does. The owner is set before the actor is initialised, and the
    // inventory learns of the gun last.
    Gun* Make()
    {
        auto* made = new Gun("Weapon", "Shotgun", nullptr);
        made->SetOwner(player);
        Level::AddAndInitialiseActor(world.level, made, nullptr);
        inventory->SetWeaponActor(made);
        return made;
    }
    std::string State(Weapon* weapon) const { return weapon->GetModeName(); }
    std::string End(Weapon* weapon)
    {
        weapon->OnAnimationEnd();
        return State(weapon);
    }
    int32_t Ammo() const { return inventory->GetAmmo(kWeaponShotgun, 0); }

    // Members are built in this order and destroyed in reverse, so the records are there before
    // the world and outlast it.
    WeaponTest::FilledRecords records;
    PlayerWorld world;
    Player* player = nullptr;
    WeaponInventory* inventory = nullptr;
    Gun* gun = nullptr;
};

// The first animation end leaves Enter for Reload because no shell is loaded; the second finishes
// Reload with one shell, and the ten rounds become nine.
TEST_F(Shotgun, EnteringEmptyLoadsAShellTakingItsRound)
{
    EXPECT_EQ(State(gun), "Enter");
    EXPECT_EQ(End(gun), "Reload");
    EXPECT_EQ(End(gun), "DefaultIdle");
    EXPECT_EQ(gun->m_shells, 1);
    EXPECT_EQ(Ammo(), 9);
}

TEST_F(Shotgun, TheUpgradeLoadsUpToFourShellsWhileTheModeButtonIsHeld)
{
    End(gun);
    End(gun);
    gun->SpecialPress();
    EXPECT_EQ(State(gun), "DefaultIdle") << "not upgraded: nothing";
    // The press is refused until this second slot of the entry is owned; the state and the rounds
    // are otherwise the same as for the press above.
    inventory->m_entries[0].owned[1] = 1;
    // Starts at 2 because entering has already loaded one shell. Three more reloads bring the
    // shells to 4 and the rounds from 9 to 6.
    for (int expected = 2; expected <= 4; ++expected) {
        gun->SpecialPress();
        EXPECT_EQ(State(gun), "Reload");
        gun->SpecialPress(); // while reloading: nothing more
        End(gun);
        EXPECT_EQ(gun->m_shells, expected);
    }
    gun->SpecialPress();
    EXPECT_EQ(State(gun), "DefaultIdle") << "four is the most";
    EXPECT_EQ(Ammo(), 6);
    gun->AltFire();
    // The state name carries the number of shells fired, and one shot empties all four.
    EXPECT_EQ(State(gun), "Fire4");
    EXPECT_EQ(gun->m_shells, 0);
    EXPECT_EQ(Ammo(), 6) << "rounds are taken when loaded, not when fired";
}

TEST_F(Shotgun, TheShellsCountForTheShotWithoutPassingThroughTheInventory)
{
    End(gun);
    End(gun);
    // With three shells, putting them back first would make 49 + 3 = 52, cut to 50, and taking
    // them out again would leave 47. Staying at 49 shows that the shot does not do this.
    inventory->m_entries[0].ammo[0] = 49;
    gun->m_shells = 3;
    gun->AltFire();
    EXPECT_EQ(State(gun), "Fire3");
    EXPECT_EQ(Ammo(), 49) << "a round trip through the limit of 50 would leave 47";
}

TEST_F(Shotgun, TheLastShellFiresAndNoReloadFollows)
{
    End(gun);
    End(gun);
    // Emptied after the first shell is loaded, so exactly one shot remains and there is no round
    // to reload from.
    inventory->m_entries[0].ammo[0] = 0;
    gun->AltFire();
    // A single shell plays plain Fire, with no digit in the name.
    EXPECT_EQ(State(gun), "Fire");
    EXPECT_EQ(End(gun), "DefaultIdle");
    gun->AltFire();
    EXPECT_EQ(State(gun), "DefaultIdle") << "nothing loaded, nothing left";
}

// The count outlives the gun by way of the inventory: GoExit stores it there, and the next gun
// picks it up when it is made.
TEST_F(Shotgun, TheShellsStayAcrossASwitch)
{
    End(gun);
    End(gun);
    gun->m_shells = 3;
    gun->GoExit();
    EXPECT_EQ(inventory->m_shotgunShells, 3);
    gun->OnAnimationEnd(); // the exit ends the switch (no other weapon here)
    EXPECT_FALSE(gun->IsAlive());
    Gun* again = Make();
    EXPECT_EQ(again->m_shells, 3);
    // With shells already loaded, Enter goes straight to DefaultIdle instead of passing through
    // Reload as an empty gun does.
    EXPECT_EQ(End(again), "DefaultIdle");
    // An upgrade plays the exit and enters again.
    again->StartUpgrade();
    // The same exit animation that ended the first gun leads back to Enter here, because
    // StartUpgrade began it, and the gun stays alive.
    EXPECT_EQ(End(again), "Enter");
    EXPECT_TRUE(again->IsAlive());
}

TEST_F(Shotgun, LoweredItKeepsItsShellsAndComesBackToDefaultIdle)
{
    End(gun);
    End(gun);
    gun->m_shells = 2;
    player->m_movementFlags |= 0x200u;
    // Draw is what notices the movement flag: with the bit set it makes the suspended copy, and
    // with the bit cleared it restores from the copy and drops it.
    gun->Draw();
    ASSERT_NE(gun->m_suspendedCopy, nullptr);
    // Overwritten while suspended, so the 2 found afterwards can only have come from the copy.
    gun->m_shells = 0;
    player->m_movementFlags &= ~0x200u;
    gun->Draw();
    EXPECT_EQ(gun->m_suspendedCopy, nullptr);
    EXPECT_EQ(gun->m_shells, 2);
    EXPECT_EQ(State(gun), "DefaultIdle");
}

// The dry click heard through a started sound system: with no rounds the
// mode button clicks whatever the shells; fire clicks only with none loaded.
class ShotgunClick : public SoundTest::SoundFixture {
protected:
    // The sound system was started after the fixture's own set-up, so it is shut down first,
    // before the base class takes that set-up apart.
    void TearDown() override
    {
        system.Shutdown();
        SoundFixture::TearDown();
    }

    WeaponTest::FilledRecords records;
    PlayerWorld world;
    SoundSystem system;
};

TEST_F(ShotgunClick, TheModeButtonClicksWithoutRoundsEvenWithShellsLoaded)
{
    const int32_t click = AddStatic(100);
    Mount(world.game->GetFileSystem());
    ASSERT_EQ(system.Start(bankPath.c_str()), 0);
    Player* player = world.AddPlayer({0, 0, 0});
    WeaponInventory& inventory = player->GetInventory();
    inventory.m_entries.clear();
    WeaponTest::AddEntry(inventory, kWeaponShotgun, 10);
    auto* gun = new Gun("Weapon", "Shotgun", nullptr);
    // Points the dry click at the sound just added to the bank, so that the click can be
    // recognised by its id.
    gun->m_dryClick.soundId = int16_t(click);
    gun->SetOwner(player);
    Level::AddAndInitialiseActor(world.level, gun, nullptr);
    inventory.SetWeaponActor(gun);
    struct Case {
        int32_t rounds, shells;
        bool modeButton;
        bool clicks;
    };
    // The rows differ by button. With no rounds and one shell, the mode button clicks but fire
    // does not; with five rounds and no shells, fire stays silent too, since there is still
    // something to load.
    const Case cases[] = {
        {0, 1, true, true}, {0, 0, true, true}, {5, 1, true, false},
        {0, 1, false, false}, {0, 0, false, true}, {5, 0, false, false},
    };
    for (const Case& c : cases) {
        // The list may not exist until a sound has been played. Clearing it keeps a click from an
        // earlier row out of this row's count; the gun itself is not rebuilt between rows.
        if (gun->sounds)
            gun->sounds->Clear();
        inventory.m_entries[0].ammo[0] = c.rounds;
        gun->m_shells = c.shells;
        if (c.modeButton)
            gun->CycleMode();
        else
            gun->Fire();
        // Exactly one sound with the right id counts as a click; a missing list counts as none.
        const bool clicked = gun->sounds && gun->sounds->Count() == 1
            && gun->sounds->EntryAt(0).reference.soundId == click;
        EXPECT_EQ(clicked, c.clicks) << c.rounds << " rounds, " << c.shells << " shells, "
                                     << (c.modeButton ? "mode button" : "fire");
    }
}

TEST_F(Shotgun, TheSuperShotgunFiresOnceFromIdle)
{
    auto* super = new SuperShotgun("Weapon", "SuperShotgun", nullptr);
    super->SetOwner(player);
    Level::AddAndInitialiseActor(world.level, super, nullptr);
    EXPECT_EQ(super->GetClassInfo(), &Weapon::s_classInfo);
    // The type is none, and the inventory holds only the shotgun's entry, so the first Fire below
    // finds nothing to spend.
    EXPECT_EQ(super->GetType(), kWeaponNone);
    EXPECT_EQ(End(super), "Idle");
    super->Fire();
    EXPECT_EQ(State(super), "Idle") << "type 0 has no entry to fire from";
    super->m_type = kWeaponShotgun; // spending the shotgun's rounds
    super->Fire();
    EXPECT_EQ(State(super), "Fire");
    // Pressed again before the animation ends, which must not cost a second round: the count goes
    // from 10 to 9, not 8.
    super->Fire();
    EXPECT_EQ(State(super), "Fire");
    EXPECT_EQ(Ammo(), 9);
    EXPECT_EQ(End(super), "Idle");
}

// Type 0 is the super shotgun's: an entry of it, enabled, lets it fire,
// spending from that entry (whose limit is 0).
TEST_F(Shotgun, TheSuperShotgunFiresFromAnEntryOfTypeNone)
{
    inventory->AddEntry(kWeaponNone, 0);
    // A reference into the inventory's own list, so add no further entry while it is in use: a
    // growing list may move its elements.
    WeaponEntry& none = inventory->m_entries.back();
    EXPECT_EQ(none.enabled, 0) << "an entry of type 0 starts disabled";
    // Index 1, because the shotgun's entry from SetUp holds index 0.
    EXPECT_EQ(inventory->FindEntry(kWeaponNone, 0), 1);
    EXPECT_EQ(inventory->FindEntry(kWeaponNone, 1), -1) << "above type 0's highest mode";
    none.enabled = 1;
    none.ammo[0] = 1;
    auto* super = new SuperShotgun("Weapon", "SuperShotgun", nullptr);
    super->SetOwner(player);
    Level::AddAndInitialiseActor(world.level, super, nullptr);
    super->Fire();
    EXPECT_EQ(State(super), "Enter") << "only from Idle";
    EXPECT_EQ(End(super), "Idle");
    super->Fire();
    EXPECT_EQ(State(super), "Fire");
    EXPECT_EQ(none.ammo[0], 0);
    EXPECT_EQ(End(super), "Idle");
    super->Fire();
    EXPECT_EQ(State(super), "Idle") << "nothing left for a shot of cost 1";
    // A record never filled costs nothing a shot.
    WeaponTypeRecord::Get(kWeaponNone).sections[0].ammoUsedPerShot = 0;
    // The entry is still at 0 rounds, but a cost of 0 is covered by that, so the shot goes off
    // where the last one was refused.
    super->Fire();
    EXPECT_EQ(State(super), "Fire");
    super->Fire();
    EXPECT_EQ(State(super), "Fire") << "not again until Idle";
    // Still the full ten: the shotgun from SetUp was left in Enter, so it has not loaded a shell
    // either.
    EXPECT_EQ(Ammo(), 10) << "the shotgun's rounds untouched";
}

} // namespace
