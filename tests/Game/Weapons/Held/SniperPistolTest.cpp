// The sniper pistol: the held normal shot, the scope (only once upgraded,
// with its overlay, view and crosshair), the scoped shot's kick and the
// dry click. Animation ends are played by the test.
#include <gtest/gtest.h>

#include <string>

#include "Game/Actors/Player/Player.h"
#include "Game/Actors/Multiplayer/DMPlayer.h"
#include "Game/Shell/Hud/Hud.h"
#include "Game/Shell/Screen/CScreenSprite.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Game/Weapons/Held/SniperPistol.h"
#include "Game/Weapons/Types/WeaponTypeId.h"
#include "../WeaponTestSupport.h"
#include "../../Actors/Multiplayer/DMPlayerTestSupport.h"
#include "tools/ActorTypeWriter.h"

using PlayerTest::PlayerWorld;
using Pistol = ::SniperPistol;

namespace {

// As in the shotgun's tests, the fixture hides the weapon class of the same name, which is reached
// through the alias Pistol. The pistol starts in Enter with three rounds and no upgrade, so most
// tests play one animation end first to reach DefaultIdle.
class SniperPistol : public ::testing::Test {
protected:
    void SetUp() override
    {
        player = world.AddPlayer({0, 0, 0});
        inventory = &player->GetInventory();
        inventory->m_entries.clear();
        WeaponTest::AddEntry(*inventory, kWeaponSniperPistol, 3);
        pistol = new Pistol("Weapon", "SniperPistol", nullptr);
        pistol->SetOwner(player);
        Level::AddAndInitialiseActor(world.level, pistol, nullptr);
        inventory->SetWeaponActor(pistol);
    }
    std::string State() const { return pistol->GetModeName(); }
    std::string End()
    {
        pistol->OnAnimationEnd();
        return State();
    }
    // Only marks the upgrade as owned in the single entry; no animation is started. The pistol
    // acts on it the next time it enters or is asked to zoom.
    void Upgrade()
    {
        inventory->m_entries[0].owned[1] = 1;
    }

    WeaponTest::FilledRecords records;
    PlayerWorld world;
    Player* player = nullptr;
    WeaponInventory* inventory = nullptr;
    Pistol* pistol = nullptr;
};

TEST_F(SniperPistol, SetUpAimsItsBulletsAndEntersByItsUpgrade)
{
    EXPECT_EQ(pistol->GetType(), kWeaponSniperPistol);
    EXPECT_STREQ(pistol->GetShotName(), "PistolBullet");
    EXPECT_EQ(pistol->m_autoAim, 1);
    EXPECT_EQ(pistol->m_aimScale, -1.0f);
    EXPECT_EQ(pistol->m_aimRollFromPitch, 1);
    EXPECT_EQ(pistol->m_scopeFieldOfView, 90.0f) << "the default without \"SnipeFOV\"";
    EXPECT_EQ(State(), "Enter");
    EXPECT_TRUE(player->GetHud()->GetDisplayMask() & Hud::kCrosshairAllowed);
    Upgrade();
    // Entering again after the upgrade is owned picks the other entering state; both lead to
    // DefaultIdle.
    pistol->GoEnter();
    EXPECT_EQ(State(), "UpgradeEnter");
    EXPECT_EQ(End(), "DefaultIdle");
}

TEST_F(SniperPistol, HoldingFireShootsWheneverTheStateIsBackToIdle)
{
    pistol->AltFire();
    EXPECT_EQ(State(), "Enter") << "not while entering";
    EXPECT_EQ(End(), "DefaultIdle");
    pistol->AltFire();
    EXPECT_EQ(State(), "Fire");
    EXPECT_EQ(inventory->GetAmmo(kWeaponSniperPistol, 0), 2);
    // A held button calls this again and again, so a call during the Fire animation must spend
    // nothing: the count stays at 2.
    pistol->AltFire(); // still firing
    EXPECT_EQ(inventory->GetAmmo(kWeaponSniperPistol, 0), 2);
    EXPECT_EQ(End(), "DefaultIdle");
    // Two more full shots, each followed by its animation end, take the rounds from 2 to 0.
    pistol->AltFire();
    pistol->OnAnimationEnd();
    pistol->AltFire();
    pistol->OnAnimationEnd();
    EXPECT_EQ(inventory->GetAmmo(kWeaponSniperPistol, 0), 0);
    pistol->AltFire();
    EXPECT_EQ(State(), "DefaultIdle") << "empty";
    pistol->Fire(); // the dry click, nothing else
    EXPECT_EQ(State(), "DefaultIdle");
}

TEST_F(SniperPistol, TheScopeNeedsTheUpgradeAndAShot)
{
    End();
    // Each refusal isolates one condition: here there are rounds but no upgrade, and below there
    // is the upgrade but no round.
    pistol->Zoom();
    EXPECT_FALSE(pistol->IsScoped()) << "no upgrade";
    Upgrade();
    inventory->m_entries[0].ammo[0] = 0;
    pistol->Zoom();
    EXPECT_FALSE(pistol->IsScoped()) << "no ammunition";
    inventory->m_entries[0].ammo[0] = 1;
    // Different from the default of 90, so that the change of view can be told apart from no
    // change at all.
    pistol->m_scopeFieldOfView = 30.0f;
    pistol->Zoom();
    EXPECT_TRUE(pistol->IsScoped());
    EXPECT_EQ(pistol->m_autoAim, 0);
    EXPECT_EQ(State(), "SnipeEnter");
    ASSERT_NE(pistol->m_overlay, nullptr);
    // Counted while SnipeEnter still plays. The overlay exists by then but joins the HUD only when
    // that animation ends, together with the narrower view and the dot.
    const int32_t sprites = player->GetHud()->GetSpriteCount();
    EXPECT_EQ(End(), "DefaultIdle");
    EXPECT_EQ(player->GetFieldOfView(), 30.0f);
    EXPECT_EQ(player->GetHud()->GetSpriteCount(), sprites + 1) << "the overlay is lent to the HUD";
    EXPECT_EQ(player->GetHud()->m_crosshair->currentFrame, 1) << "the dot";

    // The last bullet, scoped: the next press leaves the scope instead.
    pistol->Fire();
    EXPECT_EQ(State(), "SnipeFire");
    EXPECT_EQ(inventory->GetAmmo(kWeaponSniperPistol, 0), 0);
    End();
    // With no round left, this press takes down everything the scope put up: overlay, field of
    // view and crosshair frame all return to their earlier values.
    pistol->Fire();
    EXPECT_FALSE(pistol->IsScoped());
    EXPECT_EQ(State(), "SnipeExit");
    EXPECT_EQ(pistol->m_overlay, nullptr);
    EXPECT_EQ(player->GetHud()->GetSpriteCount(), sprites);
    EXPECT_EQ(player->GetFieldOfView(), 90.0f);
    EXPECT_EQ(player->GetHud()->m_crosshair->currentFrame, 0);
}

TEST_F(SniperPistol, SwitchingOrDivingWhileScopedRestoresTheView)
{
    Upgrade();
    End();
    pistol->Zoom();
    End();
    Hud* hud = player->GetHud();
    // Clears the crosshair bit, so finding it set after the stow shows that leaving the scope put
    // it back.
    hud->SetDisplayMask(0);
    // Counted with the overlay already on the HUD, hence one sprite fewer is expected once the
    // scope is gone.
    const int32_t sprites = hud->GetSpriteCount();
    inventory->StowWeapon();
    EXPECT_FALSE(pistol->IsScoped());
    EXPECT_EQ(player->GetFieldOfView(), 90.0f);
    EXPECT_EQ(pistol->m_overlay, nullptr);
    EXPECT_EQ(hud->GetSpriteCount(), sprites - 1) << "the overlay is taken off the HUD";
    // Stowing leaves the scope through its own SnipeExit animation, whereas GoExit below goes
    // straight to Exit. Both must restore the view and remove the overlay.
    EXPECT_EQ(State(), "SnipeExit");
    EXPECT_TRUE(hud->GetDisplayMask() & Hud::kCrosshairAllowed);
    End();
    // Undoes the stow by hand, so that the pistol can be scoped a second time for the other way
    // out.
    inventory->m_stowedIndex = -1; // surfaced
    pistol->Zoom();
    End();
    ASSERT_TRUE(pistol->IsScoped());
    pistol->GoExit();
    EXPECT_FALSE(pistol->IsScoped());
    EXPECT_EQ(State(), "Exit");
    EXPECT_EQ(player->GetFieldOfView(), 90.0f);
    EXPECT_EQ(pistol->m_overlay, nullptr);
    EXPECT_EQ(hud->GetSpriteCount(), sprites - 1);
    // An upgrade plays the exit, then enters again.
    pistol->StartUpgrade();
    EXPECT_EQ(End(), "UpgradeEnter");
    EXPECT_TRUE(pistol->IsAlive());
}

TEST_F(SniperPistol, AScopedShotKicksTheView)
{
    Upgrade();
    inventory->m_entries[0].ammo[0] = 10;
    End();
    pistol->Zoom();
    End();
    pistol->m_kickParameters[0] = 5.0f; // SKTP, no spread
    // Read once the scope is fully up and just before the shot, so the difference holds only the
    // kick and one frame of drift.
    const float pitch = player->GetAimAngles().x;
    pistol->Fire();
    // One frame is enough for the pitch to rise by 5 * 0.75 = 3.75; the tolerance leaves room for
    // the drift.
    world.Step();
    // The drift moves the pitch a little too; the kick gives 0.75 of 5.
    EXPECT_NEAR(player->GetAimAngles().x - pitch, 3.75f, 0.01f);
    EXPECT_GT(pistol->m_kickTime, 0.0f);
    // Long enough for the kick to run out: its time must end at exactly zero, not merely become
    // small.
    for (int frame = 0; frame < 120; ++frame)
        world.Step();
    EXPECT_EQ(pistol->m_kickTime, 0.0f);
    EXPECT_EQ(pistol->m_kickPhase, 1);
}

// In a match the scoped shot flashes at the shoot point of the pistol that
// the others see in the player's hand.
TEST(SniperPistolInAMatch, AScopedShotFlashesAtTheThirdPersonShootPoint)
{
    DMPlayerTest::Arena arena;
    // The model's file is written before the player is spawned, so that the change of weapon below
    // can load it into the hand.
    arena.WriteHeldModel("y:\\Data\\Actors\\EnemyWeapons\\AllySniperRifle\\AllySniperRifle.atr",
                         "Data/Actors/EnemyWeapons/AllySniperRifle/AllySniperRifle.atr");
    DMPlayer* ash = arena.Spawn("Ash", Vec3 {0.0f, 0.0f, 0.0f});
    ASSERT_NE(ash, nullptr);
    arena.Run();
    Pistol* pistol = AsSniperPistol(arena.Hold(ash, kWeaponSniperPistol, "SniperPistol"));
    ASSERT_NE(pistol, nullptr);
    // Called directly to give the player the model that others see; the flash is checked against
    // that actor, not against the pistol.
    ash->OnWeaponChanged(kWeaponWarClub, kWeaponSniperPistol);
    Actor* held = ash->GetWeaponModel();
    ASSERT_NE(held, nullptr);
    ash->GetInventory().m_entries[0].owned[1] = 1;
    // Skips the entering animation, since Zoom is wanted from idle. The animation end below then
    // finishes SnipeEnter, so that Fire takes the scoped shot.
    pistol->EnterState(Pistol::kDefaultIdle);
    pistol->Zoom();
    ASSERT_TRUE(pistol->IsScoped());
    pistol->OnAnimationEnd();
    // Taken just before the shot, so that the one extra flash can only be the shot's own.
    const int32_t before = arena.effects.effects.Count(Pistol::kMultiplayerFlash);
    pistol->Fire();
    EXPECT_STREQ(pistol->GetModeName(), "SnipeFire");
    ASSERT_EQ(arena.effects.effects.Count(Pistol::kMultiplayerFlash), before + 1);
    // Asked before the arena runs again, while the frame of the shot is still the current one.
    EXPECT_TRUE(ash->FiredThisFrame());
    // The flash must lie ahead of the model in the player's hand, which is why that model was
    // fetched earlier.
    arena.ExpectLastEffectAhead(held);
}

} // namespace
