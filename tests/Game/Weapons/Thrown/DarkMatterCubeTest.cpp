// The dark matter cube: the wind-up and throw with its cooldown, the forms
// and the hand's glow (a weak handle); the device's implode form, the
// explode form's fuse and pulses, the line-of-sight test of its think list.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Game/Actors/Player/Player.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Game/Shell/Hud/Hud.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Game/Weapons/Devices/DarkMatterObject.h"
#include "Game/Weapons/Thrown/DarkMatterCube.h"
#include "Game/Weapons/Types/WeaponTypeId.h"
#include "Shared/Particle/Runtime/Particle.h"
#include "Shared/Particle/Runtime/ParticleRef.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "tools/PropertyNode.h"
#include "../WeaponEffects.h"
#include "../WeaponTestSupport.h"
#include "../../Actors/Multiplayer/DMPlayerTestSupport.h"

using PlayerTest::PlayerWorld;
using Cube = ::DarkMatterCube;

namespace {

using WeaponTest::EffectScope;

// Inside this namespace the name DarkMatterCube means the fixture, so the tests reach the weapon
// class through the alias Cube. They drive the weapon by hand: Fire, FireRelease and Update are
// called on it directly, End() finishes an animation, and the result is read from the state's
// name, the inventory and the recorded effects.
class DarkMatterCube : public ::testing::Test {
protected:
    void SetUp() override
    {
        player = world.AddPlayer({0, 0, 0});
        inventory = &player->GetInventory();
        // The loadout is emptied first so that index 0 is the cube and index 1 the shotgun;
        // m_current and the tests below address the entries by these positions.
        inventory->m_entries.clear();
        WeaponTest::AddEntry(*inventory, kWeaponDarkMatterCube, 3);
        WeaponTest::AddEntry(*inventory, kWeaponShotgun, 5);
        inventory->m_entries[0].sharedAmmo = 1;
        inventory->m_entries[0].owned[1] = 1;
        inventory->m_current = 0;
        inventory->m_pendingIndex = 0;
        cube = new Cube("Weapon", "DarkMatterCube", nullptr);
        // The owner is set before the actor is initialised, so that its set-up runs with the
        // player known; the inventory gets the weapon once it is ready.
        cube->SetOwner(player);
        Level::AddAndInitialiseActor(world.level, cube, nullptr);
        inventory->SetWeaponActor(cube);
        // These three values give the throw's forward speed: 4 + 10 x wind-up / 2, with the
        // wind-up capped at 2 s. It therefore runs from 4 with no wind-up to 14 after a full hold.
        cube->m_maxHoldTime = 2.0f;
        cube->m_maxThrowDist = 10.0f;
        cube->m_minThrowDist = 4.0f;
    }
    std::string State() const { return cube->GetModeName(); }
    // Tells the weapon that its current animation is over and returns the state it moved to. A
    // test that forgets this call stays in the state it was in, "Enter" to begin with.
    std::string End()
    {
        cube->OnAnimationEnd();
        return State();
    }
    int32_t Ammo() const { return inventory->GetAmmo(kWeaponDarkMatterCube, 0); }

    // Declared ahead of the world and so destroyed after it, by C++'s reverse order for members:
    // effects touched while the world is torn down still find the scope in place.
    EffectScope scope;
    WeaponTest::FilledRecords records;
    PlayerWorld world;
    Player* player = nullptr;
    WeaponInventory* inventory = nullptr;
    Cube* cube = nullptr;
};

TEST_F(DarkMatterCube, EnteringShowsNoCrosshairAndIdlesWithTheGlowOfItsForm)
{
    EXPECT_EQ(State(), "Enter");
    // The mask is checked only if the player has a HUD; without one this step passes silently.
    if (Hud* hud = player->GetHud()) {
        EXPECT_EQ(hud->GetDisplayMask() & Hud::kCrosshairAllowed, 0u);
    }
    EXPECT_EQ(End(), "DefaultIdle");
    EXPECT_EQ(scope.effects.Count(Cube::kExplodeGlow), 1);
    ASSERT_NE(cube->GetHandEffect(), nullptr);
    // Going idle a second time while the glow still lives must keep the one in hand, so the count
    // stays at 1.
    cube->GoIdle();
    EXPECT_EQ(scope.effects.Count(Cube::kExplodeGlow), 1) << "one glow at a time";
    // The form changes at once, before the transform animation has ended, and the old glow is
    // dropped with it. The glow of the new form appears when the weapon is idle again.
    cube->CycleMode();
    EXPECT_EQ(State(), "ImplodeTransform");
    EXPECT_EQ(cube->GetHandEffect(), nullptr);
    EXPECT_EQ(cube->GetMode(), 1);
    EXPECT_EQ(End(), "DefaultIdle");
    EXPECT_EQ(scope.effects.Count(Cube::kImplodeGlow), 1);
    cube->CycleMode();
    EXPECT_EQ(State(), "ExplodeTransform");
    EXPECT_EQ(cube->GetMode(), 0);
}

TEST_F(DarkMatterCube, ItsShotsCarryTheThrowersRecordOrTheThrowerWithoutOne)
{
    WeaponTest::ExpectShotsCarryThrowersRecord(cube, player, world.level);
}

TEST_F(DarkMatterCube, AGlowThatDiedOnItsOwnIsNeitherKilledNorKept)
{
    End();
    Particle* glow = cube->GetHandEffect();
    ASSERT_NE(glow, nullptr);
    // Clears the weak handles to the particle, as happens when its slot is freed. The raw pointer
    // must not be used after this, since the slot may belong to another effect.
    ParticleRef::ForgetParticle(glow); // its slot freed by the particles
    EXPECT_EQ(cube->GetHandEffect(), nullptr);
    // Changing form drops the glow in hand. With the handle already null there is nothing to kill,
    // and a kill by the old pointer could have hit another effect.
    cube->CycleMode();
    EXPECT_EQ(scope.effects.kills, 0) << "a dead glow is never killed";
    End();
    EXPECT_EQ(scope.effects.Count(Cube::kImplodeGlow), 1) << "a new glow replaces it";
}

TEST_F(DarkMatterCube, AThrowNeedsTheWindUpAndStartsTheCooldown)
{
    End();
    cube->FireRelease(); // before "PullBack": nothing
    EXPECT_EQ(State(), "DefaultIdle");
    EXPECT_EQ(Ammo(), 3);
    // The press only starts the wind-up and takes the glow away; the cube itself is spent on the
    // release, where the cooldown starts too.
    cube->Fire();
    EXPECT_EQ(State(), "PullBack");
    EXPECT_EQ(cube->GetHandEffect(), nullptr);
    // Two frames, to show that the wind-up adds up: 0.5 + 0.5 = 1 s, which gives the 9 checked
    // below.
    cube->Update(0.5f);
    cube->Update(0.5f);
    cube->FireRelease();
    EXPECT_EQ(State(), "Fire");
    EXPECT_EQ(Ammo(), 2);
    EXPECT_FLOAT_EQ(inventory->m_cubeCountdown, 10.0f);
    Particle shot;
    // The throw replaces z alone with the negated forward speed, so the 1 in x must come through
    // unchanged.
    shot.m_velocity = Vec3{1.0f, 2.0f, 0.0f};
    cube->OnParticleSpawned(&shot, "Cube");
    EXPECT_FLOAT_EQ(shot.m_velocity.z, -9.0f) << "4 + 10 x 1 / 2";
    EXPECT_FLOAT_EQ(shot.m_velocity.x, 1.0f);
    // Two cubes are left, so the end of the throw brings up the next one through "Enter"; with
    // none left the weapon would exit, as the last-cube test shows.
    EXPECT_EQ(End(), "Enter");
    End();
    cube->Fire();
    EXPECT_EQ(State(), "DefaultIdle") << "a second throw within the cooldown is refused";
    // The cooldown is ended by hand instead of running its ten seconds; a countdown below zero
    // counts as over.
    inventory->m_cubeCountdown = -1.0f;
    cube->Fire();
    EXPECT_EQ(State(), "PullBack");
    // One frame of 5 s overshoots the 2 s hold time, so the speed is 4 + 10 x 2 / 2 = 14, not the
    // 29 that 5 s would give.
    cube->Update(5.0f);
    cube->FireRelease();
    Particle far;
    // Spelt in lower case here and "Cube" above: the effect's name is matched without regard to
    // case.
    cube->OnParticleSpawned(&far, "cube");
    EXPECT_FLOAT_EQ(far.m_velocity.z, -14.0f) << "the wind-up capped at the hold time";
    EXPECT_FLOAT_EQ(cube->m_windUpTime, 2.0f);
}

TEST_F(DarkMatterCube, ManningATurretItNeitherIdlesNorGlows)
{
    End();
    ASSERT_EQ(State(), "DefaultIdle");
    player->SetMode0(Player::kUsingTurret);
    ASSERT_EQ(player->GetCurrentStateId(), Player::kUsingTurret);
    // Puts the weapon in a state other than "DefaultIdle", so that a refused GoIdle shows: the
    // name stays "Idle". The glows are counted after this, because End() above has already made
    // one.
    cube->EnterState(Cube::kIdle);
    const int32_t glows = scope.effects.Count(Cube::kExplodeGlow);
    cube->GoIdle();
    EXPECT_EQ(State(), "Idle") << "no idle entered";
    // The handle is read directly, so the glow made before the turret was manned must be gone from
    // the weapon too.
    EXPECT_EQ(cube->m_handEffect.Get(), nullptr);
    EXPECT_EQ(scope.effects.Count(Cube::kExplodeGlow), glows) << "no new glow";
}

TEST_F(DarkMatterCube, TheLastCubeSwitchesWeaponsAndAnEmptyExitEndsAtOnce)
{
    // Gives the shotgun a weapon file, so that the inventory has something to bring up when the
    // cubes run out.
    WeaponTest::WriteWeaponFile(world, kWeaponShotgun, "Shotgun");
    End();
    // With one cube left, the release spends it. The end of "Fire" then leads to the exit instead
    // of back to "Enter", and the inventory moves on to the shotgun.
    inventory->m_entries[0].ammo[0] = 1;
    cube->Fire();
    cube->Update(0.1f);
    cube->FireRelease();
    End();
    EXPECT_FALSE(cube->IsAlive()) << "no cube left: its exit ends at once";
    EXPECT_EQ(inventory->GetCurrentType(), kWeaponShotgun);
}

TEST_F(DarkMatterCube, ItEntersInTheImplodeFormTheLastThrowUsed)
{
    // Set while the cube is still in "Enter": the end of that state looks at it and goes through
    // the transform instead of straight to idle. The form is also written back to the inventory's
    // entry, where a thrown device reads it.
    inventory->m_switchMode = 1;
    EXPECT_EQ(End(), "ImplodeTransform");
    EXPECT_EQ(cube->m_form, Cube::kImplode);
    EXPECT_EQ(inventory->m_entries[0].currentMode, 1);
    // After 31 s without action the end of "DefaultIdle" passes on to "Idle" instead of repeating
    // itself.
    player->m_idleTime = 31.0f;
    cube->EnterState(Cube::kDefaultIdle);
    EXPECT_EQ(End(), "Idle");
    // The weapon is drawn once during a cinema and once after it; the state checked below is the
    // one reached after both draws.
    world.game->cinemaRunning = 1;
    cube->Draw();
    world.game->cinemaRunning = 0;
    cube->Draw();
    EXPECT_EQ(State(), "DefaultIdle") << "raised again";
}

// ---- The device ----

class DarkMatterDevice : public ::testing::Test {
protected:
    // The thrower holds nothing but the cube's entry, because a landing device reads its form from
    // that entry's currentMode.
    void SetUp() override
    {
        thrower = world.AddPlayer({0, 0, 0});
        thrower->GetInventory().m_entries.clear();
        WeaponTest::AddEntry(thrower->GetInventory(), kWeaponDarkMatterCube, 3);
    }
    // Makes a creature with the given health, placed before it joins the level. The maximum is
    // raised before the health itself, so that a value such as 1000 fits under it.
    EnemyAI* AddCreature(const Vec3& at, float health = 50.0f)
    {
        auto* creature = new EnemyAI("creature", "EnemyAI", "");
        creature->SetPosition(at);
        Level::AddAndInitialiseActor(world.level, creature, nullptr);
        creature->SetMaxHealth(health);
        creature->SetHealth(health, false, false);
        return creature;
    }
    // Sets up a device as a throw would leave it. The form goes through the thrower's inventory,
    // and everything is filled in before the device is initialised, because an implosion runs in
    // full during that call: the device returned may already be dead.
    DarkMatterObject* Land(const Vec3& at, int32_t form)
    {
        thrower->GetInventory().m_entries[0].currentMode = uint8_t(form);
        auto* device = new DarkMatterObject("device", "DarkMatterObject", "");
        device->SetPosition(at);
        // Calls the base class's SetOwner by name, which stores the thrower as the actor's record;
        // the device works out its own owner from that in its set-up.
        device->Actor::SetOwner(thrower);
        device->m_implodeName = "Implosion";
        device->m_explodeName = "Explosion";
        device->m_implodeOuter = 6.0f;
        device->m_implodeInner = 3.0f;
        device->m_fuse = 1.0f;
        Level::AddAndInitialiseActor(world.level, device, nullptr);
        return device;
    }

    EffectScope scope;
    PlayerWorld world;
    Player* thrower = nullptr;
};

TEST_F(DarkMatterDevice, TheImplodeFormKillsWhatIsNearAtOnceAndGoes)
{
    // At 4 the creature lies between the inner radius of 3 and the outer of 6, and the one at 7
    // lies beyond both. The next two are also 4 away, so their flags alone can be what spares
    // them.
    EnemyAI* near = AddCreature({4.0f, 0.0f, 0.0f});
    EnemyAI* far = AddCreature({7.0f, 0.0f, 0.0f});
    EnemyAI* shielded = AddCreature({0.0f, 0.0f, 4.0f});
    shielded->m_invulnerable = 1;
    EnemyAI* uncatchable = AddCreature({0.0f, 0.0f, -4.0f});
    uncatchable->category |= DarkMatterObject::kCategoryUncatchable;
    DarkMatterObject* device = Land({0.0f, 0.0f, 0.0f}, Cube::kImplode);
    EXPECT_EQ(device->GetOwner(), thrower);
    EXPECT_FALSE(device->IsAlive()) << "gone in its own set-up";
    EXPECT_LE(near->GetHealth(), 0.0f) << "no ImplodeDeath animation: killed by damage";
    EXPECT_FLOAT_EQ(far->GetHealth(), 50.0f);
    EXPECT_FLOAT_EQ(shielded->GetHealth(), 50.0f);
    EXPECT_FLOAT_EQ(uncatchable->GetHealth(), 50.0f);
    EXPECT_GT(thrower->GetHealth(), 0.0f) << "the thrower is never caught";
    EXPECT_EQ(scope.effects.Count("Implosion"), 1);
    EXPECT_EQ(scope.effects.Count(DarkMatterObject::kImplodePost), 1);
    EXPECT_EQ(scope.effects.Count(DarkMatterObject::kImplodePost2), 1);
    EXPECT_EQ(scope.effects.others.back(), thrower) << "the thrower is the instigator";
}

TEST_F(DarkMatterDevice, WithoutItsThrowerOrTheCubesEntryItTakesTheExplodeForm)
{
    thrower->GetInventory().m_entries.clear();
    DarkMatterObject* device = Land({0.0f, 0.0f, 0.0f}, 1);
    EXPECT_TRUE(device->IsAlive());
    EXPECT_EQ(device->m_implode, 0);
    // Made without Land, which would name a thrower. With no owner there is no inventory to read a
    // form from, and the device stays in the explode form.
    auto* orphan = new DarkMatterObject("device", "DarkMatterObject", "");
    Level::AddAndInitialiseActor(world.level, orphan, nullptr);
    EXPECT_EQ(orphan->GetOwner(), nullptr);
    EXPECT_EQ(orphan->m_implode, 0);
}

TEST_F(DarkMatterDevice, ItIdlesInItsOwnStateWithTheDevicesMoveStillThere)
{
    DarkMatterObject* device = Land({0.0f, 0.0f, 0.0f}, Cube::kExplode);
    // Far longer than the test runs, so no blast disturbs the states.
    device->m_fuse = 100.0f;
    EXPECT_STREQ(device->GetModeName(), "Idle");
    EXPECT_EQ(device->GetLastStateId(), 2);
    // The device adds its own idle but keeps the states of DeviceAI, so the inherited move can
    // still be entered.
    device->SetMode0(DeviceAI::kMove);
    EXPECT_STREQ(device->GetModeName(), "Move");
}

TEST_F(DarkMatterDevice, TheBlastsEffectsComeFromTheThrower)
{
    Land({0.0f, 0.0f, 0.0f}, Cube::kExplode);
    world.Step(0.5f);
    world.Step(0.5f);
    ASSERT_EQ(scope.effects.Count("Explosion"), 1);
    // names and others run in parallel: index i in both belongs to the same effect. Effects of
    // other names are passed over.
    for (size_t i = 0; i < scope.effects.names.size(); ++i)
        if (scope.effects.names[i] == "Explosion" || scope.effects.names[i] == DarkMatterObject::kExplodeEnergy) {
            EXPECT_EQ(scope.effects.others[i], thrower) << scope.effects.names[i];
        }
}

TEST_F(DarkMatterDevice, ThePullsReachFollowTheirCurve)
{
    // The figures fit a squared distance: the root of 48.96 is about 7.0, between the reaches of
    // 6.0 at 1.5 s and 7.2 at 2.5 s given in the blast test. By 5 s the curve has already dropped
    // below zero.
    EXPECT_NEAR(DarkMatterObject::PullReach(2.0f), 48.96f, 0.01f);
    EXPECT_LT(DarkMatterObject::PullReach(5.0f), 0.0f);
    EXPECT_FLOAT_EQ(DarkMatterObject::PullReach(0.0f), 0.0f);
}

TEST_F(DarkMatterDevice, TheBlastWaitsForItsFuseThenPullsForTenSeconds)
{
    EnemyAI* near = AddCreature({6.5f, 0.0f, 0.0f}, 1000.0f);
    DarkMatterObject* device = Land({0.0f, 0.0f, 0.0f}, Cube::kExplode);
    // The device is destroyed inside a Step, so the loop watches it through a weak reference; the
    // raw pointer would dangle.
    ActorRef watched(device);
    world.Step(0.5f);
    EXPECT_FLOAT_EQ(device->m_blastTimer, 0.0f);
    world.Step(0.5f);
    // The second step uses up the 1 s fuse, starts the ten seconds and takes its own 0.5 off them.
    EXPECT_FLOAT_EQ(device->m_blastTimer, 9.5f) << "the fuse burnt: the blast began and counts this frame";
    EXPECT_EQ(scope.effects.Count("Explosion"), 1);
    EXPECT_EQ(scope.effects.Count(DarkMatterObject::kExplodeEnergy), 1);
    // Frames of 0.5 s: a pull every second frame (e = 0.5, 1.5, 2.5 ...);
    // at e = 1.5 the reach is about 6.0, at e = 2.5 about 7.2: the creature
    // 6.5 away is caught then, its whole health and 5 more.
    float seconds = 0.0f;
    // seconds starts at 0 when the blast is already 0.5 s old, so e = seconds + 0.5: the checks at
    // 1 and 2 match e = 1.5 and 2.5. The limit of 12 ends the loop should the device stay.
    while (watched.Get() && seconds < 12.0f) {
        world.Step(0.5f);
        seconds += 0.5f;
        if (std::abs(seconds - 1.0f) < 0.01f) {
            EXPECT_GT(near->GetHealth(), 0.0f) << "not reached at e = 1.5";
        }
        if (std::abs(seconds - 2.0f) < 0.01f) {
            EXPECT_LE(near->GetHealth(), 0.0f) << "reached at e = 2.5";
        }
    }
    EXPECT_EQ(watched.Get(), nullptr) << "gone when the ten seconds are over";
    EXPECT_NEAR(seconds, 10.0f, 0.6f);
    EXPECT_EQ(scope.effects.Count("Explosion"), 1) << "one blast only";
}

TEST_F(DarkMatterDevice, TheThinkListDropsCandidatesOutOfSightOrGone)
{
    DarkMatterObject* device = Land({0.0f, 1.0f, 0.0f}, Cube::kExplode);
    // The radii are set after the device's set-up and the creatures are added later still, so the
    // list is gathered by hand below. At 5 and 8 away, both creatures are inside 10 but one alone
    // is inside 6.
    device->m_explodeOuter = 10.0f;
    device->m_explodeInner = 6.0f;
    device->m_fuse = 100.0f;
    AddCreature({0.0f, 1.0f, 5.0f});
    EnemyAI* gone = AddCreature({0.0f, 1.0f, -8.0f});
    device->GatherTargets();
    EXPECT_EQ(device->CandidateCount(), 2);
    EXPECT_EQ(device->InnerCount(), 1);
    gone->Destroy();
    // Destroy only marks the actor; processing the list deletes it, and that is what turns the
    // candidate's reference null.
    world.level->ProcessDeleteList();
    // The gone one (the newest, first) reads null and the other is not
    // seen (it has no shape to see): each test drops one, and the list is
    // done once nothing is left inside the inner radius.
    EXPECT_EQ(device->CheckTargetVisible(), 0);
    EXPECT_EQ(device->CandidateCount(), 1);
    // The one dropped was 8 away, outside the inner radius, so the inner count does not change and
    // the list is not done yet.
    EXPECT_EQ(device->InnerCount(), 1);
    EXPECT_EQ(device->CheckTargetVisible(), 1);
    EXPECT_EQ(device->CandidateCount(), 0);
    EXPECT_EQ(device->InnerCount(), 0);
    EXPECT_EQ(device->CheckTargetVisible(), 1) << "nothing inside: done at once";
}

// In a match the hand glow is handed to the views of every other player.
TEST(DarkMatterCubeInAMatch, TheHandGlowIsTrackedByEveryOtherPlayer)
{
    DMPlayerTest::Arena arena;
    DMPlayer* ash = arena.Spawn("Ash", Vec3 {0.0f, 0.0f, 0.0f});
    DMPlayer* bea = arena.Spawn("Bea", Vec3 {5.0f, 0.0f, 0.0f});
    ASSERT_NE(ash, nullptr);
    ASSERT_NE(bea, nullptr);
    arena.Run();
    Cube* cube = AsDarkMatterCube(arena.Hold(ash, kWeaponDarkMatterCube, "DarkMatterCube"));
    ASSERT_NE(cube, nullptr);
    // Both counts are taken before the glow exists, so the checks measure only what GoIdle adds.
    const int32_t ashBefore = ash->GetTrackedEffectCount();
    const int32_t beaBefore = bea->GetTrackedEffectCount();
    ASSERT_EQ(cube->m_handEffect.Get(), nullptr) << "no glow while entering";
    cube->GoIdle();
    ASSERT_NE(cube->m_handEffect.Get(), nullptr);
    EXPECT_EQ(bea->GetTrackedEffectCount(), beaBefore + 1);
    EXPECT_EQ(ash->GetTrackedEffectCount(), ashBefore) << "not the owner's own";
}

// In a match the implosion draws the other players it catches in toward it.
TEST(DarkMatterCubeInAMatch, TheImplosionMarksTheOtherPlayersItCatches)
{
    DMPlayerTest::Arena arena;
    DMPlayer* ash = arena.Spawn("Ash", Vec3 {0.0f, 0.0f, 0.0f});
    // Bea is 2 away from the device and Ash only 1, so it is not distance that spares the thrower.
    DMPlayer* bea = arena.Spawn("Bea", Vec3 {2.0f, 0.0f, -1.0f});
    ASSERT_NE(ash, nullptr);
    ASSERT_NE(bea, nullptr);
    arena.Run();
    WeaponInventory& inventory = ash->GetInventory();
    inventory.m_entries.clear();
    WeaponTest::AddEntry(inventory, kWeaponDarkMatterCube, 3);
    inventory.m_entries[0].currentMode = uint8_t(Cube::kImplode);
    auto* device = new DarkMatterObject("device", "DarkMatterObject", "");
    device->SetPosition(Vec3 {0.0f, 0.0f, -1.0f});
    device->Actor::SetOwner(ash);
    device->m_implodeOuter = 6.0f;
    device->m_implodeInner = 3.0f;
    // The whole implosion happens in this call, so the marks can be read without running the arena
    // again.
    Level::AddAndInitialiseActor(arena.match.level, device, nullptr);
    EXPECT_EQ(bea->m_implode, 1);
    EXPECT_EQ(bea->m_implodePoint.x, 0.0f);
    EXPECT_EQ(bea->m_implodePoint.z, -1.0f);
    EXPECT_EQ(ash->m_implode, 0) << "the thrower is never caught";
}

} // namespace
