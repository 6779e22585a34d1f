// The rocket launcher: its three modes through unload and load, the
// rocket's refire, the nuke's charge, release and cooldown, the lock-on and
// its sprite, the swarm that spirals to five body points and kills, and the
// rocket that explodes in a wall. Animation ends are played by the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "Game/AI/Enemy/EnemyAI.h"
#include "Game/AI/Human/HumanAI.h"
#include "Game/Actors/Multiplayer/DMPlayer.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Shell/Screen/CScreenSprite.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Game/Weapons/Heavy/RocketLauncher.h"
#include "Game/Weapons/Missiles/Rocket3Actor.h"
#include "Game/Weapons/Types/WeaponTypeId.h"
#include "Shared/System/CameraView.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "tools/ActorTypeWriter.h"
#include "tools/MissileWeaponTypes.h"
#include "../../../Shared/World/Core/MovementTestSupport.h"
#include "../Missiles/MissileTestSupport.h"
#include "../WeaponTestSupport.h"
#include "../../Actors/Multiplayer/DMPlayerTestSupport.h"

using PlayerTest::PlayerWorld;
using Launcher = ::RocketLauncher;

namespace {

// A floor, and a wall across x in [-2, 2] at z = -15 facing the player.
Tools::StaticGeometryWriter Walled()
{
    // The player looks along negative z, so a target at z = -10 stands in front of the wall and
    // one at (0, 1, -20) behind it. The wall ends at x = 2, which leaves a clear view past its
    // side.
    Tools::StaticGeometryWriter w;
    MovementTest::AddFloor(w, 0.0f, 50.0f);
    MovementTest::AddWallZ(w, -15.0f, false, 10.0f, 2.0f);
    return w;
}

void WriteSwarmType(PlayerWorld& world)
{
    // The same path serves twice: as the place of the file on disk and, with "$/" before it, as
    // the name of the type inside it.
    const std::string file = "Data/Actors/users/Hoxtan/weapons/rocket3/rocket3.atr";
    world.dir.Write(file,
        Tools::ActorTypeText({Tools::MissileWeaponTypes::Missile("$/" + file, Tools::MissileWeaponTypes::SwarmRocket())}));
}

// The fixture gives each test a launcher with five rounds in each mode and a level with a floor
// and one wall. Loaded() puts a mode in place without its animations, End() plays an animation's
// end, and the tests then drive the launcher, its tracker or its swarm rockets by hand with chosen
// time steps. It shares its name with the weapon, which is therefore reached as Launcher.
class RocketLauncher : public ::testing::Test {
protected:
    void SetUp() override
    {
        player = world.AddPlayer({0, 0, 0});
        inventory = &player->GetInventory();
        inventory->m_entries.clear();
        WeaponTest::AddEntry(*inventory, kWeaponRocketLauncher, 5);
        Ammo(5, 5, 5);
        MissileTest::WriteTargetType(world);
        // The type file has to be there before Make(), because the launcher creates its swarm
        // rockets while it is set up.
        if (writeSwarmType)
            WriteSwarmType(world);
        launcher = Make();
    }
    Launcher* Make()
    {
        auto* made = new Launcher("Weapon", "RocketLauncher", nullptr);
        made->SetOwner(player);
        Level::AddAndInitialiseActor(world.level, made, nullptr);
        inventory->SetWeaponActor(made);
        return made;
    }
    // The rounds of the three modes; a mode with rounds is owned.
    void Ammo(int32_t rocket, int32_t swarm, int32_t nuke)
    {
        // The three modes are marked as owned even with 0 rounds, so a refusal in these tests
        // comes from the rounds and not from ownership.
        WeaponEntry& entry = inventory->m_entries[0];
        const int32_t rounds[3] = {rocket, swarm, nuke};
        for (int32_t m = 0; m < 3; ++m) {
            entry.ammo[m] = rounds[m];
            entry.owned[m] = 1;
        }
    }
    int32_t Rounds(int32_t mode) const { return inventory->GetAmmo(kWeaponRocketLauncher, mode); }
    std::string State() const { return launcher->GetModeName(); }
    std::string End()
    {
        launcher->OnAnimationEnd();
        return State();
    }
    // Loaded with the mode, in its default idle.
    void Loaded(int32_t mode)
    {
        // The loaded mode, the pending mode and the inventory's mode have to agree, or the next
        // button press or animation end would start from a mixed state. The cooldown and the
        // refire timer are not set here; a test that needs them clear does so itself.
        launcher->m_loadedMode = mode;
        launcher->m_pendingMode = mode;
        launcher->SetMode(mode);
        // The tracker works for the swarm alone: filter 2 turns it on and 0 turns it off, as a
        // real load does.
        launcher->m_tracker.filter = mode == Launcher::kSwarm ? 2 : 0;
        launcher->EnterState(mode == Launcher::kSwarm ? Launcher::kSwarmDefaultIdle
                : mode == Launcher::kNuke                ? Launcher::kNukeDefaultIdle
                                                         : Launcher::kRocketDefaultIdle);
    }

    // A derived fixture clears this before it calls SetUp(); later it has no effect.
    bool writeSwarmType = true;
    WeaponTest::FilledRecords records;
    PlayerWorld world {Walled()};
    MissileTest::Effects effects;
    Player* player = nullptr;
    WeaponInventory* inventory = nullptr;
    Launcher* launcher = nullptr;
};

TEST_F(RocketLauncher, ItsStatesAreItsAnimationsNumberedInNameOrder)
{
    // The names are in alphabetical order, and that order gives the states their numbers. A new
    // animation would therefore shift the number of each state sorted after it.
    const std::vector<const char*> names = {"emptytonuke", "emptytorocket", "emptytoswarm", "enter", "nukecharge",
        "nukedefaultidle", "nukeexit", "nukefire", "nukeidle", "nuketoempty", "rocketdefaultidle", "rocketexit",
        "rocketfire", "rocketidle", "rockettoempty", "swarmdefaultidle", "swarmexit", "swarmfire", "swarmidle",
        "swarmtoempty"};
    WeaponTest::ExpectPlainStates(launcher, names);
    // GoIdle() leaves the launcher in the last of the names here, not in one of the idles.
    launcher->GoIdle();
    EXPECT_EQ(State(), "swarmtoempty");
}

TEST_F(RocketLauncher, TheModeButtonUnloadsTheLoadedModeAndLoadsTheNext)
{
    struct Case {
        int32_t loaded;
        int32_t rounds[3];
        const char* state;     // after the button
        int32_t loadedAfter;   // the loaded mode after the button
        const char* loadState; // after the animation's end ("" = no end played)
        int32_t finalMode;
    };
    // In the first row the rockets are unloaded with mode 0 still loaded, and the animation's end
    // loads mode 1. With no rockets there is nothing to take out, so the second row loads the
    // swarm at the press. A mode without rounds is passed over, and after the nuke the search
    // wraps round: {1, {5, 5, 0}} skips mode 2 and ends at mode 0. The nuke with rockets at hand
    // differs, as mode 0 counts as loaded while nuketoempty still plays.
    const Case cases[] = {
        {0, {5, 5, 5}, "rockettoempty", 0, "emptytoswarm", 1},
        {0, {0, 5, 5}, "emptytoswarm", 1, "", 1},  // nothing to unload
        {0, {5, 0, 5}, "rockettoempty", 0, "emptytonuke", 2},
        {0, {0, 0, 0}, "rocketdefaultidle", 0, "", 0},  // the dry click
        {1, {5, 5, 5}, "swarmtoempty", 1, "emptytonuke", 2},
        {1, {5, 5, 0}, "swarmtoempty", 1, "emptytorocket", 0},
        {2, {5, 5, 5}, "nuketoempty", 0, "emptytorocket", 0},  // loaded at once
        {2, {0, 5, 5}, "nuketoempty", 2, "emptytoswarm", 1},
    };
    for (const Case& c : cases) {
        Ammo(c.rounds[0], c.rounds[1], c.rounds[2]);
        // The rounds are set first and the mode is put back by hand, so no case depends on where
        // the one before it ended.
        Loaded(c.loaded);
        launcher->CycleMode();
        EXPECT_EQ(State(), c.state) << c.loaded << " " << c.rounds[0] << c.rounds[1] << c.rounds[2];
        EXPECT_EQ(launcher->m_loadedMode, c.loadedAfter) << c.state;
        // An empty string has a zero first character, so those rows skip the end and their final
        // mode is the one after the press.
        if (*c.loadState) {
            EXPECT_EQ(End(), c.loadState);
        }
        EXPECT_EQ(launcher->m_loadedMode, c.finalMode) << c.state;
        // The tracker has to follow the loaded mode: left on after the swarm is unloaded, it would
        // go on looking for targets.
        EXPECT_EQ(launcher->m_tracker.filter, c.finalMode == 1 ? 2 : 0) << c.state;
    }
}

// Drawn with a rocket (even the last one) it loads it; without, it goes on
// to the swarm.
TEST_F(RocketLauncher, DrawnWithoutRocketsItGoesOnToTheSwarmAtTheEndOfEnter)
{
    struct Case {
        int32_t rockets;
        const char* loading;
        int32_t loaded;
    };
    const Case cases[] = {{0, "emptytoswarm", 1}, {1, "emptytorocket", 0}, {5, "emptytorocket", 0}};
    for (const Case& c : cases) {
        Ammo(c.rockets, 5, 0);
        // GoEnter() starts the draw afresh for each case, whatever state the last one left. The
        // choice falls at the end of the enter animation, and the loaded mode is already the new
        // one while the loading plays.
        launcher->GoEnter();
        ASSERT_EQ(State(), "enter") << c.rockets;
        EXPECT_EQ(End(), c.loading) << c.rockets;
        EXPECT_EQ(launcher->m_loadedMode, c.loaded) << c.rockets;
    }
    // This ends the loading of the last case, the one with five rockets.
    EXPECT_EQ(End(), "rocketdefaultidle");
}

TEST_F(RocketLauncher, ASecondRocketDuringTheReloadWaitsForTheRefireTime)
{
    Loaded(0);
    launcher->Fire();
    EXPECT_EQ(State(), "rocketfire");
    EXPECT_EQ(Rounds(0), 4);
    EXPECT_EQ(End(), "emptytorocket");
    // No update has run since the shot, so the timer still shows its full length.
    EXPECT_FLOAT_EQ(launcher->m_refireTimer, 1.75f);
    launcher->AltFire();
    EXPECT_EQ(State(), "emptytorocket") << "held fire waits";
    // Seventeen steps of 0.1 s make 1.7 s, which leaves 0.05 s of the 1.75. One more step brings
    // 1.8 s, and the held fire then breaks off the reload, whose animation has not ended.
    for (int32_t i = 0; i < 17; ++i)
        launcher->Update(0.1f);
    launcher->AltFire();
    EXPECT_EQ(State(), "emptytorocket") << "1.7 s";
    launcher->Update(0.1f);
    launcher->AltFire();
    EXPECT_EQ(State(), "rocketfire");
    EXPECT_EQ(Rounds(0), 3);

    // The last rocket fired, the launcher idles; empty, fire clicks.
    Ammo(0, 0, 0);
    EXPECT_EQ(End(), "rocketidle");
    launcher->Fire();
    EXPECT_EQ(State(), "rocketidle");
}

TEST_F(RocketLauncher, TheNukeFiresWhenHeldPastItsChargeAndCancelsWhenReleasedEarly)
{
    Ammo(5, 5, 1);  // one nuke is the most
    Loaded(2);
    launcher->Fire();
    EXPECT_EQ(State(), "nukecharge");
    EXPECT_EQ(launcher->m_nukePhase, Launcher::kCharging);
    ASSERT_NE(launcher->GetChargeEffect(), nullptr);
    EXPECT_EQ(effects.Count(Launcher::kChargeEffect), 1);
    launcher->AltFire();
    EXPECT_EQ(State(), "nukecharge") << "holding only charges";
    // A release before the animation's end cancels: the glow goes, the release effect plays once
    // and the round stays.
    launcher->FireRelease();
    EXPECT_EQ(State(), "nukedefaultidle");
    EXPECT_EQ(Rounds(2), 1) << "an early release spends nothing";
    EXPECT_EQ(launcher->GetChargeEffect(), nullptr);
    EXPECT_EQ(effects.Count(Launcher::kNukeRelease), 1);

    launcher->Fire();
    // The pointer is kept because the launcher lets go of the glow when it fires; it is needed
    // below to see that the particle itself died.
    Particle* charge = launcher->GetChargeEffect();
    EXPECT_EQ(End(), "nukefire");  // the charge completes: it fires itself
    EXPECT_EQ(Rounds(2), 0);
    // The countdown lies in the inventory, not in the launcher, and holds back the swarm as well
    // as the next nuke.
    EXPECT_FLOAT_EQ(inventory->m_rocketCountdown, 20.0f);
    EXPECT_FALSE(charge->IsAlive());
    EXPECT_EQ(effects.Count(Launcher::kNukeShot), 1);
    EXPECT_EQ(launcher->m_nukePhase, Launcher::kReleased);
    EXPECT_FLOAT_EQ(launcher->m_spinTarget, 60.0f);

    // The cooldown keeps the next charge off.
    Ammo(5, 5, 1);
    EXPECT_EQ(End(), "nukedefaultidle");
    launcher->Fire();
    EXPECT_EQ(State(), "nukedefaultidle");

    // A charge whose animation never ends is released after 3 s.
    inventory->m_rocketCountdown = -1.0f;
    launcher->Fire();
    int32_t updates = 0;
    // The state is tested before the counter, so the count equals the number of updates run.
    // Thirty steps of 0.1 s reach about 3 s and the thirty-first goes past it, hence 31. Such a
    // release spends no round, just like an early one by hand.
    while (State() == "nukecharge" && updates++ < 40)
        launcher->Update(0.1f);
    EXPECT_EQ(updates, 31);
    EXPECT_EQ(State(), "nukedefaultidle");
    EXPECT_EQ(Rounds(2), 1);
}

TEST_F(RocketLauncher, AChargeGlowThatDiedIsForgottenAndItsSlotsNextParticleLeftAlone)
{
    Ammo(5, 5, 1);
    Loaded(2);
    launcher->Fire();
    Particle* charge = launcher->GetChargeEffect();
    ASSERT_NE(charge, nullptr);
    // The particle dies without the launcher being told, as when an effect runs out by itself.
    charge->SetAlive(false);
    effects.sparks.Frame();  // reaped
    // The new particle gets the very address the launcher remembered. An address alone would
    // therefore look valid, and the release would put out a particle that belongs to something
    // else.
    Particle* successor = effects.Make();
    ASSERT_EQ(successor, charge) << "the freed slot is taken again";
    EXPECT_EQ(launcher->GetChargeEffect(), nullptr);
    launcher->FireRelease();
    EXPECT_TRUE(successor->IsAlive());
    EXPECT_EQ(effects.Count(Launcher::kNukeRelease), 0) << "no glow, no release effect";
}

TEST_F(RocketLauncher, TheBarrelSpinsOnlyWithTheNukeLoaded)
{
    Loaded(2);
    launcher->Update(0.5f);
    // Half a second at 2 degrees a second is 1 degree, about 0.01745 in radians: the angle is kept
    // in radians while the speed fields are not.
    EXPECT_NEAR(launcher->m_spinAngle, 0.5f * 2.0f * 0.017453292f, 1e-6f);
    EXPECT_FLOAT_EQ(launcher->m_spinSpeed, 60.0f);
    launcher->m_spinTarget = 420.0f;
    launcher->Update(0.5f);
    // One step of 0.5 s is enough to go from 60 to 420, and the speed stops exactly at its target.
    EXPECT_FLOAT_EQ(launcher->m_spinSpeed, 420.0f);
    // Leaving the nuke does not let the barrel run down; the next update sets angle and speed to
    // zero at once.
    Loaded(0);
    launcher->Update(0.1f);
    EXPECT_EQ(launcher->m_spinAngle, 0.0f);
    EXPECT_EQ(launcher->m_spinSpeed, 0.0f);
}

// These tests start with the swarm loaded, so the tracker is on, and with the launcher at height
// 1. Targets at the same height then lie level with the aim, and only their sideways angle counts.
// Most tests update the tracker directly, without the launcher's own update.
class LockOn : public RocketLauncher {
protected:
    void SetUp() override
    {
        RocketLauncher::SetUp();
        Loaded(1);
        launcher->SetPosition(Vec3 {0, 1, 0});
    }
    LockOnTracker& Tracker() { return launcher->m_tracker; }
};

TEST_F(LockOn, ATargetIsAcquiredForATimeByItsDistanceThenHeldWithinTwentyFiveDegrees)
{
    EXPECT_FLOAT_EQ(LockOnTracker::AcquireTime(10.0f), 0.8f);
    EnemyAI* target = MissileTest::AddTarget(world, {0, 1, -10});
    Tracker().Update(0.1f);
    // The update that finds the target only starts the timer at 0.8 s; its own 0.1 s is not taken
    // off.
    EXPECT_EQ(Tracker().state, LockOnTracker::kAcquiring);
    EXPECT_EQ(Tracker().GetTarget(), target);
    EXPECT_FLOAT_EQ(Tracker().acquireTimer, 0.8f);
    EXPECT_EQ(launcher->m_lockTarget, nullptr);
    // The timer runs on while the target leaves the cone.
    const float d = 10.0f;
    // The sine and cosine keep the distance at 10 while turning the target 0.52 radians, about 30
    // degrees, off the aim line. While acquiring, that loses neither the target nor its time.
    target->SetPosition(Vec3 {d * std::sin(0.52f), 1, -d * std::cos(0.52f)});
    Tracker().Update(0.5f);
    EXPECT_EQ(Tracker().state, LockOnTracker::kAcquiring);
    EXPECT_EQ(Tracker().GetTarget(), target);
    target->SetPosition(Vec3 {0, 1, -10});
    // The timer has 0.3 s left after the step of 0.5. A step of 0.29 leaves 0.01, and the step of
    // 0.02 takes it below zero and locks.
    Tracker().Update(0.29f);
    EXPECT_EQ(Tracker().state, LockOnTracker::kAcquiring);
    Tracker().Update(0.02f);
    EXPECT_EQ(Tracker().state, LockOnTracker::kLocked);
    EXPECT_EQ(launcher->m_lockTarget, nullptr) << "handed out from the next update";
    // The launcher may fire only at m_lockTarget, and that is filled one update after the tracker
    // has locked.
    Tracker().Update(0.1f);
    EXPECT_EQ(launcher->m_lockTarget, target);

    // 22 degrees off the aim line: held; 27: lost.
    target->SetPosition(Vec3 {d * std::sin(0.384f), 1, -d * std::cos(0.384f)});
    Tracker().Update(0.1f);
    EXPECT_EQ(launcher->m_lockTarget, target);
    // Unlike an acquisition, a finished lock is given up in the first update that finds the target
    // outside the limit, and the tracker searches anew.
    target->SetPosition(Vec3 {d * std::sin(0.471f), 1, -d * std::cos(0.471f)});
    Tracker().Update(0.1f);
    EXPECT_EQ(launcher->m_lockTarget, nullptr);
    EXPECT_EQ(Tracker().state, LockOnTracker::kSearching);
}

// A rival straight on the aim line does not take the acquisition over: the
// timer runs on for the first target until it is locked.
TEST_F(LockOn, ACandidateNearerTheAimLineWaitsWhileAnotherIsAcquired)
{
    const float d = 10.0f;
    // The first target stands 0.2 radians, about 11 degrees, off the line. It is alone at first,
    // so it is the one acquired.
    EnemyAI* target = MissileTest::AddTarget(world, {d * std::sin(0.2f), 1, -d * std::cos(0.2f)});
    Tracker().Update(0.1f);
    ASSERT_EQ(Tracker().state, LockOnTracker::kAcquiring);
    ASSERT_EQ(Tracker().GetTarget(), target);
    EnemyAI* rival = MissileTest::AddTarget(world, {0, 1, -d}, "rival");
    Tracker().Update(0.5f);
    EXPECT_EQ(Tracker().state, LockOnTracker::kAcquiring);
    EXPECT_EQ(Tracker().GetTarget(), target);
    // 0.8 less 0.5 leaves 0.3. Had the rival taken over, the timer would have started again at
    // 0.8.
    EXPECT_NEAR(Tracker().acquireTimer, 0.3f, 1e-5f);
    Tracker().Update(0.31f);
    EXPECT_EQ(Tracker().state, LockOnTracker::kLocked);
    EXPECT_EQ(Tracker().GetTarget(), target);
    (void)rival;
}

TEST_F(LockOn, WaspsUnboredCreaturesAndCreaturesBehindAWallAreNeverLocked)
{
    struct Case {
        const char* name;
        Vec3 at;
        uint8_t canBeSwarmBored;
        int32_t aiType;
    };
    // The first three rows stand in plain view and differ from a valid target in one property
    // each: the name, the swarm flag or the AI type. The last two have valid properties and fail
    // by their place alone.
    const Case cases[] = {
        {"Wasp1", {0, 1, -10}, 1, 1},
        {"creature", {0, 1, -10}, 0, 1},
        {"creature", {0, 1, -10}, 1, 2},
        {"creature", {0, 1, -20}, 1, 1},  // behind the wall
        {"creature", {0, 1, 10}, 1, 1},   // behind the player
    };
    for (const Case& c : cases) {
        EnemyAI* target = MissileTest::AddTarget(world, c.at, c.name);
        target->m_canBeSwarmBored = c.canBeSwarmBored;
        target->SetKavanAIType(c.aiType);
        Tracker().Update(0.1f);
        EXPECT_EQ(Tracker().GetTarget(), nullptr) << c.name << " " << c.at.z;
        EXPECT_EQ(Tracker().state, LockOnTracker::kSearching);
        // The actor stays in the level, so its health is taken away to keep it from being chosen
        // in a later case.
        target->SetHealth(0.0f, false, false);  // no candidate from now on
    }
    // The sight line from (0, 1, 0) to (6, 1, -20) crosses z = -15 at x = 4.5, beyond the wall's
    // end at 2. The target is about 17 degrees off the aim line.
    EnemyAI* seen = MissileTest::AddTarget(world, {6, 1, -20});
    Tracker().Update(0.1f);
    EXPECT_EQ(Tracker().GetTarget(), seen) << "past the wall's end";
}

TEST_F(LockOn, TheChoiceIsTheLeastArcCosineOnLayoutsWithNearTies)
{
    // The plain choice: the least arc cosine off the back axis, ahead and in
    // sight, the first in list order among equals.
    const auto plainChoice = [&]() -> Actor* {
        Vec3 angles;
        player->GetRotationEuler(angles);
        // The turn comes from the player's rotation in radians, but the pitch comes from the aim
        // angles, which are in degrees.
        angles.x = player->GetAimAngles().x * 0.017453292f;
        Vec3 back {0.0f, 0.0f, 1.0f};
        back.RotateXYZ(angles);
        Actor* choice = nullptr;
        float best = LockOnTracker::kCone;
        for (GameActor* a = GameActor::FindFirstInLevel(world.level); a; a = a->GetNext()) {
            if (!KindCast<EnemyAI>(a) || a->GetHealth() <= 0.0f)
                continue;
            // The difference runs from the target to the launcher and is measured against the back
            // axis, so a positive product means that the target is ahead.
            const Vec3 delta = launcher->position - a->position;
            const float dot = Dot(delta, back);
            const float lengths = delta.Length() * back.Length();
            // Rounding can push the quotient slightly above 1, where acos gives no number. A
            // comparison with that is false, and a target straight ahead would be lost; the clamp
            // prevents it. A zero length counts as angle 0.
            const float angle = lengths <= 0.0f ? 0.0f : std::acos(std::fmax(-1.0f, std::fmin(1.0f, dot / lengths)));
            ContactRecord contact;
            // The strict comparison keeps the first actor in the list among equals. The ray must
            // meet the actor itself: hitting a wall or another creature first rules it out.
            if (angle < best && dot > 0.0f
                && world.level->CastRay(&contact, player, 3u, launcher->position, a->position - launcher->position, 0.0f)
                && contact.m_other == a) {
                choice = a;
                best = angle;
            }
        }
        return choice;
    };
    std::vector<EnemyAI*> crowd;
    for (int i = 0; i < 7; ++i)
        crowd.push_back(MissileTest::AddTarget(world, {0, 1, -10}));
    // Angles off the aim line a hair apart (radians), distances apart enough
    // that most stay in sight.
    const float hairs[] = {0.0f, 0.0f, 1e-7f, 3e-6f, 2e-5f, 1e-4f, -4e-5f};
    // The fixed seed makes a failing layout number mean the same layout on the next run.
    std::mt19937 random(60);
    int chosen = 0;
    for (int layout = 0; layout < 40; ++layout) {
        // The player's turn goes through five values from -0.8 to 0.8 radians.
        player->SetRotationEuler(Vec3 {0.0f, float(layout % 5) * 0.4f - 0.8f, 0.0f});
        Vec3 angles;
        player->GetRotationEuler(angles);
        // The crowd as a whole lies between 0 and about 0.35 radians, or 20 degrees, off the aim
        // line.
        const float base = float(random() % 1000) * 0.00035f;
        // Shuffling changes which actor gets which angle, so the order in the level's list and the
        // order of the angles do not go together.
        std::shuffle(crowd.begin(), crowd.end(), random);
        for (size_t i = 0; i < crowd.size(); ++i) {
            const float off = base + hairs[i];
            const float turn = float(random() % 628) * 0.01f;
            // The distances are 8, 14, 20 or 26, so some of the crowd can be hidden by the wall or
            // by one another.
            const float distance = 8.0f + float(random() % 4) * 6.0f;
            // Off the aim line (minus the back axis) by the angle, turned
            // about it.
            Vec3 d {std::sin(off) * std::cos(turn), std::sin(off) * std::sin(turn), -std::cos(off)};
            // The direction was built for a player facing straight along negative z; turning it by
            // the player's yaw puts it about the present aim line.
            d.RotateXYZ(Vec3 {0.0f, angles.y, 0.0f});
            crowd[i]->SetPosition(launcher->position + d * distance);
        }
        Actor* expected = plainChoice();
        // A tracker that is still acquiring keeps its target, so without this reset each layout
        // after the first would be judged by an old choice.
        Tracker().Drop();
        Tracker().state = LockOnTracker::kSearching;
        Tracker().Update(0.1f);
        ASSERT_EQ(Tracker().GetTarget(), expected) << "layout " << layout;
        chosen += expected != nullptr;
    }
    // Both sides agree trivially when neither finds a target. At least 30 of the 40 layouts must
    // have a real choice for the comparison to mean something.
    EXPECT_GE(chosen, 30);
}

TEST_F(LockOn, TheSpriteMarksTheLockedTargetAndHidesWithoutOneOrAView)
{
    EnemyAI* target = MissileTest::AddTarget(world, {0, 1, -10});
    CameraView* view = player->GetView();
    ASSERT_NE(view, nullptr);
    // With the rocket as the loaded mode, the launcher's update leaves the lock set by hand in
    // place, though the filter is still 2 from the fixture's Loaded(1).
    launcher->m_loadedMode = 0;  // the tracker stays as it is
    launcher->m_lockTarget = target;
    launcher->Update(0.1f);
    CScreenSprite* sprite = launcher->GetLockSprite();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->visible, 1);
    EXPECT_EQ(sprite->hotPoint, CScreenSprite::kCentre);
    Vec3 screen;
    // The expected place is worked out on a copy, so the player's own view is left as it was.
    CameraView copy = *view;
    copy.ProjectToScreen(0, target->position + Vec3 {0, 1.5f, 0}, &screen);
    int32_t left, top, right, bottom;
    copy.GetViewport(&left, &top, &right, &bottom);
    // The sprite's place is a fraction of the viewport: in one from 100 to 500, a screen x of 300
    // gives 0.5. The marked point is 1.5 above the target's position.
    EXPECT_NEAR(sprite->x, (screen.x - float(left)) / float(right - left), 1e-4f);
    EXPECT_NEAR(sprite->y, (screen.y - float(top)) / float(bottom - top), 1e-4f);

    // An empty viewport would make the width and height in that fraction zero.
    view->SetViewport(0, 0, 0, 0);
    launcher->Update(0.1f);
    EXPECT_EQ(sprite->visible, 0) << "a view without area";
    // The view is put back first, so the next hiding can only come from the missing lock.
    view->SetViewport(left, top, right, bottom);
    launcher->m_lockTarget = nullptr;
    launcher->Update(0.1f);
    EXPECT_EQ(sprite->visible, 0);
    // The sprite's update drops a lock whenever the filter is 0, even one set just before.
    launcher->m_tracker.filter = 0;
    launcher->m_lockTarget = target;
    launcher->Update(0.1f);
    EXPECT_EQ(launcher->m_lockTarget, nullptr) << "the tracker off drops the lock";
}

TEST_F(RocketLauncher, TheSwarmSpiralsToFiveBodyPointsKillsAndIsPutAway)
{
    EnemyAI* target = MissileTest::AddTarget(world, {0, 1, -10});
    ASSERT_TRUE(launcher->SwarmComplete());
    Loaded(1);
    launcher->SetPosition(Vec3 {0, 1, 0});
    launcher->Fire();
    // Five rounds and a complete swarm are not enough; the shot needs a locked target.
    EXPECT_EQ(State(), "swarmdefaultidle") << "no lock: no shot";
    launcher->m_lockTarget = target;
    launcher->Fire();
    EXPECT_EQ(State(), "swarmfire");
    EXPECT_EQ(Rounds(1), 4) << "one round for the five";
    EXPECT_EQ(effects.Count(Launcher::kSwarmTrail), 5);
    // Each rocket has its own point on the target's body, looked up by name in the target's type.
    for (int32_t i = 0; i < Launcher::kSwarmSize; ++i) {
        Rocket3Actor* rocket = launcher->GetSwarmRocket(i);
        EXPECT_TRUE(rocket->IsAlive());
        EXPECT_EQ(rocket->GetTarget(), target);
        EXPECT_EQ(rocket->m_hotPoint, target->GetType()->FindHotPoint(Launcher::kSwarmPoints[i]));
        EXPECT_NE(rocket->m_flags & Missile::kUnscaledTurn, 0);
    }
    // The launcher uses the same five rockets for each shot, so another has to wait until they are
    // back.
    launcher->Fire();
    EXPECT_EQ(Rounds(1), 4) << "the swarm is still out";

    Rocket3Actor* first = launcher->GetSwarmRocket(0);
    int32_t frames = 0;
    // The rockets are updated by hand, five to a frame, for at most 10 s. The aliveness is asked
    // anew before each update because one rocket's arrival can put the others away within the same
    // pass. The loop watches only the first rocket, while the checks below want the five of them
    // gone.
    while (first->IsAlive() && frames++ < 300)
        for (int32_t i = 0; i < Launcher::kSwarmSize; ++i)
            if (launcher->GetSwarmRocket(i)->IsAlive())
                launcher->GetSwarmRocket(i)->Update(1.0f / 30.0f);
    EXPECT_LT(frames, 300);
    EXPECT_TRUE(target->IsDead());
    EXPECT_EQ(launcher->m_lockTarget, nullptr) << "the lock dropped on arrival";
    for (int32_t i = 0; i < Launcher::kSwarmSize; ++i) {
        EXPECT_FALSE(launcher->GetSwarmRocket(i)->IsAlive());
        EXPECT_EQ(launcher->GetSwarmRocket(i)->GetTrail(), nullptr);
        EXPECT_LE(std::fabs(launcher->GetSwarmRocket(i)->m_spiralOffset.y), 0.5f);
    }
}

// Within 5 of the target's position (not of its body point) the spiral's
// radius is 0.2 x that distance. Whatever the pattern and the turn, the
// offset's length is radius x |(sin, sin cos, cos)| of the phase.
TEST_F(RocketLauncher, TheSwarmsSpiralNarrowsWithinFiveOfTheTarget)
{
    EnemyAI* target = MissileTest::AddTarget(world, {0, 1, -10});
    Loaded(1);
    launcher->m_lockTarget = target;
    launcher->Fire();
    Rocket3Actor* rocket = launcher->GetSwarmRocket(0);
    ASSERT_TRUE(rocket->IsAlive());
    ASSERT_EQ(rocket->GetTarget(), target);
    // Small enough that the height limit of 0.5 never cuts the offset.
    rocket->m_spiralRadius = 0.3f;
    const float phase = 0.5f, dt = 0.1f;
    const float s = std::sin(phase), c = std::cos(phase);
    const float wide = 0.3f * std::sqrt(s * s + c * c + s * c * s * c);
    // Each pair is a distance and the share of the full radius: 4.5 x 0.2 = 0.9 and 2.5 x 0.2 =
    // 0.5. At 5 the product is exactly 1, and beyond that it stays 1.
    const std::pair<float, float> cases[] = {{8.0f, 1.0f}, {5.0f, 1.0f}, {4.5f, 0.9f}, {4.0f, 0.8f}, {2.5f, 0.5f}};
    for (const auto& [distance, k] : cases) {
        for (uint8_t pattern = 0; pattern < 4; ++pattern) {
            // UpdateFlight() moves the rocket, so its place and its spiral are set again for each
            // pattern.
            rocket->SetPosition(target->position + Vec3 {0.0f, 0.0f, distance});
            // A start distance of 100 keeps the rocket from counting as arrived, which would end
            // the flight before the offset is measured.
            rocket->m_startDistance = 100.0f;
            rocket->m_spiralPattern = pattern;
            // The flight adds the time step to the phase before using it, so starting one step
            // early lands on 0.5.
            rocket->m_spiralPhase = phase - dt;
            rocket->UpdateFlight(dt);
            ASSERT_TRUE(rocket->IsAlive()) << distance;
            EXPECT_NEAR(rocket->m_spiralOffset.Length(), wide * k, 1e-5f) << distance << " pattern " << int(pattern);
        }
    }
}

TEST_F(RocketLauncher, ASwarmRocketFartherThanAtItsStartHasArrivedAndADeadTargetTakesNothing)
{
    EnemyAI* target = MissileTest::AddTarget(world, {0, 1, -10});
    Loaded(1);
    launcher->m_lockTarget = target;
    launcher->Fire();
    Rocket3Actor* rocket = launcher->GetSwarmRocket(2);
    // The start distance is not known at launch time here; the first update is run so that it is
    // filled before the rocket is moved.
    rocket->Update(0.1f);
    ASSERT_GT(rocket->m_startDistance, 0.0f);
    // The target lies towards negative z, so 5 towards positive z takes the rocket farther away
    // than it began, and that counts as arrival.
    rocket->SetPosition(rocket->position + Vec3 {0, 0, 5});
    rocket->m_flags |= Missile::kOwnFlight;
    // With so little health left, the damage of a single arrival is enough to kill.
    target->SetHealth(0.5f, false, false);
    rocket->Update(0.1f);
    EXPECT_TRUE(target->IsDead());
    EXPECT_FALSE(rocket->IsAlive());

    // Launched again at a target already without health.
    inventory->m_rocketCountdown = -1.0f;
    EnemyAI* spent = MissileTest::AddTarget(world, {0, 1, -10}, "spent");
    Loaded(1);
    launcher->m_lockTarget = spent;
    launcher->Fire();
    // The health goes only after the shot, so the launch itself still has a living target.
    spent->SetHealth(0.0f, false, false);
    Rocket3Actor* again = launcher->GetSwarmRocket(0);
    // Almost any real distance is more than 0.01, so the next update takes the rocket as arrived
    // without flying it there.
    again->m_startDistance = 0.01f;
    again->Update(0.1f);
    // Damage would have pushed the health below zero or started a second death; exactly 0 shows
    // that none was dealt.
    EXPECT_FLOAT_EQ(spent->GetHealth(), 0.0f);
    EXPECT_FALSE(again->IsAlive());
}

// A soldier already without health when the swarm arrives takes no damage
// but is still asked for its swarm death (gore off: "StealthDeath").
TEST_F(RocketLauncher, ASoldierWithoutHealthIsStillAskedForItsSwarmDeath)
{
    Tools::ActorTypeDescription type;
    type.name = "$/types/soldier.atr";
    type.code = "HumanAI";
    type.hotPoints = {Tools::TypeHotPoint {"Neck", 0, {0.0f, 1.8f, 0.0f}}};
    // The soldier needs an animation for the death as well as for standing, since the test
    // recognises the request by the state it ends in.
    for (const char* state : {"Idle", "StealthDeath"}) {
        Tools::TypeMode mode;
        mode.name = state;
        mode.animations.push_back(
            Tools::TypeAnimation {std::string("$/Data/Animations/") + state + ".anm", "", 1.0f, 1, 1.0f});
        type.modes.push_back(mode);
    }
    world.dir.Write("types/soldier.atr", Tools::ActorTypeText({type}));
    Actor* made = world.level->SpawnActor(nullptr, "soldier", type.name.c_str(), {0, 1, -10}, nullptr);
    auto* soldier = KindCast<HumanAI>(made);
    ASSERT_NE(soldier, nullptr);
    soldier->SetMaxHealth(100.0f);
    soldier->SetHealth(100.0f, false, false);
    soldier->SetVisualAndBounds(nullptr);
    // Checked beforehand, so that a type without the death animation is not mistaken for a soldier
    // that was not asked.
    ASSERT_NE(soldier->FindModeAnimation(Rocket3Actor::kStealthDeath), nullptr);
    Loaded(1);
    launcher->m_lockTarget = soldier;
    launcher->Fire();
    soldier->SetHealth(0.0f, false, false);
    Rocket3Actor* rocket = launcher->GetSwarmRocket(0);
    ASSERT_NE(rocket, nullptr);
    // Being alive as an actor is separate from having health: at 0 the soldier is still in the
    // level and can still change its state.
    ASSERT_TRUE(soldier->IsAlive());
    rocket->m_startDistance = 0.01f; // farther than at its start: arrived
    rocket->Update(0.1f);
    EXPECT_FLOAT_EQ(soldier->GetHealth(), 0.0f);
    EXPECT_STREQ(soldier->GetModeName(), "StealthDeath");
    EXPECT_FALSE(rocket->IsAlive()) << "the swarm is put away";
}

TEST_F(RocketLauncher, NoSwarmShotDuringTheNukeCooldown)
{
    EnemyAI* target = MissileTest::AddTarget(world, {0, 1, -10});
    Loaded(1);
    launcher->m_lockTarget = target;
    // The lock and the five rounds are in order, so the running countdown is the only thing that
    // can refuse this shot.
    inventory->m_rocketCountdown = 5.0f;
    launcher->Fire();
    EXPECT_EQ(State(), "swarmdefaultidle");
    EXPECT_EQ(Rounds(1), 5);
}

// Set up where the swarm rockets' type file is missing.
class RocketLauncherWithoutSwarm : public RocketLauncher {
protected:
    void SetUp() override
    {
        // The flag must be cleared before the base SetUp(), which reads it while preparing the
        // level.
        writeSwarmType = false;
        RocketLauncher::SetUp();
    }
    // As a member it exists before SetUp() runs, so it catches the message logged while the
    // launcher is made.
    RuntimeTest::LogCapture log;
};

TEST_F(RocketLauncherWithoutSwarm, AMissingSwarmRocketIsLoggedAtSetUpAndTheSwarmNeverFires)
{
    EXPECT_FALSE(launcher->SwarmComplete());
    // One message stands for the whole swarm, not one for each of its five rockets.
    EXPECT_EQ(log.Count("swarm rockets missing"), 1);
    EnemyAI* target = MissileTest::AddTarget(world, {0, 1, -10});
    Loaded(1);
    // The lock is given by hand so that the absent rockets are the only reason left for the
    // refusal.
    launcher->m_lockTarget = target;
    launcher->Fire();
    EXPECT_EQ(State(), "swarmdefaultidle");
    EXPECT_EQ(Rounds(1), 5);
}

TEST_F(RocketLauncher, ARocketWhoseMuzzleIsInAWallExplodesAtOnce)
{
    // Above the floor and well short of the wall, the way from the launcher to this particle is
    // free, so the rocket is left to fly.
    Particle* open = effects.Make({0, 1, -1});
    launcher->SetPosition(Vec3 {0, 1, -0.5f});
    launcher->OnParticleSpawned(open, "Rocket");
    EXPECT_TRUE(open->IsAlive());

    Particle* walled = effects.Make({0, -1, 0});
    // The name is in small letters here and in capitals in the next test: the case makes no
    // difference.
    launcher->SetPosition(Vec3 {0, -1, -0.5f});  // under the floor
    launcher->OnParticleSpawned(walled, "rocket");
    EXPECT_FALSE(walled->IsAlive());
    // The explosion is moved up to the player's eye, since the muzzle itself is inside the floor.
    EXPECT_NEAR(walled->m_position.y, player->GetEyeHeight(), 1e-5f) << "placed at the eye";
    // In the same place under the floor, the name alone saves this particle.
    Particle* other = effects.Make({0, -1, 0});
    launcher->OnParticleSpawned(other, "Smoke");
    EXPECT_TRUE(other->IsAlive()) << "only the shot";
}

TEST_F(RocketLauncher, AdjustAimIsTheLaunchersOwnShotCorrection)
{
    launcher->SetPosition(Vec3 {0, -1, -0.5f}); // the muzzle under the floor
    Particle* walled = effects.Make({0, -1, 0});
    // Calling AdjustAim() directly must give the same result as the spawn above, including the
    // wall test.
    launcher->AdjustAim(walled, "ROCKET");
    EXPECT_FALSE(walled->IsAlive()) << "the launcher's wall test, not the auto-aim alone";
    Particle* other = effects.Make({0, -1, 0});
    launcher->AdjustAim(other, "Smoke");
    EXPECT_TRUE(other->IsAlive());
}

TEST_F(RocketLauncher, GoingTakesTheSpriteOffTheHudAndTheSwarmWithIt)
{
    EnemyAI* target = MissileTest::AddTarget(world, {0, 1, -10});
    launcher->m_lockTarget = target;
    // The sprite is created by this update, so there is something to take away when the launcher
    // goes.
    launcher->Update(0.1f);
    ASSERT_NE(launcher->GetLockSprite(), nullptr);
    Rocket3Actor* rocket = launcher->GetSwarmRocket(0);
    ASSERT_NE(rocket, nullptr);
    launcher->Destroy();
    EXPECT_EQ(launcher->GetLockSprite(), nullptr);
    // The rocket is only marked for deletion at this point, which is why it can still be read
    // through the old pointer.
    EXPECT_TRUE(rocket->deletePending);
    EXPECT_EQ(launcher->m_lockTarget, nullptr);
}

// In a match a rocket flashes at the shoot point of the launcher that the
// others see in the player's hand.
TEST(RocketLauncherInAMatch, ARocketFlashesAtTheThirdPersonShootPoint)
{
    DMPlayerTest::Arena arena;
    // The first path is the name by which the model is asked for, the second the place where its
    // file is written.
    arena.WriteHeldModel("y:\\Data\\Actors\\EnemyWeapons\\EnemyLauncher\\EnemyLauncher.atr",
                         "Data/Actors/EnemyWeapons/EnemyLauncher/EnemyLauncher.atr");
    DMPlayer* ash = arena.Spawn("Ash", Vec3 {0.0f, 0.0f, 0.0f});
    ASSERT_NE(ash, nullptr);
    arena.Run();
    Launcher* launcher = AsRocketLauncher(arena.Hold(ash, kWeaponRocketLauncher, "RocketLauncher"));
    ASSERT_NE(launcher, nullptr);
    // The change of weapon puts the third-person model into the player's hand; GetWeaponModel() is
    // asked only after it.
    ash->OnWeaponChanged(kWeaponWarClub, kWeaponRocketLauncher);
    Actor* held = ash->GetWeaponModel();
    ASSERT_NE(held, nullptr);
    // The idle is entered directly, so the shot need not wait for the enter and loading
    // animations.
    launcher->EnterState(Launcher::kRocketIdle);
    // The effects are counted before the shot, so that only a flash from this shot satisfies the
    // check.
    const int32_t before = arena.effects.effects.Count(Launcher::kMultiplayerFlash);
    launcher->Fire();
    EXPECT_STREQ(launcher->GetModeName(), "rocketfire");
    ASSERT_EQ(arena.effects.effects.Count(Launcher::kMultiplayerFlash), before + 1);
    EXPECT_TRUE(ash->FiredThisFrame());
    // The flash is measured against the model in the hand, not against the launcher actor that
    // fired.
    arena.ExpectLastEffectAhead(held);
}

} // namespace
