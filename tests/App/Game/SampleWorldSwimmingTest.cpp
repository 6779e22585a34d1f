// The player in the Meadow's pool, on the sample's pad script read frame by
// frame: wading down the lane, under water, up to the surface, and the leap
// onto the bank.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/Input/PadScript.h"
#include "Engine/Core/Runtime/EngineRuntime.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Shell/Hud/Hud.h"
#include "Game/Shell/Screen/CScreenSprite.h"
#include "GameFixture.h"
#include "Shared/World/Core/Game/Level.h"
#include "tools/SampleDataWriter.h"
#include "tools/SampleMoves.h"

namespace {

bool IsMeadow(const Level* level)
{
    return level && PadScript::NamesLevel("Meadow", level->GetName());
}

TEST_F(SampleWorld, ThePlayerSwimsInThePool)
{
    CalibrateTimeStampClock();
    PadScript script;
    std::string error;
    ASSERT_TRUE(script.LoadFile(dir.Path() + "/Data/PadScripts/MeadowPool.txt", &error)) << error;
    InstallPadScript(&script);
    struct Uninstall {
        ~Uninstall() { InstallPadScript(nullptr); }
    } uninstall;
    Start();
    for (int i = 0; i < 600 && !IsMeadow(g_game->GetTopLevel()); ++i)
        Frame();
    ASSERT_TRUE(IsMeadow(g_game->GetTopLevel()));
    Player* player = Player::FindFirstInLevel(g_game->GetTopLevel());
    ASSERT_NE(player, nullptr);
    auto frame = [&] { return script.RunningSection() < 0 ? -1 : int32_t(app->FrameCounter() - 1 - script.SectionStart()); };
    // The states in the order they come, each once; wading before the dive.
    std::vector<int32_t> seen;
    bool wadedFirst = false;
    // A dive of a few seconds is no drowning: nothing hurts the player.
    bool hurt = false;
    while (frame() < 900) {
        Frame();
        ASSERT_FALSE(HasFatalFailure());
        if (const Hud* hud = player->GetHud())
            for (const CScreenSprite* hit : {hud->m_hitLeft, hud->m_hitRight, hud->m_hitTop, hud->m_hitBottom})
                hurt = hurt || (hit && hit->visible);
        const int32_t state = player->GetCurrentStateIdOrZero();
        if (player->GetMovementFlags() & Player::kWading)
            wadedFirst = wadedFirst || seen.empty();
        const bool water = state == Player::kUnderwaterIdle || state == Player::kWaterSurfaceIdle ||
                           state == Player::kLeapToShore;
        if (water && (seen.empty() || seen.back() != state))
            seen.push_back(state);
        if (!seen.empty() && seen.back() == Player::kLeapToShore && state == Player::kIdle &&
            (player->GetMovementFlags() & Player::kOnGround))
            break;
    }
    EXPECT_TRUE(wadedFirst);
    EXPECT_FALSE(hurt) << "the player held its breath";
    EXPECT_EQ(player->GetHealth(), 100.0f);
    const std::vector<int32_t> expected = {Player::kUnderwaterIdle, Player::kWaterSurfaceIdle, Player::kLeapToShore};
    EXPECT_EQ(seen, expected);
    // Standing on the bank, out of the water.
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kIdle);
    EXPECT_GT(player->position.z, Tools::kPoolNorth);
    const float bankTop = Tools::kMeadowFloorHeight + Tools::kPoolSurfaceAboveFloor + Tools::kPoolBankAboveWater;
    EXPECT_NEAR(player->position.y, bankTop + 0.2f, 0.1f);
    EXPECT_EQ(player->GetGravity(), Player::kWalkingGravity);
}

} // namespace
