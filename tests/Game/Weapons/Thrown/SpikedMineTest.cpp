// The spiked mine: the wind-up and throw in hand, the spikes' mode, the
// animation ends, the lowered idle; the placed mine's arming, proximity,
// named turrets, blast time, following what it is stuck to, and its
// owner's list. Animation ends are played by the test.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Game/Actors/Player/Player.h"
#include "Game/AI/Devices/TurretObject.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Game/Weapons/Devices/SpikedMineObject.h"
#include "Game/Weapons/Thrown/SpikedMine.h"
#include "Game/Weapons/Types/WeaponTypeId.h"
#include "Shared/Particle/Runtime/Particle.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "tools/PropertyNode.h"
#include "../WeaponEffects.h"
#include "../WeaponTestSupport.h"

using PlayerTest::PlayerWorld;
using Mine = ::SpikedMine;

namespace {

// The fixture bears the weapon class's own name so that the suite does too. Inside this namespace
// the plain name therefore means the fixture, and the weapon itself is reached through the Mine
// alias declared outside it.
class SpikedMine : public ::testing::Test {
protected:
    void SetUp() override
    {
        player = world.AddPlayer({0, 0, 0});
        inventory = &player->GetInventory();
        inventory->m_entries.clear();
        WeaponTest::AddEntry(*inventory, kWeaponSpikedMine, 3);
        WeaponTest::AddEntry(*inventory, kWeaponShotgun, 5);
        inventory->m_entries[0].sharedAmmo = 1;
        inventory->m_entries[0].owned[1] = 1;
        // Both indices name the mine's entry, so the tests begin with no change of weapon under
        // way.
        inventory->m_current = 0;
        inventory->m_pendingIndex = 0;
        mine = Make();
    }
    // The owner is set before the level initialises the mine, and the inventory is told of it
    // afterwards. The three throw numbers go in last, by hand, since no data file gives them here.
    // A test whose first mine is gone calls this again for another.
    Mine* Make()
    {
        auto* made = new Mine("Weapon", "SpikedMine", nullptr);
        made->SetOwner(player);
        Level::AddAndInitialiseActor(world.level, made, nullptr);
        inventory->SetWeaponActor(made);
        made->m_maxHoldTime = 2.0f;
        made->m_maxThrowDist = 10.0f;
        made->m_minThrowDist = 4.0f;
        return made;
    }
    std::string State() const { return mine->GetModeName(); }
    // Plays the end of the current animation and gives the state that follows. The mine is read
    // again right after the call, even when that end finished it, so the world must not be stepped
    // in between.
    std::string End()
    {
        mine->OnAnimationEnd();
        return State();
    }
    int32_t Ammo() const { return inventory->GetAmmo(kWeaponSpikedMine, 0); }
    // Fire held for the frames, then released.
    void Throw(int frames, float dt = 0.1f)
    {
        // Pressing before updating makes the frame of the press count in full: three frames of 0.1
        // wind up 0.3 seconds, not 0.2.
        for (int i = 0; i < frames; ++i) {
            mine->AltFire();
            mine->Update(dt);
        }
        mine->FireRelease();
    }

    // Members are destroyed in reverse order, so the records declared here outlive the world and
    // the weapon in it.
    WeaponTest::FilledRecords records;
    PlayerWorld world;
    Player* player = nullptr;
    WeaponInventory* inventory = nullptr;
    Mine* mine = nullptr;
};

TEST_F(SpikedMine, AWindUpThrowsOneMineAndAReleaseWithoutOneThrowsNothing)
{
    EXPECT_EQ(State(), "Enter");
    EXPECT_EQ(End(), "DefaultIdle");
    // A release with no press before it changes nothing: the press that follows still finds an
    // idle and starts the pull back.
    mine->FireRelease();
    mine->AltFire();
    EXPECT_EQ(State(), "PullBack");
    mine->FireRelease(); // released on the frame it was pressed: no time wound up
    EXPECT_EQ(State(), "PullBack");
    EXPECT_EQ(Ammo(), 3);
    // The release ends the wind-up although the state stays PullBack, so the state alone does not
    // tell whether the mine is winding.
    EXPECT_EQ(mine->m_winding, 0);

    // The end of PullBack leads back to PullBack, so the aborted wind-up is left by setting the
    // idle directly.
    mine->EnterState(Mine::kIdle);
    Throw(3);
    EXPECT_EQ(State(), "Fire");
    EXPECT_EQ(Ammo(), 2);
    EXPECT_NEAR(mine->m_windUpTime, 0.3f, 1e-5f) << "counted from the frame of the press";
    // A further frame after the release must leave the time at 0.3, because the flying mine's
    // speed is worked out from it.
    mine->Update(0.1f);
    EXPECT_NEAR(mine->m_windUpTime, 0.3f, 1e-5f) << "no longer winding";
    EXPECT_EQ(End(), "Enter") << "the next mine comes up";
    // A throw made in the plain mode leaves 0 here; a 1 would make the next mine come up with its
    // spikes.
    EXPECT_EQ(inventory->GetSwitchMode(), 0);
}

TEST_F(SpikedMine, ItsShotsCarryTheThrowersRecordOrTheThrowerWithoutOne)
{
    WeaponTest::ExpectShotsCarryThrowersRecord(mine, player, world.level);
}

TEST_F(SpikedMine, FireStartsTheWindUpOnlyFromTheIdles)
{
    const std::vector<std::pair<int32_t, bool>> cases = {{Mine::kIdle, true}, {Mine::kDefaultIdle, true},
        {Mine::kSpikeIdle, true}, {Mine::kDefaultSpikeIdle, true}, {Mine::kDetonatorIdle, true},
        {Mine::kDefaultDetonatorIdle, true}, {Mine::kEnter, false}, {Mine::kFire, false},
        {Mine::kSpikeExpand, false}, {Mine::kPullBack, false}};
    for (const auto& [state, starts] : cases) {
        // Each case forces its own state and clears the flag, or the 1 left by an earlier start
        // would pass for a start in a state that refuses it.
        mine->EnterState(state);
        mine->m_winding = 0;
        mine->AltFire();
        EXPECT_EQ(mine->m_winding, starts ? 1 : 0) << state;
    }
    // The same plain idle started a wind-up in the table above, so the empty count alone makes the
    // difference here.
    inventory->m_entries[0].ammo[0] = 0;
    mine->EnterState(Mine::kIdle);
    mine->m_winding = 0;
    mine->AltFire();
    EXPECT_EQ(mine->m_winding, 0) << "no mine left";
}

TEST_F(SpikedMine, TheGrenadeFliesFartherTheLongerTheWindUp)
{
    struct Case {
        float hold, windUp, expectedZ;
    };
    // Starting at -1: lowered by 4 + 10 x windUp / 2, the wind-up capped at 2.
    for (const Case& c : {Case{2.0f, 0.0f, -5.0f}, Case{2.0f, 1.0f, -10.0f}, Case{2.0f, 2.0f, -15.0f},
             Case{2.0f, 5.0f, -15.0f}, Case{0.0f, 1.0f, -5.0f}, Case{-1.0f, 1.0f, -5.0f}}) {
        // With a hold of 2 and a wind-up of 1 the throw adds 4 + 10 x 1 / 2 = 9, taking -1 to -10.
        // A hold of zero or less leaves only the least throw of 4, giving -5, so the division by
        // the hold must not be reached.
        mine->m_maxHoldTime = c.hold;
        mine->m_windUpTime = c.windUp;
        Particle shot;
        shot.m_velocity = Vec3{0.0f, 2.0f, -1.0f};
        mine->OnParticleSpawned(&shot, "GRENADE");
        EXPECT_FLOAT_EQ(shot.m_velocity.z, c.expectedZ) << c.hold << " " << c.windUp;
        // The throw changes z alone; the upward speed the particle was spawned with is kept.
        EXPECT_FLOAT_EQ(shot.m_velocity.y, 2.0f);
    }
    // With these values a grenade would go from -1 to -10, so an unchanged -1 below shows that the
    // name made the difference.
    mine->m_maxHoldTime = 2.0f;
    mine->m_windUpTime = 1.0f;
    Particle other;
    other.m_velocity = Vec3{0.0f, 0.0f, -1.0f};
    mine->OnParticleSpawned(&other, "spark");
    EXPECT_FLOAT_EQ(other.m_velocity.z, -1.0f) << "only the grenade is thrown";
    // A null particle must be tolerated; there is nothing to compare, and coming back from the
    // call is the whole check.
    mine->OnParticleSpawned(nullptr, "grenade");
}

TEST_F(SpikedMine, TheModeButtonMovesBetweenThePlainAndSpikedIdles)
{
    // The mode button is refused while the mine is still coming up, so the Enter animation is
    // ended first.
    End();
    mine->CycleMode();
    EXPECT_EQ(State(), "SpikeExpand");
    // The mode is already 1 while the spikes are still coming out; it does not wait for the end of
    // the animation.
    EXPECT_EQ(mine->m_spikeMode, 1);
    EXPECT_EQ(mine->GetMode(), 1);
    mine->CycleMode(); // only from an idle
    EXPECT_EQ(State(), "SpikeExpand");
    EXPECT_EQ(End(), "DefaultSpikeIdle");
    Throw(2);
    EXPECT_EQ(State(), "SpikeFire");
    // After a spiked throw the next mine comes up through SpikeDraw straight to the spiked idle,
    // without passing Enter and SpikeExpand again.
    EXPECT_EQ(End(), "SpikeDraw");
    EXPECT_EQ(End(), "DefaultSpikeIdle");
    mine->CycleMode();
    EXPECT_EQ(State(), "SpikeRetract");
    EXPECT_EQ(End(), "DefaultIdle");
    EXPECT_EQ(mine->m_spikeMode, 0);
    EXPECT_EQ(mine->GetMode(), 0);
}

TEST_F(SpikedMine, AnimationEndsFollowTheirTable)
{
    struct Case {
        int32_t ended;
        const char* next;
    };
    // The idles repeat themselves, except that the default detonator idle goes on to the plain
    // one. The pull backs also repeat, since only a release leads out of them. DetonatorExit leads
    // to Enter here because the mine is not exiting.
    for (const Case& c : {Case{Mine::kIdle, "Idle"}, Case{Mine::kSpikeIdle, "SpikeIdle"},
             Case{Mine::kDetonatorIdle, "DetonatorIdle"}, Case{Mine::kDefaultIdle, "DefaultIdle"},
             Case{Mine::kDefaultSpikeIdle, "DefaultSpikeIdle"}, Case{Mine::kSpikeDraw, "DefaultSpikeIdle"},
             Case{Mine::kDetonatorDraw, "DefaultDetonatorIdle"}, Case{Mine::kDefaultDetonatorIdle, "DetonatorIdle"},
             Case{Mine::kDetonatorFire, "DetonatorExit"}, Case{Mine::kDetonatorExit, "Enter"},
             Case{Mine::kPullBack, "PullBack"}, Case{Mine::kSpikePullBack, "SpikePullBack"}}) {
        mine->EnterState(c.ended);
        EXPECT_EQ(End(), c.next) << c.ended;
    }
    // Entered in the spiked mode the last one was thrown in.
    inventory->m_switchMode = 1;
    // The inventory remembers the mode across the change of mines, so the end of Enter goes on to
    // SpikeExpand and not to DefaultIdle.
    mine->EnterState(Mine::kEnter);
    EXPECT_EQ(End(), "SpikeExpand");
    EXPECT_EQ(mine->m_spikeMode, 1);
}

TEST_F(SpikedMine, TheIdlesRelaxAfterThirtySecondsWithoutInput)
{
    // The idle time is written directly, just past the limit, so no frames need to run. The same
    // two states stay as they are in the table test, where the player's idle time is left alone.
    player->m_idleTime = 31.0f;
    mine->EnterState(Mine::kDefaultIdle);
    EXPECT_EQ(End(), "Idle");
    mine->EnterState(Mine::kDefaultSpikeIdle);
    EXPECT_EQ(End(), "SpikeIdle");
}

TEST_F(SpikedMine, TheLastMineThrownSwitchesToTheNextWeapon)
{
    End();
    // The count is lowered to one so that a single throw empties the entry.
    inventory->m_entries[0].ammo[0] = 1;
    // The end of the throw brings up the shotgun, so its file has to be in the test world before
    // then.
    WeaponTest::WriteWeaponFile(world, kWeaponShotgun, "Shotgun");
    Throw(2);
    // The mine is taken from the count at the release, before the Fire animation ends; the end
    // then finds nothing left and switches.
    EXPECT_EQ(Ammo(), 0);
    End();
    EXPECT_FALSE(mine->IsAlive()) << "nothing left to show: no exit to play";
    EXPECT_EQ(inventory->GetCurrentType(), kWeaponShotgun) << "the shotgun comes next";
}

TEST_F(SpikedMine, LeavingEmptyEndsAtOnceAndLeavingArmedPlaysTheExit)
{
    End();
    mine->GoExit();
    EXPECT_EQ(State(), "Exit");
    EXPECT_EQ(mine->m_exiting, 1);
    mine->FireRelease();
    EXPECT_EQ(State(), "Exit") << "no throw while leaving";
    // The exiting flag is still 1 from GoExit. That is what makes this end finish the mine, where
    // the table test goes on from the same state to Enter.
    mine->EnterState(Mine::kDetonatorExit);
    End();
    EXPECT_FALSE(mine->IsAlive()) << "the detonator's exit ends the switch once exiting";

    mine = Make();
    // Emptied only after the new mine is in place, so GoExit meets a live mine with no ammunition
    // and skips the Exit animation.
    inventory->m_entries[0].ammo[0] = 0;
    mine->GoExit();
    EXPECT_FALSE(mine->IsAlive()) << "nothing to show: gone at once";
}

TEST_F(SpikedMine, LoweredTheMineWaitsInAnIdleAndComesBackWhereItWas)
{
    End();
    mine->AltFire();
    EXPECT_EQ(State(), "PullBack");
    world.game->cinemaRunning = 1;
    // Draw is where the running cinema is noticed: it saves the current state and puts the mine
    // into an idle, so the tests call it after each change of the flag.
    mine->Draw();
    EXPECT_EQ(State(), "DefaultIdle");
    EXPECT_EQ(mine->m_savedState, Mine::kPullBack);
    world.game->cinemaRunning = 0;
    mine->Draw();
    // PullBack was saved, but fire may have been let go during the cinema, and its animation never
    // ends by itself; the mine therefore returns to the idle instead.
    EXPECT_EQ(State(), "Idle") << "a wind-up does not come back";

    mine->EnterState(Mine::kSpikeFire);
    // The state was entered directly, so the mode is set to match. It decides which idle the
    // lowered mine waits in, SpikeIdle here and DefaultIdle above.
    mine->m_spikeMode = 1;
    world.game->cinemaRunning = 1;
    mine->Draw();
    EXPECT_EQ(State(), "SpikeIdle");
    world.game->cinemaRunning = 0;
    mine->Draw();
    // A throw is not resumed either: its saved state gives way to the spiked idle, which keeps it
    // from being played twice.
    EXPECT_EQ(State(), "SpikeIdle");

    mine->EnterState(Mine::kSpikeExpand);
    world.game->cinemaRunning = 1;
    mine->Draw();
    world.game->cinemaRunning = 0;
    mine->Draw();
    // Bringing out the spikes is resumed as it was, unlike a wind-up or a throw.
    EXPECT_EQ(State(), "SpikeExpand");
}

// ---- The placed mine ----

class PlacedMine : public ::testing::Test {
protected:
    void SetUp() override
    {
        // About 28 units from the origin, far outside the trigger distance of 2, so a test has to
        // bring the player near on purpose.
        player = world.AddPlayer({20, 0, 20});
        world.game->cinemaRunning = 0;
    }
    // Places a mine and then gives it the values its data would, since they start at zero. The
    // position goes in before the level initialises it, the rest after.
    SpikedMineObject* Place(const Vec3& at, float arm = 1.0f, float boom = 10.0f, float distance = 2.0f)
    {
        auto* placed = new SpikedMineObject("CarriedPickup", "SpikedMineObject", "");
        placed->SetPosition(at);
        Level::AddAndInitialiseActor(world.level, placed, nullptr);
        placed->m_explosionName = "SMBlast";
        placed->m_armTime = arm;
        placed->m_boomTime = boom;
        placed->m_distance = distance;
        return placed;
    }
    // Frames of 0.25 s until the mine is gone; the seconds it lived.
    float Run(SpikedMineObject* placed, float limit = 20.0f)
    {
        // The mine may be gone after any step, so it is watched through a reference and not the
        // bare pointer. The time is counted from this call in whole steps, which is why callers
        // allow 0.3, and the limit stops the loop for a mine that never goes off.
        ActorRef watched(placed);
        float t = 0.0f;
        while (watched.Get() && watched.Get()->IsAlive() && t < limit) {
            world.Step(0.25f);
            t += 0.25f;
        }
        return t;
    }

    WeaponTest::EffectScope scope;
    PlayerWorld world;
    Player* player = nullptr;
};

TEST_F(PlacedMine, ArmedItGoesOffWhenAPlayerComesNear)
{
    SpikedMineObject* placed = Place({0.0f, 0.5f, 0.0f});
    EXPECT_STREQ(placed->GetModeName(), "Idle");
    // The player is about 0.7 units from the mine, well within 2, so only the arming time holds
    // the blast back.
    player->SetPosition(Vec3{0.5f, 0.0f, 0.0f});
    world.Step(0.25f);
    world.Step(0.25f);
    EXPECT_TRUE(placed->IsAlive()) << "not armed yet";
    EXPECT_TRUE(scope.effects.names.empty());
    ActorRef watched(placed);
    const float lived = Run(placed);
    // Half a second has passed already, so the mine lives at most 1.5 seconds in all, against a
    // blast time of 10.
    EXPECT_LE(lived, 1.0f);
    EXPECT_TRUE(!watched.Get() || !watched.Get()->IsAlive());
    ASSERT_EQ(scope.effects.names.size(), 1u);
    EXPECT_EQ(scope.effects.names[0], "SMBlast");
}

TEST_F(PlacedMine, NobodyNearItGoesOffAtItsBlastTimeEvenBeforeItWouldArm)
{
    struct Case {
        float arm, boom;
        bool near;
        float expected;
    };
    // In the first case the mine is armed at 1 but nobody is near, so it waits until 3. In the
    // second the player is near, but the blast time of 2 comes before the arming at 5.
    for (const Case& c : {Case{1.0f, 3.0f, false, 3.0f}, Case{5.0f, 2.0f, true, 2.0f}}) {
        scope.effects.names.clear();
        player->SetPosition(c.near ? Vec3{0.5f, 0.0f, 0.0f} : Vec3{20.0f, 0.0f, 20.0f});
        SpikedMineObject* placed = Place({0.0f, 0.5f, 0.0f}, c.arm, c.boom);
        EXPECT_NEAR(Run(placed), c.expected, 0.3f) << c.arm << " " << c.boom;
        EXPECT_EQ(scope.effects.names.size(), 1u);
    }
}

TEST_F(PlacedMine, OnANamedTurretItGoesOffOnceArmedOnOthersItWaits)
{
    struct Case {
        const char* name;
        float expected;
    };
    // The name is compared exactly: the listed turret sets the mine off at the arming time of 1,
    // while another number or small letters leave it to the blast time of 10.
    for (const Case& c : {Case{"SC_Turret02", 1.0f}, Case{"SC_Turret04", 10.0f}, Case{"sc_turret01", 10.0f}}) {
        auto* turret = new TurretObject(c.name, "TurretObject", "");
        turret->SetPosition(Vec3{-10.0f, 1.0f, 0.0f});
        Level::AddAndInitialiseActor(world.level, turret, nullptr);
        SpikedMineObject* placed = Place({-10.0f, 2.0f, 0.0f});
        placed->SetStuckTo(turret);
        // The turret's height of 1 plus this offset is the height of 2 the mine was placed at, so
        // sticking does not move it.
        placed->m_stuckOffset = Vec3{0.0f, 1.0f, 0.0f};
        EXPECT_NEAR(Run(placed), c.expected, 0.3f) << c.name;
        // The old turret is removed and a frame run, so the next case does not start with two
        // turrets in one spot.
        turret->Destroy();
        world.Step(0.25f);
    }
}

TEST_F(PlacedMine, StuckItFollowsItsActorAndDropsToTheGroundWhenItGoes)
{
    auto* carrier = new TurretObject("carrier", "TurretObject", "");
    carrier->SetPosition(Vec3{-10.0f, 3.0f, 0.0f});
    Level::AddAndInitialiseActor(world.level, carrier, nullptr);
    // Arming and blast lie far beyond the few frames run here, so nothing but the carrier acts on
    // the mine.
    SpikedMineObject* placed = Place({-10.0f, 4.0f, 0.0f}, 100.0f, 200.0f);
    placed->SetStuckTo(carrier);
    placed->m_stuckOffset = Vec3{0.0f, 1.0f, 0.5f};
    placed->m_stuckRotation = Vec3{0.0f, 1.0f, 0.0f};
    // The mine must come to the carrier's new place plus the offset: (-8, 6, 0) and (0, 1, 0.5)
    // give (-8, 7, 0.5).
    carrier->SetPosition(Vec3{-8.0f, 6.0f, 0.0f});
    world.Step(0.25f);
    EXPECT_NEAR(placed->position.x, -8.0f, 1e-4f);
    EXPECT_NEAR(placed->position.y, 7.0f, 1e-4f);
    EXPECT_NEAR(placed->position.z, 0.5f, 1e-4f);
    carrier->Destroy();
    world.Step(0.25f);
    world.Step(0.25f);
    // Losing the carrier clears both the flag and the reference, so the mine does not go on
    // following an actor that is gone.
    EXPECT_EQ(placed->m_stuck, 0);
    EXPECT_EQ(placed->GetStuckTo(), nullptr);
    EXPECT_NEAR(placed->position.y, 1.0f, 0.05f) << "half a radius of the sweep plus half a unit above the floor";
    EXPECT_NEAR(placed->position.x, -8.0f, 1e-4f);
    Vec3 angles;
    placed->GetRotationEuler(angles);
    EXPECT_NEAR(angles.y, 1.0f, 1e-4f) << "the rotation it had while stuck";
}

TEST_F(PlacedMine, ItsOwnerListsItAndTheOldestOfTooManyGoesOff)
{
    WeaponInventory& inventory = player->GetInventory();
    std::vector<ActorRef> placed;
    // Fills the list exactly to its capacity; the long times keep the mines from going off by
    // themselves.
    for (int i = 0; i < WeaponInventory::kPlacedCapacity; ++i) {
        SpikedMineObject* one = Place({float(i) - 15.0f, 0.5f, -10.0f}, 100.0f, 200.0f);
        // Setting the owner is what enters the mine in the player's list, with the newest at slot
        // 0.
        one->SetOwner(player);
        placed.emplace_back(one);
    }
    EXPECT_EQ(inventory.GetPlacedObject(0), placed.back().Get());
    EXPECT_TRUE(scope.effects.names.empty());
    SpikedMineObject* extra = Place({0.0f, 0.5f, -12.0f}, 100.0f, 200.0f);
    extra->SetOwner(player);
    // The blast comes from SetOwner itself, as no frame is run between the two.
    EXPECT_EQ(scope.effects.names.size(), 1u) << "the oldest went off";
    EXPECT_FALSE(placed.front().Get() && placed.front().Get()->IsAlive());
    EXPECT_EQ(inventory.GetPlacedObject(0), extra);
    // A mine that goes leaves its slot empty at once.
    placed[10].Get()->Destroy();
    // The count still covers the emptied slot, so a reader of the list must expect null entries.
    // The exploded mine leaves no second gap, as the extra one took up the room.
    int empty = 0;
    for (int i = 0; i < inventory.GetPlacedCount(); ++i)
        empty += inventory.GetPlacedObject(i) == nullptr;
    EXPECT_EQ(empty, 1);
    extra->SetOwner(nullptr);
    EXPECT_EQ(extra->GetOwner(), nullptr);
}

TEST_F(PlacedMine, ReadsItsFourKeys)
{
    SpikedMineObject* placed = Place({0.0f, 0.5f, 0.0f});
    for (const Tools::PropertyNode& key : {Tools::PropertyNode::Text("SMExpName", "Boom"),
             Tools::PropertyNode::Float("ArmTime", 1.5f), Tools::PropertyNode::Float("BoomTime", 9.0f),
             Tools::PropertyNode::Float("Distance", 3.0f)}) {
        // Each key is offered in both file forms. The values differ from those Place has set, so
        // the checks below cannot pass on what was there before.
        for (WorldTest::Form form : {WorldTest::Form::Text, WorldTest::Form::Binary}) {
            WorldTest::EntryReader entry(form, key);
            EXPECT_TRUE(placed->ReadProperty(entry.Reader())) << key.Key();
        }
    }
    EXPECT_STREQ(placed->m_explosionName.CStr(), "Boom");
    EXPECT_FLOAT_EQ(placed->m_armTime, 1.5f);
    EXPECT_FLOAT_EQ(placed->m_boomTime, 9.0f);
    EXPECT_FLOAT_EQ(placed->m_distance, 3.0f);
}

} // namespace
