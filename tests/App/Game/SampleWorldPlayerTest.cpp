// The player in the running game: the Meadow's player at its start with its
// camera, marker and 34 rows; a pad script, the keyboard and the mouse reach
// its rows; its ground probe reads the collision floor's ramps.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "App/Input/PadScript.h"
#include "App/Input/PadState.h"
#include "Game/Actors/Cameras/PlayerCameraAttractor.h"
#include "Game/Actors/Cameras/PlayerViewCamera.h"
#include "Game/Actors/Player/Player.h"
#include "GameFixture.h"
#include "Platform/Input/DInput8.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/Game/Level.h"
#include "tools/PadScriptWriter.h"

using Platform::InputEvent;

namespace {

bool IsMeadow(const Level* level)
{
    return level && PadScript::NamesLevel("Meadow", level->GetName());
}

// Frames (one call a frame) until the Meadow runs on top; its player.
Player* MeadowPlayer(const std::function<void()>& frame, Level** meadow)
{
    for (int i = 0; i < 600 && !IsMeadow(g_game->GetTopLevel()); ++i)
        frame();
    *meadow = IsMeadow(g_game->GetTopLevel()) ? g_game->GetTopLevel() : nullptr;
    return *meadow ? Player::FindFirstInLevel(*meadow) : nullptr;
}

// A pad script installed for the life of a test.
struct ScriptScope {
    explicit ScriptScope(PadScript* script) { InstallPadScript(script); }
    ~ScriptScope() { InstallPadScript(nullptr); }
};

TEST_F(SampleWorld, ThePlayerStartsAtItsStart)
{
    Start();
    Level* meadow = nullptr;
    Player* player = MeadowPlayer([this] { Frame(); }, &meadow);
    ASSERT_NE(player, nullptr);
    Frame(10);
    EXPECT_STREQ(player->GetName(), "player");
    // At its start, on the floor (its feet sphere rests 0.2 above it), facing north.
    EXPECT_NEAR(player->position.x, Tools::kMeadowPlayerStartX, 0.01f);
    EXPECT_NEAR(player->position.z, Tools::kMeadowPlayerStartZ, 0.01f);
    EXPECT_NEAR(player->position.y, Tools::kMeadowFloorHeight + 0.2f, 0.05f);
    EXPECT_TRUE(player->GetMovementFlags() & Player::kOnGround);
    EXPECT_NEAR(std::fabs(player->GetEulerAngles().y), 3.14159265f, 1e-3f);
    EXPECT_EQ(player->GetEyeHeight(), 1.3f);
    EXPECT_EQ(player->GetActionMap().Count(), 34);
    // The marker, and the player's camera as the Meadow's only one.
    Actor* marker = player->GetFrontMarkerActor();
    ASSERT_NE(marker, nullptr);
    EXPECT_STREQ(marker->GetName(), "FrontDirection");
    EXPECT_EQ(marker->scale.x, 0.05f);
    EXPECT_EQ(meadow->GetCameraCount(), 1);
    EXPECT_EQ(meadow->GetCamera(0), player->GetCamera());
}

TEST_F(SampleWorld, ThePlayerSeesThroughItsOwnEyes)
{
    Start();
    Level* meadow = nullptr;
    Player* player = MeadowPlayer([this] { Frame(); }, &meadow);
    ASSERT_NE(player, nullptr);
    Frame(30);
    // Camera 0 is the player's view camera, led by the on-foot attractor.
    auto* camera = AsPlayerViewCamera(meadow->GetCamera(0));
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetPlayer(), player);
    EXPECT_NE(KindCast<PlayerCameraAttractor>(camera->GetPlayerAttractor()), nullptr);
    // The eye: 0.2 below the eye height over the feet, 1.3 over the floor.
    EXPECT_NEAR(camera->position.x, player->position.x, 1e-3f);
    EXPECT_NEAR(camera->position.y, player->position.y + player->GetEyeHeight() - 0.2f, 1e-3f);
    EXPECT_NEAR(camera->position.y, Tools::kMeadowFloorHeight + 1.3f, 0.05f);
    float nearPlane = 0.0f;
    float farPlane = 0.0f;
    camera->view.GetClipPlanes(&nearPlane, &farPlane);
    EXPECT_FLOAT_EQ(nearPlane, 0.04f);
    EXPECT_FLOAT_EQ(farPlane, 5000.0f);
    // It looks north (+z) with the player.
    EXPECT_GT(camera->lookAt.z, camera->position.z + 50.0f);
}

TEST_F(SampleWorld, ThePadScriptReachesThePlayer)
{
    PadScript script;
    Tools::PadScriptWriter w;
    // The menu's select, then the Meadow's frames.
    w.Frame(1, {"kPadKeyConfirm"}).After("Meadow").Span(3, 5, {"kPadMoveForward"}, 0.5f, -0.25f).Span(6, 8, {"kPadJump"}).Span(9, 11, {"kPadDuck"});
    ASSERT_TRUE(script.Parse(w.Str(), nullptr));
    ScriptScope installed(&script);
    Start();
    Level* meadow = nullptr;
    Player* player = MeadowPlayer([this] { Frame(); }, &meadow);
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(player->GetActionMap().Count(), 34);
    for (int i = 0; i < 14; ++i) {
        Frame();
        const int32_t at = int32_t(app->FrameCounter() - 1 - script.SectionStart());
        const bool walking = at >= 3 && at <= 5;
        EXPECT_EQ(player->m_moveInput[Player::kMoveForward], walking ? 1.0f : 0.0f) << at;
        EXPECT_EQ(player->m_lookInput[Player::kLookRight], walking ? 0.5f : 0.0f) << at;
        EXPECT_EQ(player->m_lookInput[Player::kLookUp], walking ? -0.25f : 0.0f) << at;
        EXPECT_EQ(player->GetActionMap().State(3).active != 0, at >= 6 && at <= 8) << at;   // jump
        EXPECT_EQ(player->GetActionMap().State(9).active != 0, at >= 9 && at <= 11) << at;  // crouch
        EXPECT_EQ(player->GetActionMap().State(30).active != 0, at >= 9 && at <= 11) << at; // swim down
    }
}

TEST_F(SampleWorld, TheKeysAndMouseReachThePlayer)
{
    Start();
    Level* meadow = nullptr;
    Player* player = MeadowPlayer([this] { Frame(); }, &meadow);
    ASSERT_NE(player, nullptr);
    Frame();
    ASSERT_EQ(GetPadInputMode(), kPadDevices);  // the Meadow reads the devices
    h->InputDevices().Send("Keyboard", InputEvent::Key(DIK_W, true));
    h->InputDevices().Send("Mouse", InputEvent::Move(0, 20));
    Frame();
    EXPECT_EQ(player->m_moveInput[Player::kMoveForward], 1.0f);
    EXPECT_GT(player->m_lookInput[Player::kLookRight], 0.0f);
    h->InputDevices().Send("Keyboard", InputEvent::Key(DIK_W, false));
    Frame();
    EXPECT_EQ(player->m_moveInput[Player::kMoveForward], 0.0f);
    EXPECT_EQ(player->m_lookInput[Player::kLookRight], 0.0f);
}

TEST_F(SampleWorld, TheGroundProbeReadsTheRamps)
{
    Start();
    Level* meadow = nullptr;
    Player* player = MeadowPlayer([this] { Frame(); }, &meadow);
    ASSERT_NE(player, nullptr);
    for (const Tools::MeadowRamp& ramp : Tools::kMeadowRamps) {
        // Half way up the ramp, a little above it.
        const float rise = 2.0f * std::tan(ramp.degrees * 3.14159265f / 180.0f);
        player->SetMode0(Player::kIdle);
        player->SetPosition(Vec3{ramp.x + 2.0f, Tools::kMeadowFloorHeight + rise + 0.1f, ramp.z + 2.0f});
        player->SetVelocity(Vec3{0, 0, 0});
        Frame();
        const bool steep = ramp.degrees > 45.0f;
        EXPECT_EQ((player->GetMovementFlags() & Player::kOnGround) != 0, !steep) << ramp.degrees;
        EXPECT_EQ((player->GetMovementFlags() & Player::kSteepSlope) != 0, steep) << ramp.degrees;
        EXPECT_EQ(player->GetCurrentStateIdOrZero(), steep ? Player::kFall : Player::kIdle) << ramp.degrees;
    }
}

} // namespace
