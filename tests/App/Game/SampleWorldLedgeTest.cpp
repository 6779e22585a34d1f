// The player at the Meadow's stone block, on the sample's pad script. One
// run, recorded frame by frame, serves the three tests (whichever of them
// runs first plays it): the jump into the lip's region hangs the player from
// the ledge, it shimmies along the lip and, back held, gets up; the climb up
// the wall beside it pushes off at the top on to the block; the jump off the
// top hurts on landing.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "App/Input/PadScript.h"
#include "Engine/Core/Runtime/EngineRuntime.h"
#include "Game/Actors/Player/Player.h"
#include "GameFixture.h"
#include "Shared/World/Core/Game/Level.h"
#include "tools/SampleDataWriter.h"
#include "tools/SampleLedge.h"

namespace {

struct LedgeFrame {
    int32_t state = 0;
    uint32_t flags = 0;
    Vec3 position;
    Vec3 velocity;
    float health = 0.0f;
};

struct LedgeRun {
    bool played = false;
    std::string failure;
    float fallDamageMinSpeed = 0.0f;
    float fallDamageMaxSpeed = 0.0f;
    std::vector<LedgeFrame> frames; // from the Meadow's first frame
};

// What the run needs of the test's game: the data folder, its start, one
// frame and the count of frames run.
struct LedgeGame {
    std::string data;
    std::function<void()> start;
    std::function<void()> frame;
    std::function<uint32_t()> count;
};

void Play(const LedgeGame& game, LedgeRun& run)
{
    PadScript script;
    std::string error;
    if (!script.LoadFile(game.data + "/Data/PadScripts/MeadowLedge.txt", &error)) {
        run.failure = error;
        return;
    }
    CalibrateTimeStampClock();
    InstallPadScript(&script);
    game.start();
    // The section after the menu's select runs from the Meadow's first frame.
    for (int32_t i = 0; i < 600 && script.RunningSection() < 1; ++i) {
        game.frame();
        if (::testing::Test::HasFatalFailure())
            break;
    }
    Level* level = g_game ? g_game->GetTopLevel() : nullptr;
    Player* player = level ? Player::FindFirstInLevel(level) : nullptr;
    if (script.RunningSection() < 1 || !PadScript::NamesLevel("Meadow", level->GetName()) || !player ||
        game.count() - 1 != script.SectionStart()) {
        run.failure = "no player in the Meadow";
        InstallPadScript(nullptr);
        return;
    }
    run.fallDamageMinSpeed = player->GetProperties().fallDamageMinSpeed;
    run.fallDamageMaxSpeed = player->GetProperties().fallDamageMaxSpeed;
    for (int32_t f = 0; f <= Tools::kLedgeScriptEnd; ++f) {
        LedgeFrame frame;
        frame.state = player->GetCurrentStateIdOrZero();
        frame.flags = player->GetMovementFlags();
        frame.position = player->position;
        frame.velocity = player->GetVelocity();
        frame.health = player->GetHealth();
        run.frames.push_back(frame);
        game.frame();
        if (::testing::Test::HasFatalFailure()) {
            run.failure = "a frame failed";
            break;
        }
    }
    InstallPadScript(nullptr);
}

const LedgeRun& Ledge(const LedgeGame& game)
{
    static LedgeRun run;
    if (!run.played) {
        run.played = true;
        Play(game, run);
    }
    return run;
}

// The first frame at or after `from` in that state; -1 when none.
int32_t FirstIn(const LedgeRun& run, int32_t state, int32_t from = 0)
{
    for (size_t f = size_t(from); f < run.frames.size(); ++f)
        if (run.frames[f].state == state)
            return int32_t(f);
    return -1;
}

constexpr float kFloor = Tools::kMeadowFloorHeight;
constexpr float kLip = kFloor + Tools::kLedgeBlockHeight;
// Standing, the feet sphere rests 0.2 above what the player stands on.
constexpr float kStand = 0.2f;

TEST_F(SampleWorld, ThePlayerJumpsOntoTheLedgeAndShimmies)
{
    const LedgeRun& run = Ledge({dir.Path(), [this] { Start(); }, [this] { Frame(); }, [this] { return app->FrameCounter(); }});
    ASSERT_TRUE(run.failure.empty()) << run.failure;
    // The jump carries it into the lip's region, which hangs it from the ledge.
    const int32_t hang = FirstIn(run, Player::kLedgeHang);
    ASSERT_GT(hang, 0);
    EXPECT_EQ(run.frames[size_t(hang) - 1].state, Player::kJump);
    EXPECT_GE(hang, Tools::kLedgeJumpFrame);
    // Hanging: 0.3 below the lip and 2 out from the plain half's face.
    const LedgeFrame& hung = run.frames[size_t(hang) + 10];
    EXPECT_EQ(hung.state, Player::kLedgeHang);
    EXPECT_NEAR(hung.position.y, kLip - 0.3f, 0.05f);
    EXPECT_NEAR(hung.position.z, Tools::kLedgeBlockSouth - 2.0f, 0.05f);
    EXPECT_GT(hung.position.x, Tools::kLedgeBlockWest);
    EXPECT_LT(hung.position.x, Tools::kLedgeBlockMiddle);
    // The shimmy moves along the lip at its height, then hangs again.
    const int32_t shimmy = FirstIn(run, Player::kLedgeShimmy, hang);
    ASSERT_GT(shimmy, 0);
    const int32_t again = FirstIn(run, Player::kLedgeHang, shimmy);
    ASSERT_GT(again, 0);
    float furthest = 0.0f;
    for (int32_t f = shimmy; f < again; ++f) {
        const LedgeFrame& frame = run.frames[size_t(f)];
        EXPECT_NEAR(frame.position.y, kLip - 0.3f, 0.05f) << f;
        EXPECT_NEAR(frame.position.z, Tools::kLedgeBlockSouth - 2.0f, 0.05f) << f;
        furthest = std::fmax(furthest, std::fabs(frame.position.x - hung.position.x));
    }
    EXPECT_GT(furthest, 0.3f);
    // Back held: it gets up, 1.6 over the hang and a unit nearer the face, in Idle.
    const int32_t up = FirstIn(run, Player::kIdle, again);
    ASSERT_GT(up, 0);
    EXPECT_GE(up, Tools::kLedgeUpFrame);
    const LedgeFrame& before = run.frames[size_t(up) - 1];
    EXPECT_EQ(before.state, Player::kLedgeHang);
    EXPECT_NEAR(run.frames[size_t(up)].position.y, before.position.y + 1.6f, 0.1f);
    EXPECT_NEAR(run.frames[size_t(up)].position.z, before.position.z + 1.0f, 0.1f);
}

TEST_F(SampleWorld, ThePlayerClimbsTheBlock)
{
    const LedgeRun& run = Ledge({dir.Path(), [this] { Start(); }, [this] { Frame(); }, [this] { return app->FrameCounter(); }});
    ASSERT_TRUE(run.failure.empty()) << run.failure;
    // Walking into the climbable half starts the climb from the floor.
    const int32_t climb = FirstIn(run, Player::kClimb, Tools::kLedgeClimbFrames[0]);
    ASSERT_GT(climb, 0);
    EXPECT_LT(run.frames[size_t(climb)].position.y, kFloor + kStand + 0.1f);
    EXPECT_GT(run.frames[size_t(climb)].position.x, Tools::kLedgeBlockMiddle);
    // It climbs up the wall to its top, then pushes off into a jump.
    const int32_t jump = FirstIn(run, Player::kJump, climb);
    ASSERT_GT(jump, 0);
    bool topped = false;
    for (int32_t f = climb; f < jump; ++f) {
        const LedgeFrame& frame = run.frames[size_t(f)];
        ASSERT_EQ(frame.state, Player::kClimb) << f;
        EXPECT_NEAR(frame.position.z, Tools::kLedgeBlockSouth - 0.5f, 0.1f) << f;
        topped = topped || (frame.flags & Player::kWallTop);
    }
    EXPECT_TRUE(topped);
    EXPECT_GT(run.frames[size_t(jump) - 1].position.y, kLip - 1.7f);
    // On top of the block, standing.
    const int32_t landed = FirstIn(run, Player::kIdle, jump);
    ASSERT_GT(landed, 0);
    const LedgeFrame& top = run.frames[size_t(landed) + 10];
    EXPECT_NEAR(top.position.y, kLip + kStand, 0.05f);
    EXPECT_GT(top.position.z, Tools::kLedgeBlockSouth);
    EXPECT_LT(top.position.z, Tools::kLedgeBlockNorth);
    EXPECT_TRUE(top.flags & Player::kOnGround);
}

TEST_F(SampleWorld, AFallFromTheBlockHurts)
{
    const LedgeRun& run = Ledge({dir.Path(), [this] { Start(); }, [this] { Frame(); }, [this] { return app->FrameCounter(); }});
    ASSERT_TRUE(run.failure.empty()) << run.failure;
    // From the top, the run and the jump off: the landing on the floor is
    // the only hurt after it, by the fall's speed.
    const size_t from = size_t(Tools::kLedgeLeapFrame) - 1;
    ASSERT_NEAR(run.frames[from].position.y, kLip + kStand, 0.05f);
    int32_t hurts = 0;
    for (size_t f = from + 1; f < run.frames.size(); ++f) {
        const LedgeFrame& before = run.frames[f - 1];
        const LedgeFrame& frame = run.frames[f];
        if (frame.health >= before.health)
            continue;
        ++hurts;
        const float speed = -before.velocity.y;
        const float expected = (speed - run.fallDamageMinSpeed) / (run.fallDamageMaxSpeed - run.fallDamageMinSpeed) * 100.0f;
        EXPECT_GT(speed, run.fallDamageMinSpeed) << f;
        EXPECT_NEAR(before.health - frame.health, expected, 2.0f) << f;
        EXPECT_NEAR(frame.position.y, kFloor + kStand, 0.05f) << f;
    }
    EXPECT_EQ(hurts, 1);
    EXPECT_GT(run.frames.back().health, 0.0f);
}

} // namespace
