// The gravity disrupter: the mode switch that ends its draw, the wave's
// charge and release by time and rounds, and the grapple's spin-up, search
// (who can be caught), hold, drain and throw. Animation ends are played by
// the test.
#include <gtest/gtest.h>

#include <string>

#include "Game/Actors/Player/Player.h"
#include "Game/AI/Human/HumanAI.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Game/Weapons/Heavy/GravityDisrupter.h"
#include "Game/Weapons/Types/WeaponTypeId.h"
#include "../WeaponEffects.h"
#include "../WeaponTestSupport.h"

using PlayerTest::PlayerWorld;
using Gun = ::GravityDisrupter;

namespace {

// A player with only the gravity disrupter and 30 rounds. As in play, the weapon starts in the
// grapple, and tests step it through its states with End.
class GravityDisrupter : public ::testing::Test {
protected:
    void SetUp() override
    {
        player = world.AddPlayer({0, 0, 0});
        inventory = &player->GetInventory();
        inventory->m_entries.clear();
        WeaponTest::AddEntry(*inventory, kWeaponGravityDisrupter, 30);
        // Wave and grapple share ammo[0], and the second mode is marked as owned, so Rounds and
        // SetRounds serve both.
        inventory->m_entries[0].sharedAmmo = 1;
        inventory->m_entries[0].owned[1] = 1;
        inventory->m_current = 0;
        gun = new Gun("Weapon", "GravityDisrupter", nullptr);
        gun->SetOwner(player);
        gun->m_beamName = "Beam";
        Level::AddAndInitialiseActor(world.level, gun, nullptr);
        inventory->SetWeaponActor(gun);
    }
    std::string State() const { return gun->GetModeName(); }
    std::string End()
    {
        gun->OnAnimationEnd();
        return State();
    }
    int32_t Rounds() const { return inventory->GetAmmo(kWeaponGravityDisrupter, 0); }
    void SetRounds(int32_t n) { inventory->m_entries[0].ammo[0] = n; }
    // Drawn and switched to the wave.
    void WaveReady()
    {
        // With 30 rounds the first End goes from "Enter" to "Switch1" and the second from there to
        // the wave's idle.
        End();
        End();
        ASSERT_EQ(State(), "WaveDefaultIdle");
    }
    // A soldier that can be caught, with a sphere the beam meets.
    HumanAI* Soldier(const Vec3& at)
    {
        auto* soldier = new HumanAI("soldier", "HumanAI", nullptr);
        soldier->SetMaxHealth(50.0f);
        soldier->SetHealth(50.0f, false, false);
        // The category, the collide mask, the sphere and the collision flag are what let the
        // beam's search meet the soldier at all.
        soldier->category |= 0x40000020u;
        soldier->collideMask |= 2;
        soldier->SetBoundingRadius(0.5f, true);
        soldier->stateFlags |= Actor::kStateCollides;
        // The catchable type; a test for another type sets it again afterwards.
        soldier->SetKavanAIType(1);
        Level::AddAndInitialiseActor(world.level, soldier, nullptr);
        soldier->SetPosition(at);
        return soldier;
    }
    // One search from a weapon held at the eye (the test's view does not
    // place it there).
    void Search()
    {
        gun->SetPosition(Vec3 {0.0f, 1.5f, 0.0f});
        gun->FindGrappleTarget();
    }
    // The grapple out: spun up, the beam on and searching.
    void GrappleOut()
    {
        // The weapon must be in "Enter" when this is called, so tests that loop force that state
        // first. Four rounds keep End from switching to the wave; the 30 are put back only once
        // the grapple is sure to stay.
        SetRounds(4);
        End(); // "Enter": too few rounds to switch, so still the grapple
        ASSERT_EQ(gun->m_grappleMode, 1);
        SetRounds(30);
        gun->AltFire();
        ASSERT_EQ(State(), "GrappleSpinUp");
        // The end of the spin-up turns on the beam and the search.
        End();
    }

    // Declared before the world so that they are destroyed after it and its actors.
    WeaponTest::EffectScope scope;
    WeaponTest::FilledRecords records;
    PlayerWorld world;
    Player* player = nullptr;
    WeaponInventory* inventory = nullptr;
    Gun* gun = nullptr;
};

TEST_F(GravityDisrupter, ItIsDrawnInTheGrappleAndEntersTheWaveWithMoreThanFourRounds)
{
    EXPECT_EQ(State(), "Enter");
    // The two numbers run opposite ways: m_grappleMode is 1 in the grapple while GetMode is 0, and
    // they are 0 and 1 in the wave.
    EXPECT_EQ(gun->m_grappleMode, 1);
    EXPECT_EQ(gun->GetMode(), 0);
    EXPECT_STREQ(gun->GetShotName(), "Bullet");
    EXPECT_EQ(End(), "Switch1");
    EXPECT_EQ(gun->m_grappleMode, 0);
    EXPECT_EQ(gun->GetMode(), 1);
    EXPECT_EQ(gun->m_autoAim, 1);
    EXPECT_EQ(End(), "WaveDefaultIdle");
    // One round is refused and two are enough. Auto-aim belongs to the wave and goes off as soon
    // as the switch back begins.
    SetRounds(1);
    gun->CycleMode();
    EXPECT_EQ(State(), "WaveDefaultIdle") << "back to the grapple needs more than one round";
    SetRounds(2);
    gun->CycleMode();
    EXPECT_EQ(State(), "Switch2");
    EXPECT_EQ(gun->m_autoAim, 0);
}

// Held in the grapple, the mode button switches to the wave only with more
// than four rounds, the wave's least; with four it only dry-clicks.
TEST_F(GravityDisrupter, InTheGrappleTheModeButtonTakesTheWaveFromFiveRounds)
{
    SetRounds(4);
    End(); // "Enter": too few rounds to switch
    // Four is refused, five is the least that passes, and a large count shows there is no upper
    // limit near it. Four comes first because it leaves the weapon in the grapple, ready for the
    // next case.
    for (const int32_t rounds : {4, 5, 1000}) {
        SCOPED_TRACE(rounds);
        ASSERT_EQ(gun->m_grappleMode, 1);
        // Kept so that the refused press can be shown to leave the state as it was.
        const std::string grappleIdle = State();
        SetRounds(rounds);
        gun->CycleMode();
        EXPECT_EQ(Rounds(), rounds) << "the switch costs no round";
        if (rounds == 4) {
            EXPECT_EQ(State(), grappleIdle);
            EXPECT_EQ(gun->m_grappleMode, 1);
            EXPECT_EQ(gun->GetMode(), 0);
            continue;
        }
        EXPECT_EQ(State(), "Switch1");
        EXPECT_EQ(gun->m_grappleMode, 0);
        EXPECT_EQ(gun->GetMode(), 1);
        // Back to the grapple for the next case.
        End();
        gun->CycleMode();
        End();
    }
}

TEST_F(GravityDisrupter, TheWaveFiredDependsOnTheChargeTimeAndTheRounds)
{
    WaveReady();
    struct Case {
        int32_t rounds;
        float charge;
        const char* state;
        bool chargeEffects;
    };
    // A charge of 2.0 seconds gives the full wave from 20 rounds on, and 0.3 the short one.
    // Letting go at 1.0 falls between the two and fires nothing, though the charge had begun. With
    // 19 rounds held for 2.0, or 4 held for 0.3, no charge effect appears at all.
    for (const Case& c : {Case {25, 2.0f, "WaveFire", true}, Case {20, 2.0f, "WaveFire", true},
             Case {19, 2.0f, "WaveDefaultIdle", false},
             Case {25, 0.3f, "WaveShortFire", true}, Case {25, 1.0f, "WaveDefaultIdle", true},
             Case {4, 0.3f, "WaveDefaultIdle", false}}) {
        gun->EnterState(Gun::kWaveDefaultIdle);
        SetRounds(c.rounds);
        // Effects pile up over all cases, so only the growth during this one counts.
        const int32_t before = scope.effects.Count(Gun::kRadialCharge);
        gun->AltFire();
        float charged = 0.0f;
        // Adding 0.1f again and again may end a hair below the wanted time; the margin keeps that
        // from causing one step too many.
        while (charged < c.charge - 1e-4f) {
            gun->Update(0.1f);
            charged += 0.1f;
            // The button is still down, so AltFire is repeated after each step as holding it
            // would.
            gun->AltFire();
        }
        EXPECT_EQ(scope.effects.Count(Gun::kRadialCharge) > before, c.chargeEffects) << c.rounds << " " << c.charge;
        gun->FireRelease();
        EXPECT_EQ(State(), c.state) << c.rounds << " " << c.charge;
        // -1 marks that no charge is running, and every release returns to it, whether or not a
        // wave was fired.
        EXPECT_FLOAT_EQ(gun->m_chargeTime, -1.0f);
    }
}

TEST_F(GravityDisrupter, TheGrappleCatchesOnlyACatchableSoldierNearTheAimLine)
{
    struct Case {
        const char* what;
        Vec3 at;
        bool canBeHeld;
        int32_t aiType;
        bool caught;
    };
    // The eye is at (0, 1.5, 0) looking along -z. Each failing case changes one thing from the
    // first: the flag, the type, the distance (11 instead of 5) or the angle, where 2.33 aside at
    // 5 ahead is about 25 degrees.
    for (const Case& c : {Case {"in front", {0.0f, 1.5f, -5.0f}, true, 1, true},
             Case {"not holdable", {0.0f, 1.5f, -5.0f}, false, 1, false},
             Case {"AI type 2", {0.0f, 1.5f, -5.0f}, true, 2, false},
             Case {"too far", {0.0f, 1.5f, -11.0f}, true, 1, false},
             Case {"25 degrees off", {2.33f, 1.5f, -5.0f}, true, 1, false}}) {
        HumanAI* soldier = Soldier(c.at);
        soldier->m_canBeGravityHeld = c.canBeHeld ? 1 : 0;
        soldier->SetKavanAIType(c.aiType);
        const int32_t beams = scope.effects.Count("Beam");
        GrappleOut();
        EXPECT_EQ(State(), "GrappleFire") << c.what;
        EXPECT_EQ(gun->m_searchOn, 1);
        EXPECT_EQ(scope.effects.Count("Beam"), beams + 1);
        Search();
        EXPECT_EQ(gun->GetHeld() == soldier, c.caught) << c.what;
        // A catch ends the search; a miss leaves it on, to try again while the button is held.
        EXPECT_EQ(gun->m_searchOn, c.caught ? 0 : 1) << c.what;
        gun->FireRelease();
        // Puts the weapon back where GrappleOut expects it.
        gun->EnterState(Gun::kEnter);
        soldier->Destroy();
        // No frame runs here, so the list is processed by hand; otherwise the old soldier would
        // still stand in the way of the next case.
        world.level->ProcessDeleteList();
    }
}

TEST_F(GravityDisrupter, AHeldSoldierIsPulledToTheHoldPointAndThrownOnRelease)
{
    struct Case {
        uint32_t bodyParts;
        bool dies;
    };
    // The throw kills when either of the two lowest bits is missing from the mask, 0x1E lacking
    // the first and 0x1D the second; with both set the soldier lives.
    for (const Case& c : {Case {0x1Fu, false}, Case {0x1Eu, true}, Case {0x1Du, true}}) {
        gun->EnterState(Gun::kEnter);
        HumanAI* soldier = Soldier({0.0f, 1.5f, -5.0f});
        soldier->bodyPartMask = c.bodyParts;
        GrappleOut();
        Search();
        ASSERT_EQ(gun->GetHeld(), soldier);
        gun->Update(0.01f);
        const Vec3 hold = gun->GetHoldPoint();
        // The request covers the whole way left in one step: from z = -5 to a hold point near -10
        // it is about -5.
        EXPECT_NEAR(soldier->motionRequest.z, hold.z - soldier->position.z, 1e-3f);
        EXPECT_LT(hold.z, -9.0f) << "ten units ahead of the eye";
        gun->FireRelease();
        EXPECT_EQ(gun->GetHeld(), nullptr);
        EXPECT_EQ(State(), "GrappleRelease");
        EXPECT_EQ(gun->m_beamOn, 0);
        EXPECT_EQ(soldier->GetHealth() <= 0.0f, c.dies) << std::hex << c.bodyParts;
        if (!c.dies) {
            // Surviving the throw still costs one point, 50 to 49.
            EXPECT_FLOAT_EQ(soldier->GetHealth(), 49.0f);
        }
        EXPECT_FLOAT_EQ(gun->m_impactTimer, 1.0f) << "the impact stays for a second more";
        soldier->Destroy();
        world.level->ProcessDeleteList();
    }
}

TEST_F(GravityDisrupter, TheHoldDrainsARoundAQuarterSecondAndEndsWithTheLastRound)
{
    HumanAI* soldier = Soldier({0.0f, 1.5f, -5.0f});
    GrappleOut();
    gun->m_drainOn = 1; // as the search turns it on
    Search();
    ASSERT_EQ(gun->GetHeld(), soldier);
    // A first short step gets the hold going before the rounds are counted.
    gun->Update(0.01f);
    const int32_t before = Rounds();
    // Ten steps make one second. The timer passes 0.25 on every third step and drops the rest, so
    // rounds go on steps 3, 6 and 9; carrying the rest over would have cost a fourth.
    for (int i = 0; i < 10; ++i)
        gun->Update(0.1f);
    EXPECT_EQ(before - Rounds(), 3) << "a round each time more than 0.25 s gathered";
    SetRounds(0);
    // The button is still held, yet with no rounds the call lets the soldier go and turns the beam
    // off, without waiting for a release.
    gun->AltFire();
    EXPECT_EQ(gun->GetHeld(), nullptr) << "out of rounds: let go at once";
    EXPECT_EQ(gun->m_beamOn, 0);
}

} // namespace
