// The wildlife in the running game: the Grove, requested from the Meadow,
// walked by the sample's pad script. One run, recorded frame by frame,
// serves the four tests (whichever of them runs first plays it): the herd
// keeps to its homes and flees from the player, the bush slows the player
// and shakes, the tree sways and falls as the player passes, and the pile
// topples when the region hits its second crate.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "App/Input/PadScript.h"
#include "Engine/Core/Runtime/EngineRuntime.h"
#include "Game/AI/Animals/GroupAnimalAI.h"
#include "Game/AI/Level/SwayingTreeAI.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Actors/Player/PlayerGame.h"
#include "Game/Weapons/Stacks/StackManager.h"
#include "Game/Weapons/Stacks/Stackable.h"
#include "GameFixture.h"
#include "SampleLevelRun.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/Game/Level.h"
#include "tools/SampleGrove.h"

namespace {

using Tools::SampleGrove;

// Plays one scripted session of the game and turns it into a list of plain per-frame snapshots,
// which four tests then examine without running the game again. Grove holds the run in a static,
// and Play fills it by starting in the Meadow, entering the Grove, looking up the actors by name
// and copying their state after every frame. Each test first asserts that the failure text is
// empty, then searches the frames for state changes and checks values at or around them. Frame
// indices therefore mean the same moment in all four tests.
struct GrazerFrame {
    std::string behaviour;
    Vec3 position;
    Vec3 home;
    float toPlayer = 0.0f;
    int32_t engaged = 0;
};

struct CrateFrame {
    int32_t state = 0;
    Vec3 position;
    Vec3 velocity;
    Vec3 angles;
};

// The state after one game frame, copied by value so that it outlives the actors. The one
// exception is bushToucher, an address to compare and not to follow: a later test reads the run
// after the game that recorded it may be gone.
struct GroveFrame {
    Vec3 player;
    Vec3 playerVelocity;
    GrazerFrame grazers[SampleGrove::kGrazers];
    int32_t bushState = 0;
    int32_t bushPrevious = 0;
    Actor* bushToucher = nullptr;
    int32_t treeState = 0;
    float treeSway = 0.0f;
    // The tree's own y axis in world space: near (0, 1, 0) when upright, near (1, 0, 0) when it
    // lies along +x.
    Vec3 treeUp;
    bool treeCollides = false;
    CrateFrame crates[SampleGrove::kCrates];
};

struct GroveRun {
    bool played = false;
    // Empty means success. It carries a failed recording to the other tests, since gtest's own
    // fatal failure belongs only to the test that was running.
    std::string failure;
    // Kept for comparison with bushToucher only; it is not dereferenced once the recording is
    // over.
    Actor* player = nullptr;
    size_t piecesJoined = 0;
    std::vector<GroveFrame> frames;
};

// Runs of the game past the script's end, while the pile settles.
constexpr int32_t kSettleFrames = 120;

using GroveGame = SampleLevelRun::Game;
using SampleLevelRun::Horizontal;

// Fills the run in order: Meadow, cheat check, Grove, actor lookup, recording. Any step that fails
// leaves its reason in run.failure and returns, so the later steps can rely on the earlier ones.
void Play(const GroveGame& game, GroveRun& run)
{
    PadScript script;
    run.failure = SampleLevelRun::StartInMeadow(game, script, SampleGrove::kPadScript);
    if (!run.failure.empty())
        return;
    // The Meadow's history script copies a value into the cheats file: never
    // into the item that blinds the creatures, which the Grove's player takes.
    if (PlayerGame::HistoryValue(PlayerGame::FindHistory("Cheats.hst"), 3) != 0) {
        run.failure = "the Meadow turned the blind-creature cheat on";
        return;
    }
    run.failure = SampleLevelRun::EnterLevel(game, script, SampleGrove::kLevel, "Grove");
    if (!run.failure.empty())
        return;
    Level* grove = g_game->GetTopLevel();
    Player* player = Player::FindFirstInLevel(grove);
    GroupAnimalAI* grazers[SampleGrove::kGrazers] = {};
    for (int32_t i = 0; i < SampleGrove::kGrazers; ++i)
        grazers[i] = AsGroupAnimalAI(grove->FindActorByName(("grazer" + std::to_string(i)).c_str()));
    SwayingTreeAI* bush = AsSwayingTreeAI(grove->FindActorByName("bush"));
    SwayingTreeAI* tree = AsSwayingTreeAI(grove->FindActorByName("tree"));
    StackManager* pile = AsStackManager(grove->FindActorByName("pile"));
    Stackable* crates[SampleGrove::kCrates] = {};
    for (int32_t i = 0; i < SampleGrove::kCrates; ++i)
        crates[i] = AsStackable(grove->FindActorByName(("crate" + std::to_string(i)).c_str()));
    // The recording loop uses these pointers without further checks, so a single missing or
    // wrongly typed actor ends the run here.
    if (!player || !grazers[0] || !grazers[1] || !grazers[2] || !bush || !tree || !pile || !crates[0] || !crates[1] ||
        !crates[2] || !crates[3]) {
        run.failure = "the Grove's actors are missing";
        return;
    }
    run.player = player;
    // Counted before the first recorded frame, while the pile is still standing.
    run.piecesJoined = pile->GetPieces().size();
    const int32_t last = SampleGrove::kScriptEnd + kSettleFrames;
    // The bound is inclusive, so a full run holds kScriptEnd + 121 frames, and frame 0 is the
    // state after the first call, not before it.
    for (int32_t f = 0; f <= last; ++f) {
        game.frame();
        // A fatal assertion inside the frame callback only returns from that callback, so the loop
        // has to ask for it after each frame.
        if (::testing::Test::HasFatalFailure()) {
            run.failure = "a frame failed";
            return;
        }
        GroveFrame frame;
        frame.player = player->position;
        frame.playerVelocity = player->GetVelocity();
        for (int32_t i = 0; i < SampleGrove::kGrazers; ++i) {
            GroupAnimalAI* g = grazers[i];
            // The name can be null, and a std::string must not be built from null, so no behaviour
            // is recorded as an empty string.
            const char* behaviour = g->GetCurrentBehaviourName();
            // Filled by position: the values must stay in the order of GrazerFrame's fields.
            frame.grazers[i] = {behaviour ? behaviour : "", g->position, g->m_home,
                                (Horizontal(g->position) - Horizontal(player->position)).Length(), g->m_engaged};
        }
        frame.bushState = bush->GetStateId();
        frame.bushPrevious = bush->modeState ? bush->modeState->previousModeId : 0;
        frame.bushToucher = bush->GetLastToucher();
        frame.treeState = tree->GetStateId();
        frame.treeSway = tree->m_swayAngle;
        frame.treeUp = tree->LocalToWorldNormal(Vec3{0.0f, 1.0f, 0.0f});
        frame.treeCollides = tree->IsCollidable();
        for (int32_t i = 0; i < SampleGrove::kCrates; ++i) {
            Stackable* c = crates[i];
            Vec3 angles;
            c->GetRotationEuler(angles);
            frame.crates[i] = {c->GetStateId(), c->position, c->GetVelocity(), angles};
        }
        run.frames.push_back(frame);
    }
    // The script is a local of this function, so it is uninstalled before it goes out of scope.
    InstallPadScript(nullptr);
}

// The recorded run, played in the calling test's game when no test has yet.
const GroveRun& Grove(const GroveGame& game)
{
    static GroveRun run;
    // The flag is set before playing, so a failed run is not tried again: the remaining tests see
    // the same failure text. Once it is set, the callbacks passed in by later tests are not used.
    if (!run.played) {
        run.played = true;
        Play(game, run);
    }
    return run;
}

// The states a recorded value went through, each once per stay.
template <class Get>
std::vector<int32_t> Sequence(const GroveRun& run, Get get)
{
    // Only neighbouring repeats are dropped: 1, 1, 2, 2, 1 gives 1, 2, 1.
    std::vector<int32_t> states;
    for (const GroveFrame& frame : run.frames)
        if (states.empty() || states.back() != get(frame))
            states.push_back(get(frame));
    return states;
}

TEST_F(SampleWorld, TheHerdMeandersAndFleesFromThePlayer)
{
    const GroveRun& run = Grove({dir.Path(), [this] { Start(); }, [this] { Frame(); }});
    ASSERT_TRUE(run.failure.empty()) << run.failure;
    for (int32_t i = 0; i < SampleGrove::kGrazers; ++i) {
        int32_t flights = 0;
        for (size_t f = 0; f < run.frames.size(); ++f) {
            const GrazerFrame& g = run.frames[f].grazers[i];
            EXPECT_EQ(g.engaged, 0) << "grazer " << i << " frame " << f;
            if (g.behaviour == "Meander") {
                ASSERT_LT((Horizontal(g.position) - Horizontal(g.home)).Length(), AnimalAI::kMeanderRadius + 0.5f)
                    << "grazer " << i << " frame " << f;
            }
            // The checks below compare with the frame before, which the first frame lacks; f - 1
            // would wrap round.
            if (f == 0)
                continue;
            const GrazerFrame& before = run.frames[f - 1].grazers[i];
            // A flight starts within about half the flee range but ends only near the full range.
            // In between, a grazer may be in either behaviour, so only the frames of the change
            // are checked, with 0.2 of slack.
            if (g.behaviour == "Flee" && before.behaviour != "Flee") {
                ++flights;
                EXPECT_LT(before.toPlayer, SampleGrove::kFleeRange * 0.5f + 0.2f) << "grazer " << i << " frame " << f;
            }
            if (g.behaviour == "Meander" && before.behaviour == "Flee") {
                EXPECT_GT(g.toPlayer, SampleGrove::kFleeRange - 0.2f) << "grazer " << i << " frame " << f;
                EXPECT_LT((Horizontal(g.home) - Horizontal(g.position)).Length(), 0.5f) << "a new home where it stopped";
            }
        }
        EXPECT_GE(flights, 1) << "grazer " << i;
    }
}

TEST_F(SampleWorld, TheBushSlowsThePlayerAndShakes)
{
    const GroveRun& run = Grove({dir.Path(), [this] { Start(); }, [this] { Frame(); }});
    ASSERT_TRUE(run.failure.empty()) << run.failure;
    // "StartToShake" passes within the frame of the touch: a state a frame
    // enters from another than the last one seen is listed after it.
    std::vector<int32_t> states;
    // Zero stands for no touch seen, so the assertion after the loop also guarantees that the
    // frame at touch - 1 exists.
    size_t touch = 0;
    for (size_t f = 0; f < run.frames.size(); ++f) {
        const GroveFrame& frame = run.frames[f];
        if (!states.empty() && states.back() == frame.bushState)
            continue;
        // With Swaying last in the list, a frame in BushShake whose previous state is StartToShake
        // adds both. The later return to Swaying has BushShake as its previous state, already last
        // in the list, so it adds one.
        if (!states.empty() && frame.bushPrevious != states.back())
            states.push_back(frame.bushPrevious);
        states.push_back(frame.bushState);
        if (frame.bushState == SwayingTreeAI::kBushShake && !touch)
            touch = f;
    }
    EXPECT_EQ(states, (std::vector<int32_t>{SwayingTreeAI::kSwaying, SwayingTreeAI::kStartToShake,
                                            SwayingTreeAI::kBushShake, SwayingTreeAI::kSwaying}));
    ASSERT_GT(touch, 0u);
    EXPECT_EQ(run.frames[touch].bushToucher, run.player);
    const float walking = Horizontal(run.frames[touch - 1].playerVelocity).Length();
    // A player standing still would make the slowdown check below meaningless, as both speeds
    // would be zero.
    EXPECT_GT(walking, 1.0f);
    EXPECT_NEAR(Horizontal(run.frames[touch].playerVelocity).Length(), walking * SampleGrove::kSlowdown,
                0.1f * walking);
}

TEST_F(SampleWorld, TheTreeSwaysAndFallsAsThePlayerPasses)
{
    const GroveRun& run = Grove({dir.Path(), [this] { Start(); }, [this] { Frame(); }});
    ASSERT_TRUE(run.failure.empty()) << run.failure;
    std::vector<int32_t> states = Sequence(run, [](const GroveFrame& f) { return f.treeState; });
    // Guards the fixed indices below and leaves room for an end state after the fall.
    ASSERT_GE(states.size(), 4u);
    EXPECT_EQ(states[0], SwayingTreeAI::kSwaying);
    EXPECT_EQ(states[1], SwayingTreeAI::kStartToFall);
    EXPECT_EQ(states[2], SwayingTreeAI::kFalling);
    EXPECT_EQ(states.back(), SwayingTreeAI::kDead);
    int32_t bounces = 0;
    // Counts between the fall and the last state: Swaying, StartToFall, Falling, Bounce, Dead
    // gives one bounce.
    for (size_t i = 3; i + 1 < states.size(); ++i)
        bounces += states[i] == SwayingTreeAI::kBounce;
    EXPECT_GE(bounces, 1);
    // Covers only the frames before the fall starts. A tree still swaying with the player well
    // inside the fall radius would mean that it reacted too late.
    for (const GroveFrame& frame : run.frames) {
        if (frame.treeState != SwayingTreeAI::kSwaying)
            break;
        EXPECT_LE(std::fabs(frame.treeSway), SampleGrove::kTreeSway + 1e-5f);
        EXPECT_GT((Horizontal(frame.player) - Vec3{SampleGrove::kTreeX, 0.0f, SampleGrove::kTreeZ}).Length(),
                  SampleGrove::kTreeFallRadius - 0.2f);
    }
    // It lies along its default direction (+x, away from the path), no
    // longer in anyone's way.
    const GroveFrame& end = run.frames.back();
    // An x of 0.95 allows a tilt of about 18 degrees from the axis.
    EXPECT_GT(end.treeUp.x, 0.95f);
    EXPECT_FALSE(end.treeCollides);
}

TEST_F(SampleWorld, TheStackTopplesWhenItsBudgetIsSpent)
{
    const GroveRun& run = Grove({dir.Path(), [this] { Start(); }, [this] { Frame(); }});
    ASSERT_TRUE(run.failure.empty()) << run.failure;
    EXPECT_EQ(run.piecesJoined, size_t(SampleGrove::kCrates)) << "the level-start link joins every crate";
    size_t topple = 0;
    // The bounds test comes first, so a pile that never topples stops at size() and is caught by
    // the assertion before the frame is read.
    while (topple < run.frames.size() && run.frames[topple].crates[0].state != Stackable::kFalling)
        ++topple;
    ASSERT_LT(topple, run.frames.size()) << "it never toppled";
    const GroveFrame& first = run.frames[topple];
    // Pushed away from the region by 6.5 over the distance in the pile from
    // the second crate (at least 1): the top crate at half the others'
    // speed. The ground's friction has had a frame on them.
    const float push = SampleGrove::kImpactPower + SampleGrove::kBlow * 0.1f;
    // All the crates must be falling in the frame in which the first one is: the pile goes as a
    // whole, not crate by crate.
    for (int32_t i = 0; i < SampleGrove::kCrates; ++i) {
        EXPECT_EQ(first.crates[i].state, Stackable::kFalling) << "crate " << i;
        EXPECT_GT(first.crates[i].velocity.z, 0.0f) << "away from the region";
        EXPECT_LE(Horizontal(first.crates[i].velocity).Length(), push * 1.01f) << "crate " << i;
    }
    // The second crate serves as the measure for the others, so the friction already lost matters
    // less. With a push of 6.5 it must exceed 4.875; at 5, crates 0 and 2 must lie between 4.5 and
    // 5.5 and the top one between 2 and 3.
    const float second = Horizontal(first.crates[1].velocity).Length();
    EXPECT_GT(second, push * 0.75f);
    for (int32_t i : {0, 2})
        EXPECT_NEAR(Horizontal(first.crates[i].velocity).Length(), second, 0.1f * second) << "crate " << i;
    EXPECT_NEAR(Horizontal(first.crates[3].velocity).Length() / second, 0.5f, 0.1f);
    const GroveFrame& end = run.frames.back();
    for (int32_t i = 0; i < SampleGrove::kCrates; ++i) {
        bool tumbled = false;
        // Any later frame may show the turn, so a crate that ends up near its starting angles
        // still counts as tumbled.
        for (size_t f = topple + 1; f < run.frames.size(); ++f)
            tumbled = tumbled || (run.frames[f].crates[i].angles - first.crates[i].angles).Length() > 0.1f;
        EXPECT_TRUE(tumbled) << "crate " << i;
        // The full velocity is used here, not the horizontal part, so a crate still dropping at
        // the end fails too.
        EXPECT_LT(end.crates[i].velocity.Length(), 0.1f) << "crate " << i << " comes to rest";
        EXPECT_GT(end.crates[i].position.z, SampleGrove::kPileZ) << "crate " << i;
    }
}

} // namespace
