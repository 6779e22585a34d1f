// The beasts in the running game: the Wilds, requested from the Meadow,
// walked by the sample's pad script. One run, recorded frame by frame,
// serves the tests (whichever runs first plays it): the plesiosaur swims
// its loop in the pool and snaps at the player on the bank, the T-rex and
// the steracosaur hunt the player, the steracosaur charges its tower while
// the player stands on it, the flyer flies its loop until the player comes
// within its sight and then fires at it, and the mount carries its rider
// until the director's blow kills it and throws the rider off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "App/Input/PadScript.h"
#include "Engine/Core/Runtime/EngineRuntime.h"
#include "Game/AI/Bosses/PlesiosaurAI.h"
#include "Game/AI/Bosses/Steracosaur.h"
#include "Game/AI/Bosses/TRexAI.h"
#include "Game/AI/Flyers/FlyingEnemyAI.h"
#include "Game/AI/Human/HumanAI.h"
#include "Game/AI/Riders/MountAI.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Actors/Player/PlayerGame.h"
#include "GameFixture.h"
#include "SampleLevelRun.h"
#include "Shared/Particle/Definitions/ParticleDefinition.h"
#include "Shared/Particle/Runtime/Particle.h"
#include "Shared/Particle/Runtime/ParticleManager.h"
#include "Shared/Particle/World/WorldParticles.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/Components/HealthInfo.h"
#include "Shared/World/Core/Game/Level.h"
#include "tools/SampleWilds.h"

namespace {

using Tools::SampleWilds;

// Everything is copied out of the creature, names as strings of their own, so a frame can be read
// after the creature is gone. The defaults double as the record of a dead or missing one: not
// present, health 0, empty names. A test for health above 0 is therefore also a test that the
// creature was there.
struct BeastFrame {
    Vec3 position;
    std::string mode;
    std::string behaviour;
    float health = 0.0f;
    bool targetsPlayer = false;
    bool present = false;
};

// One frame of the run, taken after the game has stepped. Its index in the run is the pad script's
// frame number, which lets the tests look up moments such as kStepFrom or kFireFrom directly.
struct WildsFrame {
    Vec3 player;
    float playerYaw = 0.0f;
    float playerHealth = 0.0f;
    BeastFrame rex, steracosaur, mount, rider;
    Vec3 swimmer;
    // Stays 0 when the plesiosaur is gone or has no mode state.
    int32_t swimState = 0;
    Vec3 flyer;
    int32_t flyerState = 0;
    bool flyerOnPath = false;
    bool flyerTargetsPlayer = false;
    bool flyerPresent = false;
    // The flyer's tracers in the air, drawn, and the nearest of them.
    int32_t flyerShots = 0;
    // Means something only while flyerShots is above 0.
    Vec3 flyerShot;
    bool riderMounted = false;
    // The mount's "Saddle" hot point. It keeps its default once the mount is gone, or if its type
    // has no such point.
    Vec3 saddle;
    bool playerOnTower = false;
};

// Holds plain copies and no actors, since it outlives the game that was played to fill it.
struct WildsRun {
    bool played = false;
    // Empty when the run went through to the script's end. Otherwise it says what stopped it, and
    // the frames may be missing or cut short, so a test checks this before it reads them.
    std::string failure;
    // The steracosaur found its tower's region and marker and the four
    // stuck markers.
    bool towerFound = false;
    std::vector<WildsFrame> frames;
};

using WildsGame = SampleLevelRun::Game;
using SampleLevelRun::Horizontal;

// Through a weak reference: a dead creature's corpse may go from the level.
BeastFrame Beast(const ActorRef& ref, Actor* player)
{
    BeastFrame frame;
    // The cast is unchecked: the reference must hold an EnemyAI or nothing.
    auto* beast = static_cast<EnemyAI*>(ref.Get());
    if (!beast || !beast->alive)
        return frame;
    frame.present = true;
    frame.position = beast->position;
    // A null name becomes an empty string, because a std::string must not be built from a null
    // pointer.
    frame.mode = beast->GetModeName() ? beast->GetModeName() : "";
    const char* behaviour = beast->GetCurrentBehaviourName();
    frame.behaviour = behaviour ? behaviour : "";
    frame.health = beast->health ? beast->health->health : 0.0f;
    // Compares addresses only. A null player would match a creature without a target, which is why
    // Play gives up early when there is no player.
    frame.targetsPlayer = beast->GetTarget() == player;
    return frame;
}

// Plays the whole script and records it. Setup trouble is written to run.failure rather than
// asserted, because the run is shared: a later test that did not play it must still learn why
// there is nothing to read.
void Play(const WildsGame& game, WildsRun& run)
{
    PadScript script;
    run.failure = SampleLevelRun::StartInMeadow(game, script, SampleWilds::kPadScript);
    if (!run.failure.empty())
        return;
    // The Meadow's history script blinds the creatures by the cheats file.
    PlayerGame::SetHistoryValue(PlayerGame::FindHistory("Cheats.hst"), 0, 3);
    run.failure = SampleLevelRun::EnterLevel(game, script, SampleWilds::kLevel, "Wilds");
    if (!run.failure.empty())
        return;
    Level* wilds = g_game->GetTopLevel();
    Player* player = Player::FindFirstInLevel(wilds);
    auto enemy = [&](const char* name) { return AsEnemyAI(wilds->FindActorByName(name)); };
    EnemyAI* rex = enemy("trex");
    EnemyAI* steracosaur = enemy("steracosaur");
    EnemyAI* flyerAI = enemy("flyer");
    EnemyAI* mountAI = enemy("mount");
    Actor* swimmerActor = wilds->FindActorByName("plesiosaur");
    // Checks everything at once, before the casts below and before the mount is asked for its
    // rider.
    if (!player || !rex || !steracosaur || !flyerAI || !mountAI || !swimmerActor) {
        run.failure = "the Wilds' actors are missing";
        return;
    }
    // The kinds are taken on trust from the actors' names. If the sample data gives one of these
    // names to another kind of creature, these casts must change with it.
    auto* flyer = static_cast<FlyingEnemyAI*>(flyerAI);
    auto* mount = static_cast<MountAI*>(mountAI);
    auto* swimmer = static_cast<PlesiosaurAI*>(swimmerActor);
    HumanAI* rider = AsHumanAI(mount->GetRider());
    if (!rider) {
        run.failure = "the mount has no rider";
        return;
    }
    // Creatures can leave the level while the loop runs. Inside the loop the raw pointers above
    // may be followed only after the matching reference still gives an actor.
    ActorRef flyerRef, swimmerRef, rexRef, steracosaurRef, mountRef, riderRef;
    flyerRef.Set(flyer);
    swimmerRef.Set(swimmer);
    rexRef.Set(rex);
    steracosaurRef.Set(steracosaur);
    mountRef.Set(mount);
    riderRef.Set(rider);
    // A negative index means no saddle, and the loop then skips the matrix.
    const int32_t saddle = mount->type ? mount->type->FindHotPoint("Saddle") : -1;
    auto* boss = static_cast<Steracosaur*>(steracosaur);
    Actor* region = boss->m_towerRegion.Get();
    // Read before the first recorded frame. The region must also be the very actor the level calls
    // TowerRegion, not just some region.
    run.towerFound = region && region == wilds->FindActorByName("TowerRegion") && boss->m_towerMarker.Get()
        && std::all_of(std::begin(boss->m_stuckMarkers), std::end(boss->m_stuckMarkers),
            [](const ActorRef& marker) { return marker.Get() != nullptr; });
    // The end is included, so a full run holds kScriptEnd + 1 frames.
    for (int32_t f = 0; f <= SampleWilds::kScriptEnd; ++f) {
        game.frame();
        // A fatal assertion inside the frame call returns only from the function it stands in, so
        // the loop has to look for it and stop by itself.
        if (::testing::Test::HasFatalFailure()) {
            run.failure = "a frame failed";
            return;
        }
        WildsFrame frame;
        frame.player = player->position;
        frame.playerYaw = player->GetEulerAngles().y;
        frame.playerHealth = player->health ? player->health->health : 0.0f;
        frame.playerOnTower = region && region->IsPointInsideDeep(player->position);
        frame.rex = Beast(rexRef, player);
        frame.steracosaur = Beast(steracosaurRef, player);
        frame.mount = Beast(mountRef, player);
        frame.rider = Beast(riderRef, player);
        // Both references are tested first, since the comparison calls into the rider and is about
        // this mount.
        frame.riderMounted = riderRef.Get() && mountRef.Get() && rider->GetMount() == mount;
        if (saddle >= 0 && mountRef.Get()) {
            Matrix at;
            mount->GetHotPointMatrix(saddle, at);
            // The matrix keeps its translation in the fourth row.
            frame.saddle = Vec3{at.m[3][0], at.m[3][1], at.m[3][2]};
        }
        if (swimmerRef.Get()) {
            frame.swimmer = swimmer->position;
            frame.swimState = swimmer->modeState ? swimmer->modeState->modeId : 0;
        }
        if (flyerRef.Get()) {
            frame.flyerPresent = true;
            frame.flyer = flyer->position;
            frame.flyerState = flyer->GetStateId();
            frame.flyerOnPath = flyer->extras && flyer->extras->pathFollower;
            frame.flyerTargetsPlayer = flyer->GetFlightTarget() == player;
        }
        // Walks the root particles through their sibling links, keeping those that are alive,
        // belong to the flyer and are drawn.
        ParticleManager* particles = wilds->particles ? wilds->particles->GetManager() : nullptr;
        for (Particle* p = particles ? particles->GetFirstRoot() : nullptr; p; p = p->m_nextSibling) {
            if (!p->IsAlive() || p->GetRootOwner() != flyer || !p->GetDefinition()
                || p->GetDefinition()->HasFlag(PDF_NOT_DRAWN))
                continue;
            // The count is raised after it is tested, so the first shot is taken whatever its
            // distance and later ones replace it only when nearer the player. Shots at 9, 4 and 6
            // units leave a count of 3 and the one at 4.
            if (!frame.flyerShots++
                || (p->GetPosition() - frame.player).Length() < (frame.flyerShot - frame.player).Length())
                frame.flyerShot = p->GetPosition();
        }
        run.frames.push_back(frame);
    }
    // The script is a local of this function, so it is uninstalled before it goes out of scope.
    InstallPadScript(nullptr);
}

const WildsRun& Wilds(const WildsGame& game)
{
    // Lives as long as the process. The first test to ask plays the run with its own fixture; the
    // others get the recording and their callbacks are not called. Any of the tests can thus run
    // alone or in any order.
    static WildsRun run;
    if (!run.played) {
        // Set before playing, so a run that failed is not played again for each test.
        run.played = true;
        Play(game, run);
    }
    return run;
}

// The frames while `holds`, as [first, last] pairs of indices.
template <class Holds> std::vector<std::pair<size_t, size_t>> Spans(const WildsRun& run, Holds holds)
{
    std::vector<std::pair<size_t, size_t>> spans;
    for (size_t f = 0; f < run.frames.size(); ++f) {
        if (!holds(run.frames[f]))
            continue;
        // A frame that follows straight on the last span lengthens it, any other opens a new one:
        // frames 3, 4, 5 and 9 give [3, 5] and [9, 9].
        if (!spans.empty() && spans.back().second + 1 == f)
            spans.back().second = f;
        else
            spans.push_back({f, f});
    }
    return spans;
}

TEST_F(SampleWorld, ThePlesiosaurSwimsInItsPoolAndSnapsAtThePlayerOnTheBank)
{
    // Start and Frame belong to the fixture, so they are handed over as callbacks that capture it.
    // They are used only during this call.
    const WildsRun& run = Wilds({dir.Path(), [this] { Start(); }, [this] { Frame(); }});
    ASSERT_TRUE(run.failure.empty()) << run.failure;
    float lowest = SampleWilds::kWaterTop;
    int32_t attacks = 0;
    for (size_t f = 0; f < run.frames.size(); ++f) {
        const WildsFrame& frame = run.frames[f];
        // Fatal, because without a state the position may be a mere default and the bounds below
        // would say nothing.
        ASSERT_NE(frame.swimState, 0) << "frame " << f;
        EXPECT_GT(frame.swimmer.x, SampleWilds::kPoolWest) << "frame " << f;
        EXPECT_LT(frame.swimmer.x, SampleWilds::kPoolEast) << "frame " << f;
        EXPECT_GT(frame.swimmer.z, SampleWilds::kPoolSouth) << "frame " << f;
        EXPECT_LT(frame.swimmer.z, SampleWilds::kPoolNorth) << "frame " << f;
        // It sinks until past its depth and rises until past the surface: at
        // most one frame's step (1 a second) beyond either.
        EXPECT_LE(frame.swimmer.y, SampleWilds::kWaterTop + 0.02f) << "frame " << f;
        EXPECT_GE(frame.swimmer.y, SampleWilds::kWaterTop - SampleWilds::kDiveDepth - 0.02f) << "frame " << f;
        lowest = std::min(lowest, frame.swimmer.y);
        // Relies on the attack states standing together in the enumeration, from kFastSwimAttack
        // to kAttackSweepRight. A state added between them counts as an attack.
        const bool attacking = frame.swimState >= PlesiosaurAI::kFastSwimAttack
            && frame.swimState <= PlesiosaurAI::kAttackSweepRight;
        // Counts entries into an attack state, not frames: one held for 40 frames counts once,
        // while going straight from one attack to another counts twice.
        if (attacking && (f == 0 || run.frames[f - 1].swimState != frame.swimState))
            ++attacks;
    }
    EXPECT_LT(lowest, SampleWilds::kWaterTop - SampleWilds::kDiveDepth + 0.05f) << "it dives to its depth";
    EXPECT_GE(attacks, 1);
    // Its head hits the player standing on the bank, a whole bite at a time.
    const float start = run.frames[SampleWilds::kStepFrom].playerHealth;
    const float lost = start - run.frames[SampleWilds::kTurnFrom].playerHealth;
    // Needed beside the remainder check below, which a loss of 0 would pass too. If a hit took 5,
    // a loss of 10 would leave 0 and pass, and a loss of 12 would leave 2 and fail.
    EXPECT_GE(lost, SampleWilds::kHeadHit);
    EXPECT_FLOAT_EQ(std::fmod(lost, SampleWilds::kHeadHit), 0.0f) << lost;
}

TEST_F(SampleWorld, TheBossesHuntThePlayerAndTheRexIsStunnedByItsShots)
{
    const WildsRun& run = Wilds({dir.Path(), [this] { Start(); }, [this] { Frame(); }});
    ASSERT_TRUE(run.failure.empty()) << run.failure;
    // A pointer to member picks the boss's record out of a frame, so both bosses go through the
    // same checks.
    for (BeastFrame WildsFrame::*boss : {&WildsFrame::rex, &WildsFrame::steracosaur}) {
        const auto hunts = Spans(run, [boss](const WildsFrame& f) { return (f.*boss).targetsPlayer; });
        ASSERT_FALSE(hunts.empty());
        const WildsFrame& seen = run.frames[hunts[0].first];
        const float far = (Horizontal((seen.*boss).position) - Horizontal(seen.player)).Length();
        EXPECT_LT(far, SampleWilds::kBossSight) << "it takes the player it sees";
        float nearest = far;
        // Only the first hunt is followed, up to the frame the boss drops its target. Seen at 20
        // units, it has to come nearer than 15.
        for (size_t f = hunts[0].first; f <= hunts[0].second; ++f)
            nearest = std::min(nearest,
                (Horizontal((run.frames[f].*boss).position) - Horizontal(run.frames[f].player)).Length());
        EXPECT_LT(nearest, far - 5.0f) << "and runs at it";
    }
    // The pistol's rounds stun the rex once below three quarters and kill it.
    const auto stunned = Spans(run, [](const WildsFrame& f) { return f.rex.mode == "Stunned"; });
    ASSERT_FALSE(stunned.empty());
    EXPECT_LT(run.frames[stunned[0].first].rex.health, 0.75f * SampleWilds::kBossHealth);
    EXPECT_GT(run.frames[stunned[0].first - 1].rex.health, 0.0f);
    EXPECT_GE(stunned[0].first, size_t(SampleWilds::kFireFrom));
    EXPECT_FALSE(run.frames.back().rex.present) << "it died and left";
    // The steracosaur's head throws the player: 7 off its health, and away.
    size_t thrown = 0;
    // Looks for a single frame that takes exactly the blow's damage while the steracosaur lives;
    // another hit in the same frame would hide it. The search starts at frame 1 because it
    // compares with the frame before, which leaves 0 free to mean not found.
    for (size_t f = 1; f < run.frames.size() && !thrown; ++f)
        if (run.frames[f - 1].playerHealth - run.frames[f].playerHealth == Steracosaur::kPlayerBlowDamage
            && run.frames[f].steracosaur.health > 0.0f)
            thrown = f;
    ASSERT_GT(thrown, 0u);
    // The boss's place is held at the frame of the blow, so the distance gained below is the
    // player's flight and not the boss walking off.
    const Vec3 boss = Horizontal(run.frames[thrown].steracosaur.position);
    const float before = (Horizontal(run.frames[thrown].player) - boss).Length();
    ASSERT_LT(thrown + 30, run.frames.size());
    EXPECT_GT((Horizontal(run.frames[thrown + 30].player) - boss).Length(), before + 5.0f);
    EXPECT_GT(run.frames[thrown + 15].player.y, SampleWilds::kFloor + 1.0f) << "up into the air";
}

TEST_F(SampleWorld, TheSteracosaurChargesItsTowerWhileThePlayerStandsOnItAndRamsThePlayerOff)
{
    const WildsRun& run = Wilds({dir.Path(), [this] { Start(); }, [this] { Frame(); }});
    ASSERT_TRUE(run.failure.empty()) << run.failure;
    ASSERT_TRUE(run.towerFound);
    // Allows the charge to outlast the player's stay by up to five frames. The second bound keeps
    // the unsigned index from going below zero: at frame 2 it looks at frames 2, 1 and 0 only.
    auto onTowerLately = [&run](size_t f) {
        for (size_t back = 0; back <= 5 && back <= f; ++back)
            if (run.frames[f - back].playerOnTower)
                return true;
        return false;
    };
    const auto charges = Spans(
        run, [](const WildsFrame& f) { return f.steracosaur.behaviour == Steracosaur::kAttackTowerName; });
    ASSERT_FALSE(charges.empty());
    for (const auto& [first, last] : charges)
        for (size_t f = first; f <= last; ++f)
            EXPECT_TRUE(onTowerLately(f)) << "frame " << f << ": it charges only while the player is up there";
    // Off the tower the player is hunted; on it, the tower is charged.
    EXPECT_GE(charges[0].first, size_t(SampleWilds::kClimbFrom));
    const Vec3 marker{SampleWilds::kTowerX, SampleWilds::kFloor, SampleWilds::kTowerZ};
    const auto toMarker = [&marker](const WildsFrame& f) {
        return (Horizontal(f.steracosaur.position) - Horizontal(marker)).Length();
    };
    // A span's end is its last charging frame, so the ram shows one later: a charge over [400,
    // 460] gives 461. The frame before it is the moment of impact used below.
    const size_t charged = charges[0].first, rammed = charges[0].second + 1;
    ASSERT_LT(rammed + 30, run.frames.size());
    EXPECT_LT(toMarker(run.frames[rammed]), toMarker(run.frames[charged]) - 1.0f) << "it runs at the marker";
    // Its head meets the tower: it is stunned, and the player is knocked off
    // (up, away from the marker) unhurt.
    EXPECT_EQ(run.frames[rammed].steracosaur.behaviour, "StunnedHitTower");
    EXPECT_EQ(run.frames[rammed].steracosaur.mode, "StunFallDown");
    const WildsFrame& hit = run.frames[rammed - 1];
    const WildsFrame& after = run.frames[rammed + 10];
    EXPECT_GT(after.player.y, hit.player.y + 0.2f);
    EXPECT_GT((Horizontal(after.player) - Horizontal(marker)).Length(),
        (Horizontal(hit.player) - Horizontal(marker)).Length() + 1.0f);
    // Compared with the start of the charge, so neither the charge nor the knock may have cost
    // health.
    EXPECT_FLOAT_EQ(run.frames[rammed + 30].playerHealth, run.frames[charged].playerHealth);
    const auto gettingUp = Spans(run, [](const WildsFrame& f) { return f.steracosaur.mode == "StunGetUp"; });
    ASSERT_FALSE(gettingUp.empty());
    // The getting up has to come after the fall, in a later frame than the ram.
    EXPECT_GT(gettingUp[0].first, rammed);
}

TEST_F(SampleWorld, TheFlyerFliesItsLoopAndMarksThePlayerInItsSight)
{
    const WildsRun& run = Wilds({dir.Path(), [this] { Start(); }, [this] { Frame(); }});
    ASSERT_TRUE(run.failure.empty()) << run.failure;
    // Start beyond any place in the level, so the first frame sets all four.
    float west = 1e9f, east = -1e9f, south = 1e9f, north = -1e9f;
    // The first frame in which the flyer has the player as its target, with 0 for not yet. The
    // last check therefore also requires that it did not start out with one.
    size_t marked = 0;
    for (size_t f = 0; f < run.frames.size(); ++f) {
        const WildsFrame& frame = run.frames[f];
        ASSERT_TRUE(frame.flyerPresent) << "frame " << f;
        EXPECT_TRUE(frame.flyerOnPath) << "frame " << f;
        EXPECT_NEAR(frame.flyer.y, SampleWilds::kFlightY, 0.01f) << "frame " << f;
        west = std::min(west, frame.flyer.x), east = std::max(east, frame.flyer.x);
        south = std::min(south, frame.flyer.z), north = std::max(north, frame.flyer.z);
        const float distance = (frame.flyer - frame.player).Length();
        if (frame.flyerTargetsPlayer && !marked) {
            marked = f;
            EXPECT_LT(distance, SampleWilds::kFlightSight) << "frame " << f;
        }
        if (!marked) {
            // Until then the player must have been out of sight, give or take half a unit: with a
            // sight of 30, passing unmarked at 29.6 is accepted and at 29.4 is not.
            EXPECT_GT(distance, SampleWilds::kFlightSight - 0.5f) << "frame " << f;
        }
    }
    // Round its loop, the spline's corners a little beyond the nodes.
    EXPECT_NEAR(west, SampleWilds::kFlightWest, 2.5f);
    EXPECT_NEAR(east, SampleWilds::kFlightEast, 2.5f);
    EXPECT_NEAR(south, SampleWilds::kFlightSouth, 2.5f);
    EXPECT_NEAR(north, SampleWilds::kFlightNorth, 2.5f);
    EXPECT_GT(marked, 0u);
}

TEST_F(SampleWorld, TheFlyerShootsTracersThatFlyToThePlayerFromItsLoop)
{
    const WildsRun& run = Wilds({dir.Path(), [this] { Start(); }, [this] { Frame(); }});
    ASSERT_TRUE(run.failure.empty()) << run.failure;
    size_t firstShot = 0, hits = 0;
    // Starts at 1, since a hit is read from the drop in health since the frame before.
    for (size_t f = 1; f < run.frames.size(); ++f) {
        const WildsFrame& frame = run.frames[f];
        if (!frame.flyerShots)
            continue;
        if (!firstShot)
            firstShot = f;
        EXPECT_TRUE(frame.flyerTargetsPlayer) << "frame " << f << ": it fires at its target only";
        // A tracer that meets the player hurts it by its damage and stops there.
        if (run.frames[f - 1].playerHealth - frame.playerHealth == SampleWilds::kFlyerShotDamage
            && (frame.flyerShot - frame.player).Length() < 2.0f)
            ++hits;
    }
    ASSERT_GT(firstShot, 0u) << "its shots are seen";
    // The first leaves the flyer, and its tracer goes down toward the player.
    const WildsFrame& fired = run.frames[firstShot];
    // Measured from the flyer in the frame its shots are first seen, when the tracer must still be
    // close to it.
    EXPECT_LT((fired.flyerShot - fired.flyer).Length(), 2.0f);
    ASSERT_LT(firstShot + 10, run.frames.size());
    const WildsFrame& later = run.frames[firstShot + 10];
    EXPECT_LT((later.flyerShot - later.player).Length(), (fired.flyerShot - fired.player).Length() - 3.0f);
    EXPECT_GE(hits, 1u);
}

TEST_F(SampleWorld, TheMountCarriesItsRiderUntilTheBlowThrowsItOff)
{
    const WildsRun& run = Wilds({dir.Path(), [this] { Start(); }, [this] { Frame(); }});
    ASSERT_TRUE(run.failure.empty()) << run.failure;
    const auto alive = Spans(run, [](const WildsFrame& f) { return f.mount.health > 0.0f; });
    // One span from frame 0 means the mount dies once and does not read as alive again. A corpse
    // that leaves the level keeps this true, as a missing creature is recorded with health 0.
    ASSERT_EQ(alive.size(), 1u);
    ASSERT_EQ(alive[0].first, 0u);
    const size_t death = alive[0].second + 1;
    // Leaves the rider at least 60 frames after the death to fall and land before the last check.
    ASSERT_LT(death + 60, run.frames.size());
    // The blow, not the player's rounds, kills it: it was hunting the player.
    EXPECT_GT(run.frames[death - 1].mount.health, 0.0f);
    EXPECT_FALSE(Spans(run, [](const WildsFrame& f) { return f.mount.targetsPlayer; }).empty());
    EXPECT_GT((Horizontal(run.frames[death - 1].mount.position) - Horizontal(run.frames[0].mount.position))
                  .Length(),
        5.0f)
        << "it carried its rider a way";
    for (size_t f = 0; f < death; ++f) {
        const WildsFrame& frame = run.frames[f];
        ASSERT_TRUE(frame.riderMounted) << "frame " << f;
        EXPECT_EQ(frame.rider.behaviour, "Mounted") << "frame " << f;
        // Height counts here too, so a rider carried along at the wrong level would fail.
        EXPECT_LT((frame.rider.position - frame.saddle).Length(), 0.3f) << "frame " << f;
    }
    for (size_t f = death; f < run.frames.size(); ++f) {
        const WildsFrame& frame = run.frames[f];
        ASSERT_FALSE(frame.riderMounted) << "frame " << f;
        // Expected from the very frame of the death, so the rider has to leave its mounted
        // behaviour in the same frame the mount stops living.
        EXPECT_EQ(frame.rider.behaviour, "Patrol") << "frame " << f;
        EXPECT_GT(frame.rider.health, 0.0f) << "frame " << f;
    }
    EXPECT_NEAR(run.frames.back().rider.position.y, SampleWilds::kFloor, 0.1f) << "it lands on the floor";
}

} // namespace
