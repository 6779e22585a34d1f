// The player hurt and dying: who may hurt it, the pain sounds, the
// invulnerable player, the shake, and the death with its follow camera.
#include <gtest/gtest.h>

#include "Engine/Core/Math/Random.h"
#include "Game/Actors/Cameras/FollowCamera.h"
#include "Game/Actors/Cameras/PlayerViewCamera.h"
#include "Game/Actors/Player/PlayerGame.h"
#include "Game/Shell/Hud/Hud.h"
#include "PlayerTestSupport.h"
#include "Shared/World/Core/Components/DamageInfo.h"

using PlayerTest::PlayerWorld;

namespace {

class PlayerDeathAndPickups : public ::testing::Test {
protected:
    void SetUp() override
    {
        player = world.AddPlayer({0, 0.01f, 0});
        player->SetHealth(100.0f, false, false);
        world.Step();
    }
    void TearDown() override
    {
        Player::s_invulnerabilityCheat = 0;
        PlayerGame::SetPlayerDied(false);
    }
    void Hurt(float amount, int32_t kind = 0, Actor* source = nullptr)
    {
        DamageInfo damage(amount, kind);
        damage.source = source;
        player->TakeDamage(damage, true);
    }

    PlayerWorld world;
    Player* player = nullptr;
};

TEST(PlayerDeathAndPickupsPain, TheAmountChoosesThePainSound)
{
    struct Case {
        float amount;
        PlayerSound sound;
    };
    const Case cases[] = {{30.0f, kPainHeavySnd}, {29.9f, kPainMediumSnd}, {10.0f, kPainMediumSnd},
        {9.9f, kPainLightSnd}, {0.0f, kPainLightSnd}};
    for (const Case& c : cases)
        EXPECT_EQ(Player::PainSoundFor(c.amount), c.sound) << c.amount;
}

TEST_F(PlayerDeathAndPickups, ItsOwnHitsAndHitsWhileDeadOrInACinemaAreDropped)
{
    Hurt(10.0f, 0, player);
    EXPECT_EQ(player->GetHealth(), 100.0f) << "its own hit";
    player->GetInventory().GiveWeapon(4, 0, 1);
    player->GetInventory().Select(4, 0);
    if (player->GetInventory().GetCurrentType() == 4) {
        Hurt(10.0f, 0, player);
        EXPECT_EQ(player->GetHealth(), 90.0f) << "its own spiked mine hurts";
    }
    const float before = player->GetHealth();
    player->SetMode0(Player::kCinema);
    Hurt(10.0f);
    EXPECT_EQ(player->GetHealth(), before);
    player->SetMode0(Player::kIdle);
    Hurt(10.0f);
    EXPECT_EQ(player->GetHealth(), before - 10.0f);
}

TEST_F(PlayerDeathAndPickups, AnInvulnerablePlayerIsHurtOnlyByFalls)
{
    struct Case {
        int32_t cheat;
        int32_t flag;
        int32_t kind;
        float lost;
    };
    const Case cases[] = {{1, 0, 0, 0.0f}, {0, 1, 3, 0.0f}, {1, 1, 8, 20.0f}, {0, 1, 8, 20.0f}, {0, 0, 3, 20.0f}};
    for (const Case& c : cases) {
        player->SetHealth(100.0f, false, false);
        Player::s_invulnerabilityCheat = c.cheat;
        player->m_invulnerable = c.flag;
        Hurt(20.0f, c.kind);
        EXPECT_EQ(player->GetHealth(), 100.0f - c.lost) << c.cheat << c.flag << " " << c.kind;
    }
}

TEST_F(PlayerDeathAndPickups, AHitShakesTheViewOfAWalkerOnly)
{
    PlayerViewCamera* camera = player->GetViewCamera();
    ASSERT_NE(camera, nullptr);
    SeedRandom(7);
    Hurt(5.0f);
    EXPECT_GE(camera->GetShakeMode(), 1);
    EXPECT_LE(camera->GetShakeMode(), 4);
    EXPECT_EQ(camera->m_shakeAmplitude, 0.02f);
    EXPECT_EQ(camera->m_shakeFrequency, 8.0f);
    camera->m_shakeMode = 0;
    player->Properties().playerType = Player::kFlying;
    Hurt(5.0f);
    EXPECT_EQ(camera->GetShakeMode(), 0);
}

TEST_F(PlayerDeathAndPickups, DeathInstallsTheFollowCameraAndHoldsThePlayer)
{
    player->GetHud()->SetDisplayFlags(14);
    Hurt(150.0f, 8);
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kDead);
    EXPECT_EQ(player->GetHud()->GetDisplayFlags(), 10u) << "the crosshair bit goes";
    EXPECT_TRUE(PlayerGame::PlayerDied());
    EXPECT_FALSE(player->IsCollidable());
    PlayerViewCamera* camera = player->GetViewCamera();
    auto* follow = AsFollowCamera(camera->GetOverrideAttractor());
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->GetCamera(), camera);
    EXPECT_EQ(follow->level, world.level);
    EXPECT_EQ(camera->GetPlayerAttractor(), nullptr);
    // No corpse type here: the camera follows the player's own position.
    EXPECT_EQ(follow->GetFollowed(), player);
    EXPECT_EQ(follow->GetHotPoint(), -1);
    // Dead, it keeps the follow camera and takes no more damage.
    const float health = player->GetHealth();
    for (int i = 0; i < 30; ++i)
        world.Step();
    Hurt(10.0f);
    EXPECT_EQ(player->GetHealth(), health);
    EXPECT_EQ(camera->GetOverrideAttractor(), follow);
    EXPECT_EQ(camera->GetPlayerAttractor(), nullptr);
}

TEST_F(PlayerDeathAndPickups, WithTheDeathCameraSuppressedThePlayerIsStillHeld)
{
    player->m_deathCameraSuppressed = 1;
    world.Step();
    CameraAttractorBase* onFoot = player->GetViewCamera()->GetPlayerAttractor();
    Hurt(500.0f);
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kDead);
    EXPECT_EQ(player->GetViewCamera()->GetOverrideAttractor(), nullptr);
    EXPECT_EQ(player->GetViewCamera()->GetPlayerAttractor(), onFoot) << "a dead player keeps its attractor";
    EXPECT_FALSE(player->IsCollidable());
}

} // namespace
