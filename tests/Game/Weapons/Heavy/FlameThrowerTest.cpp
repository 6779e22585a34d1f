// The flamethrower: the flame while fire is held and its fuel timer, the
// napalm launches, the mode switch, the pilot light, the held idle and the
// blocked nozzle; the napalm blob's time-out and burst. Animation ends are
// played by the test.
#include <gtest/gtest.h>

#include <string>

#include "Game/Actors/Player/Player.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Game/Weapons/Devices/NapalmGelObject.h"
#include "Game/Weapons/Heavy/FlameThrower.h"
#include "Game/Weapons/Types/WeaponTypeId.h"
#include "Shared/World/Core/Components/DamageInfo.h"
#include "tools/PropertyNode.h"
#include "../../../Shared/World/Core/MovementTestSupport.h"
#include "../WeaponEffects.h"
#include "../WeaponTestSupport.h"

using PlayerTest::PlayerWorld;
using Gun = ::FlameThrower;

namespace {

// A floor, and a wall across z = 0 (both faces) where the test asks.
Tools::StaticGeometryWriter Ground(bool wall)
{
    // Builds the level's collision geometry. The two wall faces lie back to back, 0.05 apart, so
    // the wall is met from either side.
    Tools::StaticGeometryWriter w = PlayerTest::Floor();
    if (wall) {
        MovementTest::AddWallZ(w, 0.0f, false, 5.0f, 5.0f);
        MovementTest::AddWallZ(w, -0.05f, true, 5.0f, 5.0f);
    }
    return w;
}

// Sets up a player who holds only the flamethrower, with 30 rounds. No animation plays by itself
// here: a test moves the weapon on by calling End, and time passes only through Update.
class FlameThrowerBase : public ::testing::Test {
protected:
    explicit FlameThrowerBase(bool wall = false) : world(Ground(wall)) {}
    void SetUp() override
    {
        player = world.AddPlayer({0, 0, 2});
        inventory = &player->GetInventory();
        // The default weapons are cleared so that the flamethrower is entry 0, the index the tests
        // use when they set its rounds.
        inventory->m_entries.clear();
        WeaponTest::AddEntry(*inventory, kWeaponFlameThrower, 30);
        // Both modes draw on the same rounds, ammo[0], and the second mode is marked as owned.
        inventory->m_entries[0].sharedAmmo = 1;
        inventory->m_entries[0].owned[1] = 1;
        inventory->m_current = 0;
        gun = new Gun("Weapon", "FlameThrower", nullptr);
        // Owner and flame name are given before the weapon is initialised. When SetUp ends, the
        // weapon is already in "Enter" with its pilot light burning.
        gun->SetOwner(player);
        gun->m_flameName = "Flame";
        Level::AddAndInitialiseActor(world.level, gun, nullptr);
        inventory->SetWeaponActor(gun);
        // The nozzle in front of the eye, on this side of any wall.
        gun->SetPosition(Vec3 {0.0f, 1.0f, 0.5f});
    }
    std::string State() const { return gun->GetModeName(); }
    // Reports the current animation as finished and returns the state that follows.
    std::string End()
    {
        gun->OnAnimationEnd();
        return State();
    }
    // Mode 0's count also shows what the napalm spends, as the ammo is shared.
    int32_t Fuel() const { return inventory->GetAmmo(kWeaponFlameThrower, 0); }

    // Declared before the world, so the recorded effects and the weapon records outlive the actors
    // that may still use them during teardown.
    WeaponTest::EffectScope scope;
    WeaponTest::FilledRecords records;
    PlayerWorld world;
    Player* player = nullptr;
    WeaponInventory* inventory = nullptr;
    Gun* gun = nullptr;
};

// Within this namespace the fixture hides the weapon class of the same name, which is why the
// weapon is written as Gun.
class FlameThrower : public FlameThrowerBase {};

TEST_F(FlameThrower, TheFlameStreamsWhileHeldAndBurnsARoundEachTimeMoreThanAFifthOfASecondGathered)
{
    EXPECT_EQ(State(), "Enter");
    EXPECT_EQ(scope.effects.Count(Gun::kFlamePilot), 1);
    ASSERT_NE(gun->GetPilotLight(), nullptr);
    EXPECT_EQ(End(), "DefaultIdle");
    // AltFire is the held button, called again for as long as fire is down; the first call lights
    // the flame and later ones keep it going.
    gun->AltFire();
    EXPECT_EQ(State(), "Fire");
    EXPECT_EQ(scope.effects.Count("Flame"), 1);
    EXPECT_EQ(scope.effects.Count(Gun::kFlare), 1);
    gun->AltFire(); // held on: nothing more
    EXPECT_EQ(scope.effects.Count("Flame"), 1);
    EXPECT_EQ(End(), "FireLoop");
    // The timer passes 0.22 at 0.3: one round, and the rest is dropped.
    for (int i = 0; i < 3; ++i)
        gun->Update(0.1f);
    EXPECT_EQ(Fuel(), 29);
    // These 0.2 seconds start from an empty timer and stay under 0.22, so no round is burnt, but
    // they remain in the timer when the flame ends.
    gun->Update(0.2f);
    EXPECT_EQ(Fuel(), 29);
    gun->FireRelease();
    EXPECT_EQ(State(), "FireEnd");
    EXPECT_EQ(gun->GetFlame(), nullptr);
    EXPECT_EQ(gun->GetFlare(), nullptr);
    EXPECT_EQ(scope.effects.Count(Gun::kFlameOff), 1);
    gun->Update(1.0f);
    EXPECT_EQ(Fuel(), 29) << "no fuel burns after the flame";
    // The 0.2 s left from that flame count toward the next one's first round.
    gun->AltFire();
    EXPECT_EQ(State(), "Fire");
    // 0.2 left over and 0.05 new make 0.25, past 0.22, so a round goes at once.
    gun->Update(0.05f);
    EXPECT_EQ(Fuel(), 28);
}

TEST_F(FlameThrower, NapalmLaunchesForTenRoundsWhileMoreThanTwoAreLeft)
{
    End();
    // The mode changes as the switch begins; by the time its animation has ended the napalm pilot
    // has replaced the first one.
    gun->CycleMode();
    EXPECT_EQ(State(), "Switch");
    EXPECT_EQ(gun->m_subMode, Gun::kNapalm);
    EXPECT_EQ(gun->GetMode(), 1);
    EXPECT_EQ(End(), "DefaultIdle");
    EXPECT_EQ(scope.effects.Count(Gun::kNapalmPilot), 1);
    EXPECT_EQ(gun->GetPilotLight(), scope.effects.made.back().get()) << "the blue pilot finished";
    gun->Fire();
    EXPECT_EQ(State(), "NapalmLaunch");
    EXPECT_EQ(Fuel(), 20);
    gun->Fire(); // mid-launch: refused
    EXPECT_EQ(Fuel(), 20);
    EXPECT_EQ(End(), "DefaultIdle");
    gun->AltFire(); // held: it launches again as soon as it may
    EXPECT_EQ(Fuel(), 10);
    End();
    // Three is the least that still launches. Taking ten from it stops at 0 and does not go
    // negative.
    inventory->m_entries[0].ammo[0] = 3;
    gun->AltFire();
    EXPECT_EQ(Fuel(), 0) << "three rounds still launch, and ten are spent";
    End();
    // Two is not more than two, so the launch is refused and the rounds are kept.
    inventory->m_entries[0].ammo[0] = 2;
    gun->Fire();
    EXPECT_EQ(State(), "DefaultIdle");
    EXPECT_EQ(Fuel(), 2);
}

TEST_F(FlameThrower, TheModeSwitchesFromEnterIdlesAndFireEndEvenWithoutFuel)
{
    // With no rounds at all, only the state can decide whether the switch is allowed.
    inventory->m_entries[0].ammo[0] = 0;
    struct Case {
        int32_t state;
        bool switches;
    };
    for (const Case& c : {Case {Gun::kEnter, true}, Case {Gun::kIdle, true}, Case {Gun::kDefaultIdle, true},
             Case {Gun::kFireEnd, true}, Case {Gun::kFire, false}, Case {Gun::kFireLoop, false},
             Case {Gun::kNapalmLaunch, false}, Case {Gun::kSwitch, false}}) {
        // The state is forced, not reached by play. A successful switch flips the mode for the
        // cases after it, so each one compares with the mode just before.
        gun->EnterState(c.state);
        const int32_t before = gun->m_subMode;
        gun->CycleMode();
        EXPECT_EQ(gun->m_subMode != before, c.switches) << c.state;
    }
}

TEST_F(FlameThrower, OutOfFuelTheFlameEndsAndDoesNotStart)
{
    End();
    gun->AltFire();
    End();
    inventory->m_entries[0].ammo[0] = 0;
    // Holding fire with no rounds left puts the flame out; a second call during "FireEnd" must not
    // light another, so the count stays at one.
    gun->AltFire();
    EXPECT_EQ(State(), "FireEnd");
    gun->AltFire();
    EXPECT_EQ(State(), "FireEnd");
    EXPECT_EQ(scope.effects.Count("Flame"), 1);
}

TEST_F(FlameThrower, HeldByACinemaItPutsItsFlameOutAndComesBackInItsMode)
{
    End();
    // To napalm and back: returning lights a second flame pilot after the one from the draw, and
    // the end of the cinema lights the third that is counted below.
    gun->CycleMode();
    End();
    gun->CycleMode();
    End();
    EXPECT_EQ(gun->m_subMode, Gun::kFlame);
    gun->AltFire();
    gun->m_ammoTimer = 0.1f;
    world.game->cinemaRunning = 1;
    // Draw is where the weapon notices the cinema: it puts out flame and pilot light and keeps the
    // fuel timer aside.
    gun->Draw();
    EXPECT_EQ(State(), "FireEnd");
    EXPECT_EQ(gun->GetPilotLight(), nullptr);
    ASSERT_NE(gun->m_heldIdle, nullptr);
    // The live timer is overwritten on purpose. Getting 0.1 back proves that the saved value is
    // restored and that the second Draw of the same cinema did not save over it.
    gun->m_ammoTimer = 0.0f;
    gun->Draw();
    world.game->cinemaRunning = 0;
    gun->Draw();
    EXPECT_EQ(gun->m_heldIdle, nullptr);
    EXPECT_FLOAT_EQ(gun->m_ammoTimer, 0.1f);
    EXPECT_NE(gun->GetPilotLight(), nullptr);
    EXPECT_EQ(scope.effects.Count(Gun::kFlamePilot), 3);
}

TEST_F(FlameThrower, TheExitFinishesThePilotLightAndEndsTheSwitch)
{
    End();
    gun->AltFire();
    // Leaving in the middle of a flame ends the flame right away, while the weapon itself lasts
    // until the exit animation has ended.
    gun->GoExit();
    EXPECT_EQ(State(), "Exit");
    EXPECT_EQ(gun->GetFlame(), nullptr);
    End();
    EXPECT_EQ(gun->GetPilotLight(), nullptr);
    EXPECT_FALSE(gun->IsAlive());
}

class BlockedFlameThrower : public FlameThrowerBase {
protected:
    BlockedFlameThrower() : FlameThrowerBase(true) {}
};

TEST_F(BlockedFlameThrower, ANozzleBehindAWallDoesNotLight)
{
    // The player stands at z = 2 and the wall is at z = 0, so a nozzle at z = -1 has the wall
    // between it and the player. At z = 1 it is on the player's side again and lights.
    gun->SetPosition(Vec3 {0.0f, 1.0f, -1.0f});
    End();
    gun->AltFire();
    EXPECT_EQ(State(), "DefaultIdle");
    EXPECT_EQ(scope.effects.Count("Flame"), 0);
    gun->SetPosition(Vec3 {0.0f, 1.0f, 1.0f});
    gun->AltFire();
    EXPECT_EQ(State(), "Fire");
}

// ---- The napalm blob ----

class NapalmGel : public ::testing::Test {
protected:
    // Time-out and burst name are set before the blob is initialised, as a level's keys would be.
    NapalmGelObject* Drop(float timeout)
    {
        auto* blob = new NapalmGelObject("gel", "NapalmGelObject", "");
        blob->m_timeout = timeout;
        blob->m_fireName = "Burst";
        blob->SetPosition(Vec3 {1.0f, 0.0f, 1.0f});
        Level::AddAndInitialiseActor(world.level, blob, nullptr);
        return blob;
    }
    WeaponTest::EffectScope scope;
    PlayerWorld world;
};

TEST_F(NapalmGel, ItGoesAfterItsTimeOrBurstsWhenHit)
{
    NapalmGelObject* quick = Drop(0.0f);
    NapalmGelObject* slow = Drop(1.0f);
    NapalmGelObject* hit = Drop(1.0f);
    EXPECT_STREQ(slow->GetModeName(), "Idle");
    // Half a second removes the blob with time 0 and leaves those with 1.0; the second half step
    // below brings the slow one to its full second.
    world.Step(0.5f);
    EXPECT_FALSE(quick->IsAlive()) << "a time-out of 0 goes on the first update";
    EXPECT_TRUE(slow->IsAlive());
    // The damage is 0, so the hit alone is enough, with no threshold to pass.
    hit->TakeDamage(DamageInfo(0.0f, 0), true);
    EXPECT_FALSE(hit->IsAlive()) << "any damage bursts it";
    EXPECT_EQ(scope.effects.Count("Burst"), 1);
    world.Step(0.5f);
    EXPECT_FALSE(slow->IsAlive());
    EXPECT_EQ(scope.effects.Count("Burst"), 1) << "a time-out leaves no burst";
}

TEST_F(NapalmGel, ReadsItsTwoKeys)
{
    // The blob starts with "Burst" and 5.0, different from both values read, so an ignored key
    // would show.
    NapalmGelObject* blob = Drop(5.0f);
    for (const Tools::PropertyNode& key :
         {Tools::PropertyNode::Text("NGFireName", "Fire2"), Tools::PropertyNode::Float("NGTmOut", 7.5f)}) {
        // Each key is read in its text and its binary form, and the blob must accept both.
        for (WorldTest::Form form : {WorldTest::Form::Text, WorldTest::Form::Binary}) {
            WorldTest::EntryReader entry(form, key);
            EXPECT_TRUE(blob->ReadProperty(entry.Reader())) << key.Key();
        }
    }
    EXPECT_STREQ(blob->m_fireName.CStr(), "Fire2");
    EXPECT_FLOAT_EQ(blob->m_timeout, 7.5f);
}

} // namespace
