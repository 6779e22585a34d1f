// The raptor ride in the running game: the ride level, requested from the
// Meadow, ridden by the sample's pad script: the rider's states and the
// raptor's in step, the turn while running, the jump, and the stone bitten.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "App/Input/PadScript.h"
#include "Engine/Core/Runtime/EngineRuntime.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Actors/Player/RidingRaptorAI.h"
#include "GameFixture.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/Game/Level.h"
#include "tools/SampleRide.h"

namespace {

int32_t StateOf(const Actor* actor)
{
    return actor && actor->modeState ? actor->modeState->modeId : 0;
}

TEST_F(SampleWorld, ThePlayerRidesTheRaptor)
{
    CalibrateTimeStampClock();
    PadScript script;
    std::string error;
    ASSERT_TRUE(script.LoadFile(dir.Path() + "/" + Tools::kRideScript, &error)) << error;
    InstallPadScript(&script);
    Start();
    ASSERT_TRUE(EnterFromMeadow(Tools::kRideLevel, "GrottoRide"));
    Player* player = Player::FindFirstInLevel(g_game->GetTopLevel());
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetPlayerType(), Player::kRaptorRider);
    EXPECT_NE(player->GetMovementFlags() & Player::kRiding, 0u);
    RidingRaptorAI* raptor = player->GetRidingRaptor();
    ASSERT_NE(raptor, nullptr);
    EXPECT_EQ(raptor->GetRider(), player);

    auto frame = [&] {
        return script.RunningSection() < 0 ? -1 : int32_t(app->FrameCounter() - 1 - script.SectionStart());
    };
    std::set<int32_t> whileRunning;
    std::set<int32_t> whileJumping;
    bool idleFirst = false;
    bool bitten = false;
    bool backToIdle = false;
    float farthest = 0.0f;
    while (frame() < 260) {
        Frame();
        ASSERT_FALSE(HasFatalFailure());
        const int32_t rider = player->GetCurrentStateIdOrZero();
        const int32_t mount = StateOf(raptor);
        // The level start sets the figure (Idle) before the riding bit: the
        // rider's own states begin with its first move.
        if (frame() >= 0 && frame() < 20 && (rider == Player::kIdle || rider == Player::kRaptorRideIdle)
            && mount == RidingRaptorAI::kIdleState)
            idleFirst = true;
        if (rider == Player::kRaptorRideRun)
            whileRunning.insert(mount);
        if (rider == Player::kRaptorRideJump)
            whileJumping.insert(mount);
        if (rider == Player::kRaptorRideBiteAttack && mount == RidingRaptorAI::kBiteState)
            bitten = true;
        if (bitten && rider == Player::kRaptorRideIdle && mount == RidingRaptorAI::kIdleState)
            backToIdle = true;
        // The raptor keeps its seat under the rider.
        const Vec3 gap = raptor->position - player->position;
        farthest = std::fmax(farthest, std::sqrt(gap.x * gap.x + gap.z * gap.z));
    }
    EXPECT_TRUE(idleFirst);
    EXPECT_EQ(whileRunning.count(RidingRaptorAI::kRunState), 1u);
    EXPECT_EQ(whileRunning.count(RidingRaptorAI::kTurnLeftRunState), 1u);
    EXPECT_EQ(whileRunning.count(RidingRaptorAI::kTurnRightRunState), 1u);
    EXPECT_EQ(whileJumping.count(RidingRaptorAI::kJumpState), 1u);
    EXPECT_TRUE(bitten) << "the stone in the path is bitten";
    EXPECT_TRUE(backToIdle) << "the bite's end returns both to idle";
    EXPECT_NEAR(farthest, 1.0f, 0.01f);
    InstallPadScript(nullptr);
}

} // namespace
