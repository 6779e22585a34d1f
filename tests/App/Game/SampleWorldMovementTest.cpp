// The player's movement in the running game, each on a pad script of the
// sample, read frame by frame: the Meadow walk.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "App/Input/PadScript.h"
#include "Engine/Core/Runtime/EngineRuntime.h"
#include "Game/Actors/Player/Player.h"
#include "GameFixture.h"
#include "Shared/World/Core/Game/Level.h"

namespace {

bool IsMeadow(const Level* level)
{
    return level && PadScript::NamesLevel("Meadow", level->GetName());
}

// The sample's pad script of that file name, installed for the test's life;
// each frame a sixtieth of a second of the game's time (the headless
// time-stamp counter read by the clock), as in the program.
class SampleScript {
public:
    SampleScript(const std::string& folder, const char* name)
    {
        CalibrateTimeStampClock();
        std::string error;
        loaded = script.LoadFile(folder + "/Data/PadScripts/" + name, &error);
        EXPECT_TRUE(loaded) << error;
        InstallPadScript(&script);
    }
    ~SampleScript() { InstallPadScript(nullptr); }
    // The frame of the running section (-1 before it starts).
    int32_t Frame(const GameApplication& app) const
    {
        return script.RunningSection() < 0 ? -1 : int32_t(app.FrameCounter() - 1 - script.SectionStart());
    }

    PadScript script;
    bool loaded = false;
};

// Frames until the Meadow runs on top; its player.
template <class FrameFunction>
Player* MeadowPlayer(FrameFunction frame)
{
    for (int i = 0; i < 600 && !IsMeadow(g_game->GetTopLevel()); ++i)
        frame();
    return IsMeadow(g_game->GetTopLevel()) ? Player::FindFirstInLevel(g_game->GetTopLevel()) : nullptr;
}

TEST_F(SampleWorld, ThePadScriptWalksThePlayerToAPoint)
{
    SampleScript walk(dir.Path(), "MeadowWalk.txt");
    ASSERT_TRUE(walk.loaded);
    Start();
    Player* player = MeadowPlayer([this] { Frame(); });
    ASSERT_NE(player, nullptr);
    const float startYaw = player->GetEulerAngles().y;
    // Standing, the feet sphere rests 0.2 above the floor.
    const float floorY = Tools::kMeadowFloorHeight + 0.2f;
    float highest = floorY;
    bool crouched = false, ran = false, jumped = false;
    while (walk.Frame(*app) < 420) {
        Frame();
        ASSERT_FALSE(HasFatalFailure());
        highest = std::fmax(highest, player->position.y);
        crouched = crouched || (player->GetMovementFlags() & Player::kCrouched);
        ran = ran || player->GetCurrentStateIdOrZero() == Player::kRun;
        jumped = jumped || player->GetCurrentStateIdOrZero() == Player::kJump;
    }
    EXPECT_TRUE(ran);
    EXPECT_TRUE(jumped);
    EXPECT_GT(highest, floorY + 1.0f);
    EXPECT_TRUE(crouched);
    EXPECT_FALSE(player->GetMovementFlags() & Player::kCrouched);
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kIdle);
    EXPECT_NEAR(player->position.x, Tools::kMeadowWalkEndX, 0.5f);
    EXPECT_NEAR(player->position.z, Tools::kMeadowWalkEndZ, 0.5f);
    EXPECT_NEAR(player->position.y, floorY, 0.05f);
    // Turned right (clockwise from above: the yaw falls).
    EXPECT_NEAR(player->GetEulerAngles().y - startYaw, -Tools::kMeadowWalkTurn, 0.1f);
}

} // namespace
