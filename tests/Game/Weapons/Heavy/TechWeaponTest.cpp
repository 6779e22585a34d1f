// The tech weapon: its three modes through the mode button, the shots'
// ammunition and the smart shot's clear muzzle, the charge glow of the idle
// weapon, and the smart mode's scan, its targets handed out in turn and its
// ten lock sprites. Animation ends are played by the test.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "Engine/Core/Math/FloatMath.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Shell/Screen/CScreenSprite.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Game/Weapons/Heavy/TechWeapon.h"
#include "Game/Weapons/Types/WeaponTypeId.h"
#include "Shared/System/CameraView.h"
#include "../Missiles/MissileTestSupport.h"
#include "../WeaponTestSupport.h"
#include "../../Actors/Multiplayer/DMPlayerTestSupport.h"

using PlayerTest::PlayerWorld;
using Gun = ::TechWeapon;

namespace {

// One degree in radians; the helpers take degrees, std::sin and std::cos take radians.
constexpr float kDegrees = 0.017453292f;

// The fixture has the same name as the weapon class, so inside this namespace a plain TechWeapon
// means the fixture. The alias Gun, made outside with ::TechWeapon, is how the tests reach the
// weapon.
class TechWeapon : public ::testing::Test {
protected:
    // The inventory entry, its rounds and its owned modes are filled in before the weapon joins
    // the level. No animation end is played here, so each test starts in the "Enter" state.
    void SetUp() override
    {
        player = world.AddPlayer({0, 0, 0});
        inventory = &player->GetInventory();
        inventory->m_entries.clear();
        WeaponTest::AddEntry(*inventory, kWeaponTechWeapon, 50);
        // One count serves the three modes: the tests set ammo[0] through Rounds and then fire
        // pulse, beam and smart shots from it.
        inventory->m_entries[0].sharedAmmo = 1;
        Owned(true, true);
        MissileTest::WriteTargetType(world);
        gun = new Gun("Weapon", "TechWeapon", nullptr);
        gun->SetOwner(player);
        Level::AddAndInitialiseActor(world.level, gun, nullptr);
        inventory->SetWeaponActor(gun);
    }
    // Mode 0, the pulse, is owned in every case; index 1 is the smart mode and index 2 the beam,
    // the same numbers GetMode returns.
    void Owned(bool smart, bool beam)
    {
        WeaponEntry& entry = inventory->m_entries[0];
        entry.owned[0] = 1;
        entry.owned[1] = smart ? 1 : 0;
        entry.owned[2] = beam ? 1 : 0;
    }
    void Rounds(int32_t n) { inventory->m_entries[0].ammo[0] = n; }
    std::string State() const { return gun->GetModeName(); }
    // Plays the end of the current animation and returns the state it led to. Each call moves the
    // weapon on, so the order of the checks that use it matters.
    std::string End()
    {
        gun->OnAnimationEnd();
        return State();
    }
    // In the smart mode's default idle.
    void Smart()
    {
        // From the pulse, with smart owned and rounds left, the button goes to the smart mode. A
        // failed ASSERT leaves only this helper; the calling test runs on.
        gun->m_techMode = Gun::kPulse;
        gun->CycleMode();
        ASSERT_EQ(End(), "SmartDefaultIdle");
    }
    // A creature at the distance and angle off the owner's aim (degrees, to
    // the right), its centre 1 up.
    EnemyAI* At(float distance, float degrees, const char* name = "target")
    {
        const float a = degrees * kDegrees;
        // With the owner at yaw 0 the aim is along minus z. 20 away at 22.4 degrees gives x = 20 *
        // 0.381 = 7.62 and z = -18.49.
        return MissileTest::AddTarget(world, {distance * std::sin(a), 1.0f, -distance * std::cos(a)}, name);
    }

    // Members are built in this order and destroyed in reverse, so the records outlast the world.
    // The three pointers below are plain ones that the fixture does not delete.
    WeaponTest::FilledRecords records;
    PlayerWorld world;
    MissileTest::Effects effects;
    Player* player = nullptr;
    WeaponInventory* inventory = nullptr;
    Gun* gun = nullptr;
};

TEST_F(TechWeapon, ItsStatesInTheirOrder)
{
    // "SmartToPulse" belongs to the list although the mode button goes from smart to pulse by
    // "BeamToPulse", as the next test shows.
    const std::vector<const char*> names = {"Enter", "DefaultIdle", "SmartExit", "SmartIdle", "SmartDefaultIdle",
        "SmartFire", "PulseExit", "PulseIdle", "PulseDefaultIdle", "PulseFire", "BeamExit", "BeamIdle", "BeamDefaultIdle",
        "BeamFire", "SmartToPulse", "SmartToBeam", "PulseToBeam", "PulseToSmart", "BeamToPulse"};
    WeaponTest::ExpectPlainStates(gun, names);
}

TEST_F(TechWeapon, TheModeButtonGoesPulseSmartBeamAndBack)
{
    // techMode is the weapon's own mode before the press; smart and beam say what is owned. The
    // two results are checked apart because m_techMode and GetMode are separate values, and the
    // last row has them differ.
    struct Case {
        int32_t techMode;
        bool smart, beam;
        int32_t rounds;
        const char* state;
        int32_t techAfter;
        int32_t modeAfter;
    };
    const Case cases[] = {
        {Gun::kPulse, true, true, 50, "PulseToSmart", Gun::kSmart, 1},
        {Gun::kPulse, false, true, 50, "PulseToBeam", Gun::kBeam, 2},
        {Gun::kPulse, false, false, 50, "DefaultIdle", Gun::kPulse, 0},  // nothing to change to
        {Gun::kSmart, true, true, 50, "SmartToBeam", Gun::kBeam, 2},
        {Gun::kSmart, true, false, 50, "BeamToPulse", Gun::kPulse, 0},   // never "SmartToPulse"
        {Gun::kBeam, true, true, 50, "BeamToPulse", Gun::kPulse, 0},
        {Gun::kBeam, true, true, 0, "DefaultIdle", Gun::kBeam, 0},       // empty: the dry click
    };
    for (const Case& c : cases) {
        Owned(c.smart, c.beam);
        Rounds(c.rounds);
        gun->m_techMode = c.techMode;
        // The mode is put back to 0 for each row. The empty beam row therefore ends with mode 0
        // while m_techMode stays at the beam: a refused press touches neither.
        gun->SetMode(0);
        // A known starting state, so that a row expecting "DefaultIdle" shows that the press
        // started no change.
        gun->EnterState(Gun::kDefaultIdle);
        gun->CycleMode();
        EXPECT_EQ(State(), c.state) << c.techMode << c.smart << c.beam;
        EXPECT_EQ(gun->m_techMode, c.techAfter) << c.state;
        EXPECT_EQ(gun->GetMode(), c.modeAfter) << c.state;
    }
}

TEST_F(TechWeapon, TheEnterEndsInTheModeChosenForTheSwitch)
{
    EXPECT_EQ(State(), "Enter");
    // Read when the entry's animation ends, not when it starts: the weapon is already in "Enter"
    // when the mode is chosen here.
    inventory->m_switchMode = 2;
    EXPECT_EQ(End(), "PulseToBeam");
    EXPECT_EQ(End(), "BeamDefaultIdle");
    gun->GoEnter();
    inventory->m_switchMode = 1;
    // The first half left the weapon in the beam mode. Smart is now asked for but not owned, so
    // the entry ends in the beam's idle with no change animation between.
    Owned(false, true);
    EXPECT_EQ(End(), "BeamDefaultIdle") << "smart not owned: the idle of the weapon mode";
}

TEST_F(TechWeapon, ShotsNeedTheirRoundsAndTheSmartShotAClearMuzzle)
{
    End();
    EXPECT_EQ(State(), "PulseDefaultIdle");
    ASSERT_NE(gun->GetChargeEffect(), nullptr) << "the idle glow";
    Particle* glow = gun->GetChargeEffect();
    // One round short of the pulse's five. The refused shot must leave both the state and the glow
    // alone.
    Rounds(4);
    gun->Fire();
    EXPECT_EQ(State(), "PulseDefaultIdle");
    EXPECT_TRUE(glow->IsAlive());
    Rounds(5);
    // Both buttons shoot: AltFire looses the pulse here just as Fire does for the other modes
    // below.
    gun->AltFire();
    EXPECT_EQ(State(), "PulseFire");
    EXPECT_FALSE(glow->IsAlive());
    EXPECT_EQ(gun->GetChargeEffect(), nullptr);
    EXPECT_EQ(End(), "PulseDefaultIdle");
    // One glow from the first idle and a second from the idle after the shot. The refused shot in
    // between made none.
    EXPECT_EQ(effects.Count(Gun::kChargeEffects[0]), 2);

    // Only m_techMode is changed, the state stays in the pulse's idle. Fire goes by m_techMode, so
    // with at most 5 rounds left the beam is refused, and with 10 it plays "BeamFire".
    gun->m_techMode = Gun::kBeam;
    gun->Fire();
    EXPECT_EQ(State(), "PulseDefaultIdle") << "the beam needs 10";
    Rounds(10);
    gun->Fire();
    EXPECT_EQ(State(), "BeamFire");

    gun->m_techMode = Gun::kSmart;
    gun->EnterState(Gun::kSmartDefaultIdle);
    gun->SetPosition(Vec3 {0.0f, -1.0f, -0.5f});  // the muzzle under the floor
    gun->Fire();
    EXPECT_EQ(State(), "SmartDefaultIdle");
    // At eye height the muzzle is clear, so the next refusal comes from the rounds alone: 1 is too
    // few, 2 are enough.
    gun->SetPosition(Vec3 {0.0f, player->GetEyeHeight(), -0.5f});
    Rounds(1);
    gun->Fire();
    EXPECT_EQ(State(), "SmartDefaultIdle") << "more than one round";
    Rounds(2);
    gun->Fire();
    EXPECT_EQ(State(), "SmartFire");
}

TEST_F(TechWeapon, TheScanTracksCreaturesNearAndAheadAndPlayersAtAnyDistance)
{
    Smart();
    // A pair on either side of the cone's edge, both well within range. The next pair, 61 and 59
    // away, does the same for the creatures' range.
    EnemyAI* near = At(20.0f, 22.4f, "near");
    EnemyAI* wide = At(20.0f, 22.6f, "wide");
    EnemyAI* far = At(61.0f, 0.0f, "far");
    EnemyAI* close = At(59.0f, 5.0f, "close");
    EnemyAI* unbored = At(10.0f, -10.0f, "unbored");
    // Near and almost straight ahead, so this flag is the one thing that keeps it off the list.
    unbored->m_canBeSwarmBored = 0;
    // About x = 12.2 and z = -68.9, which is 70 away and 10 degrees to the right: beyond the
    // distance at which a creature is dropped.
    Player* other = world.AddPlayer({70.0f * std::sin(10.0f * kDegrees), 1, -70.0f * std::cos(10.0f * kDegrees)});
    other->SetMaxHealth(100.0f);
    other->SetHealth(100.0f, false, false);
    other->SetBoundingRadius(1.0f, true);  // a body the rays meet
    other->stateFlags |= Actor::kStateCollides;
    gun->Update(0.1f);
    // A set makes the order of the list irrelevant, but it would also hide a target listed twice;
    // the check of the count against 3 below catches that.
    std::set<Actor*> listed;
    for (int32_t i = 0; i < gun->GetTargetCount(); ++i)
        listed.insert(gun->GetListedTarget(i));
    EXPECT_EQ(listed.count(near), 1u);
    EXPECT_EQ(listed.count(close), 1u);
    EXPECT_EQ(listed.count(other), 1u) << "70 away";
    EXPECT_EQ(listed.count(wide), 0u);
    EXPECT_EQ(listed.count(far), 0u);
    EXPECT_EQ(listed.count(unbored), 0u);
    EXPECT_EQ(gun->GetTargetCount(), 3);

    // Other modes keep the list as it is.
    gun->m_techMode = Gun::kPulse;
    // The dead creature makes the check tell: a new scan would drop it and leave 2, so a count of
    // 3 means no scan was made.
    near->SetHealth(0.0f, false, false);
    gun->Update(0.1f);
    EXPECT_EQ(gun->GetTargetCount(), 3);
}

TEST_F(TechWeapon, TheScansConeEdgeIsTheArcTangentsToTheLastBit)
{
    Smart();
    EnemyAI* target = At(20.0f, 0.0f);
    // Degrees past the edge on either side, for owners facing four ways.
    const float pastEdge[] = {0.0f, 1e-4f, -1e-4f, 0.002f, -0.002f, 0.3f, -0.3f, 0.56f, -0.56f, 0.58f, -0.58f, 4.0f,
        -4.0f};
    // The last two lie close to half a turn: 3.1 is 177.6 degrees, so one edge of the cone passes
    // 180 and the angle difference has to wrap.
    const float yaws[] = {0.0f, 1.3f, -3.0f, 3.1f};
    int inside = 0, outside = 0;
    for (const float yaw : yaws) {
        player->SetRotationEuler(Vec3 {0, yaw, 0});
        Vec3 angles;
        // The angle is read back because it may differ from yaw in its last bits, and the
        // comparison below is exact.
        player->GetRotationEuler(angles);
        const Vec3 eye = player->position + Vec3 {0.0f, player->GetEyeHeight(), 0.0f};
        for (const float past : pastEdge) {
            for (const float side : {1.0f, -1.0f}) {
                // The owner aims along minus its facing: the cone is about
                // the facing turned half a circle.
                const float a = angles.y + side * (Gun::kScanCone + past) * kDegrees;
                target->SetPosition(Vec3 {-20.0f * std::sin(a), 1.0f, -20.0f * std::cos(a)});
                const Vec3 d = target->position - eye;
                // The expected answer is worked out in the same float arithmetic instead of being
                // assumed from the sign of past. At past = 0 rounding alone decides the side, and
                // the scan must decide alike.
                const bool exact = std::fabs(AngleDifference(ATan2(d.x, d.z) + 3.1415927f, angles.y)) * 57.295776f
                    <= Gun::kScanCone;
                // Called directly, so each placement gets a fresh scan without an Update and its
                // other effects.
                gun->ScanTargets();
                EXPECT_EQ(gun->GetTargetCount(), exact ? 1 : 0) << "yaw " << yaw << " past " << past << " side " << side;
                (exact ? inside : outside) += 1;
            }
        }
    }
    // Of the 4 * 13 * 2 = 104 placements 48 are meant inside, 48 outside and 8 on the edge itself.
    // The two bounds make sure that both answers were really tested.
    EXPECT_GE(inside, 40);
    EXPECT_GE(outside, 40);
}

TEST_F(TechWeapon, TwelveTargetsAreHandedOutInTurnAndTheFirstTenMarked)
{
    Smart();
    // Twelve creatures from -18 to about 17.97 degrees in steps of 3.27, so the whole row fits
    // inside the cone.
    std::set<Actor*> placed;
    for (int32_t i = 0; i < 12; ++i)
        placed.insert(At(30.0f, -18.0f + 3.27f * float(i)));
    std::set<Actor*> handed;
    for (int32_t frame = 0; frame < 31; ++frame) {
        gun->Update(0.1f);
        handed.insert(gun->m_lockTarget);
    }
    EXPECT_EQ(gun->GetTargetCount(), 12);
    // Equal sets mean that each creature had its turn and that no frame went without a target: a
    // null would be in the set as well.
    EXPECT_EQ(handed, placed);
    ASSERT_EQ(gun->m_lockSprites.size(), 10u);
    for (int32_t i = 0; i < 10; ++i)
        EXPECT_EQ(gun->GetLockSprite(i)->visible, 1) << i;
    EXPECT_EQ(gun->GetLockSprite(0)->hotPoint, CScreenSprite::kCentre);

    // One target: every frame's.
    for (Actor* target : placed)
        if (target != *placed.begin())
            target->SetHealth(0.0f, false, false);
    for (int32_t frame = 0; frame < 3; ++frame) {
        gun->Update(0.1f);
        // The survivor is the set's first element, the one with the lowest address, so it may
        // stand anywhere in the row.
        EXPECT_EQ(gun->m_lockTarget, *placed.begin());
    }
    EXPECT_EQ(gun->GetLockSprite(1)->visible, 0);

    // A view without area shows none; another mode neither.
    CameraView* view = player->GetView();
    ASSERT_NE(view, nullptr);
    int32_t left, top, right, bottom;
    // The viewport is kept and put back, so that the last check below depends on the mode and not
    // on the empty view.
    view->GetViewport(&left, &top, &right, &bottom);
    view->SetViewport(0, 0, 0, 0);
    gun->Update(0.1f);
    EXPECT_EQ(gun->GetLockSprite(0)->visible, 0);
    view->SetViewport(left, top, right, bottom);
    gun->SetMode(0);
    gun->Update(0.1f);
    EXPECT_EQ(gun->GetLockSprite(0)->visible, 0);
}

TEST_F(TechWeapon, HeldInACinemaOrATurretItLosesItsGlowAndGetsItBack)
{
    End();
    ASSERT_NE(gun->GetChargeEffect(), nullptr);
    // With this movement flag set, the next Draw takes the weapon out of use; clearing it lets a
    // later Draw bring it back.
    player->m_movementFlags |= 0x200u;
    gun->Draw();
    ASSERT_NE(gun->m_heldIdle, nullptr);
    EXPECT_EQ(gun->GetChargeEffect(), nullptr);
    gun->Update(0.1f);
    // The state is changed on purpose while the weapon is held. The last check can then tell a
    // return to the remembered state from simply going on.
    gun->EnterState(Gun::kBeamIdle);
    player->m_movementFlags &= ~0x200u;
    gun->Draw();
    EXPECT_EQ(gun->m_heldIdle, nullptr);
    EXPECT_NE(gun->GetChargeEffect(), nullptr);
    EXPECT_EQ(State(), "PulseDefaultIdle") << "the state it had when held";
}

TEST_F(TechWeapon, AGlowThatDiedIsForgottenAndComesBackAtTheNextIdle)
{
    End();
    Particle* glow = gun->GetChargeEffect();
    ASSERT_NE(glow, nullptr);
    glow->SetAlive(false);
    effects.sparks.Frame();  // reaped
    Particle* successor = effects.Make();
    // The new particle must sit at the dead glow's address, or the test would prove nothing. The
    // weapon has to tell the two apart although their pointers are equal.
    ASSERT_EQ(successor, glow);
    EXPECT_EQ(gun->GetChargeEffect(), nullptr);
    gun->Fire();  // a shot puts the glow out: not the slot's new particle
    EXPECT_TRUE(successor->IsAlive());
    // Ends the shot and brings the next idle. The successor still occupies the old slot, so the
    // new glow must be another particle.
    End();
    EXPECT_NE(gun->GetChargeEffect(), nullptr);
    EXPECT_NE(gun->GetChargeEffect(), successor);
}

TEST_F(TechWeapon, GoingTakesItsLockSpritesOffTheHud)
{
    // One Update makes the ten sprites, even with the weapon still in its entry and in the pulse
    // mode.
    gun->Update(0.1f);
    ASSERT_EQ(gun->m_lockSprites.size(), 10u);
    gun->Destroy();
    // The weapon is read after Destroy, which relies on Destroy not freeing the object at once.
    EXPECT_TRUE(gun->m_lockSprites.empty());
}

// In a match the idle glow is handed to the views of every other player.
TEST(TechWeaponInAMatch, TheChargeGlowIsTrackedByEveryOtherPlayer)
{
    DMPlayerTest::Arena arena;
    DMPlayer* ash = arena.Spawn("Ash", Vec3 {0.0f, 0.0f, 0.0f});
    DMPlayer* bea = arena.Spawn("Bea", Vec3 {5.0f, 0.0f, 0.0f});
    ASSERT_NE(ash, nullptr);
    ASSERT_NE(bea, nullptr);
    arena.Run();
    Gun* tech = AsTechWeapon(arena.Hold(ash, kWeaponTechWeapon, "TechWeapon"));
    ASSERT_NE(tech, nullptr);
    // Counted after the weapon is in hand and right before the idle, so the difference is the
    // idle's glow and nothing from the spawn.
    const int32_t ashBefore = ash->GetTrackedEffectCount();
    const int32_t beaBefore = bea->GetTrackedEffectCount();
    tech->GoIdle();
    ASSERT_NE(tech->m_chargeEffect.Get(), nullptr);
    EXPECT_EQ(bea->GetTrackedEffectCount(), beaBefore + 1);
    EXPECT_EQ(ash->GetTrackedEffectCount(), ashBefore) << "not the owner's own";
}

} // namespace
