// The player's movement in the running game, each on a pad script of the
// sample, read frame by frame: the Meadow walk.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "App/Input/PadScript.h"
#include "Game/Actors/Player/Player.h"
#include "GameFixture.h"
#include "Shared/World/Core/Game/Level.h"

namespace {

bool IsMeadow(const Level* level)
{
    return level && PadScript::NamesLevel("Meadow", level->GetName());
}

struct ScriptScope {
    explicit ScriptScope(PadScript* script) { InstallPadScript(script); }
    ~ScriptScope() { InstallPadScript(nullptr); }
};

// The sample's pad script of that file name, installed.
class SampleWorldScript : public SampleWorld {
protected:
    void Load(const char* name)
    {
        std::string error;
        ASSERT_TRUE(script.LoadFile(dir.Path() + "/Data/PadScripts/" + name, &error)) << error;
        InstallPadScript(&script);
    }
    void TearDown() override
    {
        InstallPadScript(nullptr);
        SampleWorld::TearDown();
    }
    // The frame of the running section (-1 before it starts).
    int32_t ScriptFrame() const
    {
        return script.RunningSection() < 0 ? -1 : int32_t(app->FrameCounter() - 1 - script.SectionStart());
    }
    // Frames until the Meadow runs on top; its player.
    Player* MeadowPlayer()
    {
        for (int i = 0; i < 600 && !IsMeadow(g_game->GetTopLevel()); ++i)
            Frame();
        return IsMeadow(g_game->GetTopLevel()) ? Player::FindFirstInLevel(g_game->GetTopLevel()) : nullptr;
    }

    PadScript script;
};

TEST_F(SampleWorldScript, ThePadScriptWalksThePlayerToAPoint)
{
    Load("MeadowWalk.txt");
    Start();
    Player* player = MeadowPlayer();
    ASSERT_NE(player, nullptr);
    const float startYaw = player->GetEulerAngles().y;
    const float floorY = player->position.y;
    float highest = floorY;
    bool crouched = false, ran = false, jumped = false;
    while (ScriptFrame() < 420) {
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
