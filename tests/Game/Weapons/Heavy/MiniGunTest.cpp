// The minigun: flechettes fire while held; the minigun spins up, fires in
// a loop and spins down; the barrels slow to a stop at a whole turn; the
// mode changes with their refusals; lowered, it keeps its block and comes
// back spinning down. Animation ends are played by the test.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Game/Actors/Player/Player.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Game/Weapons/Heavy/MiniGun.h"
#include "Game/Weapons/Types/WeaponTypeId.h"
#include "../WeaponTestSupport.h"

using PlayerTest::PlayerWorld;
using Gun = ::MiniGun;

namespace {

// The fixture takes the name of the class under test, so inside this namespace the plain name
// means the fixture and the weapon is reached through Gun. Each test starts with one gun in its
// enter state and moves it on with End(), since nothing else here ends an animation.
class MiniGun : public ::testing::Test {
protected:
    void SetUp() override
    {
        player = world.AddPlayer({0, 0, 0});
        inventory = &player->GetInventory();
        inventory->m_entries.clear();
        WeaponTest::AddEntry(*inventory, kWeaponMiniGun, 50);
        // The owned flags have to stand before Make(): with them set, the gun's first state is the
        // upgraded enter.
        Ammo(50, 50);
        gun = Make();
    }
    Gun* Make()
    {
        auto* made = new Gun("Weapon", "MiniGun", nullptr);
        made->SetOwner(player);
        Level::AddAndInitialiseActor(world.level, made, nullptr);
        inventory->SetWeaponActor(made);
        return made;
    }
    void Ammo(int32_t flechettes, int32_t bullets)
    {
        // Entry 0 is the minigun because SetUp() emptied the list and added just this one; index 0
        // holds flechettes and index 1 bullets.
        WeaponEntry& entry = inventory->m_entries[0];
        entry.ammo[0] = flechettes;
        entry.ammo[1] = bullets;
        entry.owned[0] = entry.owned[1] = 1;
    }
    std::string State() const { return gun->GetModeName(); }
    std::string End()
    {
        gun->OnAnimationEnd();
        return State();
    }
    // In the minigun mode's idle.
    void Minigun()
    {
        // The first End() leaves the enter state, ToMinigun() starts the change and the second
        // End() completes it. A failed ASSERT leaves this helper only, so the calling test would
        // still run on.
        End();
        ASSERT_EQ(gun->ToMinigun(), 1);
        EXPECT_EQ(End(), "MNI_Idle");
    }

    WeaponTest::FilledRecords records;
    PlayerWorld world;
    Player* player = nullptr;
    WeaponInventory* inventory = nullptr;
    Gun* gun = nullptr;
};

TEST_F(MiniGun, FlechettesFireWhileHeldAndAPressAloneDoesNothing)
{
    EXPECT_EQ(State(), "UPG_FLC_Enter") << "the minigun is owned: the upgraded enter";
    EXPECT_EQ(End(), "FLC_Idle");
    gun->Fire();
    EXPECT_EQ(State(), "FLC_Idle");
    gun->AltFire();
    EXPECT_EQ(State(), "FLC_Fire");
    EXPECT_EQ(gun->m_block.barrel, Gun::kFlechetteFiring);
    EXPECT_EQ(End(), "FLC_Fire") << "it loops";
    gun->FireRelease();
    EXPECT_EQ(State(), "FLC_Idle");
    // Out of flechettes while firing: back to idle.
    gun->AltFire();
    // The flechettes are taken away in mid-fire, and it is the next held-fire call that notices;
    // no release is needed.
    Ammo(0, 50);
    gun->AltFire();
    EXPECT_EQ(State(), "FLC_Idle");
    EXPECT_EQ(gun->m_autoAim, 1);
}

TEST_F(MiniGun, TheMinigunSpinsUpFiresInALoopAndSpinsDownOnRelease)
{
    Minigun();
    EXPECT_EQ(gun->m_autoAim, 0);
    EXPECT_EQ(gun->GetMode(), 1);
    gun->Fire();
    EXPECT_EQ(State(), "MNI_Idle");
    gun->AltFire();
    EXPECT_EQ(State(), "MNI_Spinup");
    EXPECT_EQ(gun->m_block.barrel, Gun::kSpinningUp);
    // A spin-up starts the sound 25 below zero, and the updates then raise it.
    EXPECT_FLOAT_EQ(gun->m_block.spinSoundPitch, -25.0f);
    gun->AltFire();
    EXPECT_EQ(State(), "MNI_Spinup");
    EXPECT_EQ(End(), "MNI_Fire");
    EXPECT_EQ(gun->m_block.barrel, Gun::kFiring);
    EXPECT_EQ(End(), "MNI_Fire");
    gun->FireRelease();
    EXPECT_EQ(State(), "MNI_Spindown");
    // The release only asks for the sound to stop. It goes off later, once the barrels are slow.
    EXPECT_EQ(gun->m_block.spinSoundStopRequested, 1);
    EXPECT_EQ(End(), "MNI_Idle");

    // Released during the spin-up: down without a shot.
    gun->AltFire();
    gun->FireRelease();
    EXPECT_EQ(State(), "MNI_Spindown");
    // Firing with the bullets gone spins down by itself.
    gun->AltFire();
    EXPECT_EQ(State(), "MNI_Spinup") << "again from the spin-down";
    // This end takes the spin-up into MNI_Fire, so the bullets run out while the gun is really
    // firing.
    End();
    Ammo(50, 0);
    gun->AltFire();
    EXPECT_EQ(State(), "MNI_Spindown");
}

TEST_F(MiniGun, TheBarrelsSpeedUpThenStopExactlyAtAWholeTurn)
{
    Minigun();
    gun->AltFire();
    float pitch = gun->m_block.spinSoundPitch;
    // Ten seconds of updates in one spin-up: the state lasts that long because the test withholds
    // the animation's end.
    for (int32_t i = 0; i < 300; ++i)
        gun->Update(1.0f / 30.0f);
    EXPECT_GT(gun->m_block.spinSpeed, 700.0f);
    EXPECT_GT(gun->m_block.spinSoundPitch, pitch) << "+5 an update while spinning up";
    End();
    pitch = gun->m_block.spinSoundPitch;
    gun->Update(1.0f / 30.0f);
    EXPECT_FLOAT_EQ(gun->m_block.spinSoundPitch, pitch) << "steady while firing";
    gun->FireRelease();
    End();
    EXPECT_EQ(State(), "MNI_Idle");
    int32_t updates = 0;
    // The barrels still turn in MNI_Idle, so the slowing outlasts the spin-down animation. The
    // bound of 3000 updates, 100 s, turns a barrel that never stops into a failure instead of a
    // hang.
    while (gun->m_block.spinSpeed != 0.0f && updates++ < 3000)
        gun->Update(1.0f / 30.0f);
    EXPECT_LT(updates, 3000);
    // Compared without tolerance: the stop has to set the angle to zero, not merely come near it.
    EXPECT_EQ(gun->m_block.barrelAngle, 0.0f);
    EXPECT_EQ(gun->m_block.spinTarget, 0.0f);
    EXPECT_EQ(gun->m_block.spinSoundOn, 0) << "stopped once slow, as requested";
}

TEST_F(MiniGun, ModeChangesNeedTheOtherModesAmmunitionAndNoStowedWeapon)
{
    End();
    Ammo(50, 0);
    gun->CycleMode();
    EXPECT_EQ(State(), "FLC_Idle") << "no bullets: the dry click";
    Ammo(50, 50);
    // Any index from 0 up means a stowed weapon and -1 means none, so index 0 must already refuse
    // the change.
    inventory->m_stowedIndex = 0;
    gun->CycleMode();
    EXPECT_EQ(State(), "FLC_Idle") << "refused while a weapon is stowed";
    inventory->m_stowedIndex = -1;
    gun->CycleMode();
    EXPECT_EQ(State(), "FLC_To_Mni");
    gun->CycleMode();
    EXPECT_EQ(State(), "FLC_To_Mni") << "not during a change";
    EXPECT_EQ(End(), "MNI_Idle");
    gun->CycleMode();
    EXPECT_EQ(State(), "MNI_To_FLC");
    // The flag drops when the change begins, before its animation has ended.
    EXPECT_EQ(gun->m_block.minigunOn, 0);
    EXPECT_EQ(End(), "FLC_Idle");
    EXPECT_EQ(gun->GetMode(), 0);
}

TEST_F(MiniGun, ARequestedModeChangeAnswersWhetherItHappened)
{
    End();
    struct Case {
        int32_t flechettes, bullets, mode, result;
        const char* state;
    };
    // In order: the refusals leave the flechette idle, the last one changes.
    const Case cases[] = {
        {50, 0, 1, 0, "FLC_Idle"},   // no bullets: the dry click
        {0, 50, 0, 0, "FLC_Idle"},   // no flechettes: the dry click
        {50, 50, 0, 0, "FLC_Idle"},  // already flechettes
        {50, 50, 1, 1, "FLC_To_Mni"},
    };
    for (const Case& c : cases) {
        Ammo(c.flechettes, c.bullets);
        EXPECT_EQ(gun->RequestModeChange(c.mode), c.result) << c.mode << " " << c.bullets;
        EXPECT_EQ(State(), c.state);
    }
    // The last case is still playing FLC_To_Mni, yet the mode is already 1: it switches at the
    // start of the change.
    EXPECT_EQ(gun->GetMode(), 1);
}

TEST_F(MiniGun, ADiveTakesTheMinigunBackToFlechettesSoItStillFires)
{
    Minigun();
    ASSERT_EQ(gun->GetMode(), 1);
    inventory->StowWeapon();
    EXPECT_EQ(gun->GetMode(), 0);
    EXPECT_EQ(State(), "MNI_To_FLC");
    EXPECT_EQ(gun->m_block.minigunOn, 0);
    EXPECT_EQ(inventory->GetCurrentMode(), 0);
    EXPECT_TRUE(inventory->CanFire(kWeaponMiniGun, 0)) << "under water in flechette mode";
    // Already in flechette mode: the dive changes nothing.
    inventory->m_stowedIndex = -1;
    EXPECT_EQ(End(), "FLC_Idle");
    inventory->StowWeapon();
    EXPECT_EQ(State(), "FLC_Idle");
}

TEST_F(MiniGun, DrawnForTheMinigunWithoutBulletsItComesUpWithFlechettes)
{
    // The requested mode is 1 in both draws below; only the bullet count decides whether it is
    // granted.
    inventory->m_switchMode = 1;
    Ammo(50, 0);
    gun->GoEnter();
    EXPECT_EQ(gun->m_block.minigunOn, 0);
    Ammo(50, 50);
    gun->GoEnter();
    EXPECT_EQ(gun->m_block.minigunOn, 1);
    EXPECT_EQ(State(), "UPG_MNI_Enter");
    // A model set with no flechettes changes to the minigun.
    inventory->m_switchMode = 0;
    // Made while there are still flechettes, the second gun starts in flechette mode. Emptying
    // them afterwards leaves the model set as the only cause of the change.
    Gun* other = Make();
    EXPECT_EQ(other->m_block.minigunOn, 0);
    Ammo(0, 50);
    other->SetVisualAndBounds(nullptr);
    EXPECT_EQ(other->m_block.minigunOn, 1);
    EXPECT_STREQ(other->GetModeName(), "FLC_To_Mni");
}

TEST_F(MiniGun, LoweredItKeepsItsBlockAndComesBackSpinningDown)
{
    Minigun();
    gun->AltFire();
    End();
    gun->m_block.spinSpeed = 500.0f;
    // This movement flag makes the next Draw() lower the gun and save its block; clearing it makes
    // a later Draw() bring the gun back.
    player->m_movementFlags |= 0x200u;
    gun->Draw();
    ASSERT_NE(gun->m_heldIdle, nullptr);
    // Speed and state are overwritten while the gun is lowered, so the 500 found afterwards can
    // only come from the saved block.
    gun->m_block.spinSpeed = 0.0f;
    gun->EnterState(Gun::kMniIdle);
    player->m_movementFlags &= ~0x200u;
    gun->Draw();
    EXPECT_EQ(gun->m_heldIdle, nullptr);
    EXPECT_FLOAT_EQ(gun->m_block.spinSpeed, 500.0f);
    EXPECT_EQ(State(), "MNI_Spindown") << "the saved fire state, then released";
}

TEST_F(MiniGun, AnUpgradePlaysTheExitAndEntersAgain)
{
    End();
    gun->StartUpgrade();
    EXPECT_EQ(State(), "FLC_Exit");
    gun->AltFire();
    EXPECT_EQ(State(), "FLC_Exit") << "nothing while leaving";
    EXPECT_EQ(End(), "UPG_FLC_Enter");
    // The exit played for an upgrade must not end the gun: the same actor enters again.
    EXPECT_TRUE(gun->IsAlive());
    EXPECT_EQ(End(), "FLC_Idle");
}

} // namespace
