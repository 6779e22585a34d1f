// The multiplayer HUD: the icon switches and their frames, the death
// helmet's second of the active frame, the layout by the view's position
// index (again when the index changes), the numbers it draws and the
// bag-tag icon's bounce inside its box.
#include <gtest/gtest.h>

#include <cstring>

#include "Game/Actors/Cameras/PlayerViewCamera.h"
#include "Game/Shell/Hud/MultiplayerHud.h"
#include "Game/Shell/Rules/ScoreRecord.h"
#include "Game/Shell/Screen/CScreenSprite.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Game/Weapons/Types/WeaponTypeId.h"
#include "../Rules/MatchTestSupport.h"
#include "../../Weapons/WeaponTestSupport.h"
#include "Shared/World/Core/Game/Level.h"

namespace {

using MatchTest::Match;

class MultiplayerHudTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        player = match.AddPlayer("ash", {0.0f, 0.0f, 0.0f});
        view = new PlayerViewCamera;
        Level::AddAndInitialiseActor(match.level, view, nullptr);
        view->view.SetViewport(0, 0, 639, 479);
        hud = new MultiplayerHud(player, view);
        Level::AddAndInitialiseActor(match.level, hud, nullptr);
        match.level->currentCamera = view;
    }

    Match match;
    DMPlayer* player = nullptr;
    PlayerViewCamera* view = nullptr;
    MultiplayerHud* hud = nullptr;
};

TEST_F(MultiplayerHudTest, TheSwitchesShowTheirIconsAndFrames)
{
    EXPECT_TRUE(hud->IsReady());
    EXPECT_EQ(hud->m_scorePanel->visible, 1);
    EXPECT_EQ(hud->m_scorePanel->hotPoint, CScreenSprite::kCentre);
    EXPECT_FLOAT_EQ(hud->m_scorePanel->alpha, 0.65f);
    EXPECT_EQ(hud->m_hitTop->hotPoint, CScreenSprite::kTopLeft);
    for (CScreenSprite* hit : {hud->m_hitTop, hud->m_hitRight, hud->m_hitLeft, hud->m_hitBottom})
        EXPECT_FLOAT_EQ(hit->alpha, 0.65f) << "made as every other element";
    EXPECT_EQ(hud->m_stripeTop, nullptr) << "no letterbox";
    using Switch = void (*)(MultiplayerHud*, int32_t);
    struct Case {
        Switch show;
        CScreenSprite* icon;
        CScreenSprite* meter;
    };
    const Case boosts[] = {{[](MultiplayerHud* h, int32_t n) { h->ShowSpeedBoost(n); }, hud->m_speed, hud->m_meters[0]},
        {[](MultiplayerHud* h, int32_t n) { h->ShowHealthBoost(n); }, hud->m_healthBoost, hud->m_meters[1]},
        {[](MultiplayerHud* h, int32_t n) { h->ShowPowerBoost(n); }, hud->m_power, hud->m_meters[2]},
        {[](MultiplayerHud* h, int32_t n) { h->ShowRegenerate(n); }, hud->m_regenerate, hud->m_meters[3]}};
    for (const Case& c : boosts) {
        c.show(hud, 3);
        EXPECT_EQ(c.icon->visible, 1);
        EXPECT_EQ(c.meter->visible, 1);
        EXPECT_EQ(c.meter->currentFrame, 2);
        EXPECT_EQ(c.meter->GetFrameCount(), 5);
        c.show(hud, 0);
        EXPECT_EQ(c.icon->visible, 0);
        EXPECT_EQ(c.meter->visible, 0);
    }
    hud->ShowJumpBoots(2);
    EXPECT_EQ(hud->m_jumpBoots->currentFrame, 1);
    hud->ShowJumpBoots(9);
    EXPECT_EQ(hud->m_jumpBoots->currentFrame, 2) << "clamped to the last frame";
    hud->ShowJumpBoots(-1);
    EXPECT_EQ(hud->m_jumpBoots->visible, 0);
    hud->ShowShieldBelt(1);
    hud->ShowEmpathyPlate(2);
    hud->ShowPoisoning(true);
    EXPECT_EQ(hud->m_cross->visible, 0) << "poisoning in place of the cross";
    hud->ShowRage(true);
    hud->ShowFlag(true);
    hud->ShowSpeedBoost(5);
    hud->HideAllPowerUps();
    for (CScreenSprite* sprite : {hud->m_shieldBelt, hud->m_empathyPlate, hud->m_poisoning, hud->m_rage,
             hud->m_flag, hud->m_speed, hud->m_meters[0]})
        EXPECT_EQ(sprite->visible, 0);
    EXPECT_EQ(hud->m_cross->visible, 1);
}

TEST_F(MultiplayerHudTest, TheDeathHelmetStaysActiveASecondAfterTheLastCall)
{
    hud->SetDeathHelmetState(2);
    EXPECT_EQ(hud->m_deathHelmet->currentFrame, 1);
    hud->Update(0.6f);
    hud->SetDeathHelmetState(2);
    hud->Update(0.6f);
    EXPECT_EQ(hud->m_deathHelmet->currentFrame, 1) << "the second call starts the second again";
    hud->Update(0.5f);
    EXPECT_EQ(hud->m_deathHelmet->currentFrame, 0);
    EXPECT_EQ(hud->m_deathHelmet->visible, 1);
    hud->SetDeathHelmetState(7);
    EXPECT_EQ(hud->m_deathHelmet->visible, 1) << "other states change nothing";
    hud->SetDeathHelmetState(0);
    EXPECT_EQ(hud->m_deathHelmet->visible, 0);
}

TEST_F(MultiplayerHudTest, TheLayoutFollowsTheViewsPositionIndex)
{
    struct Case {
        int32_t index;
        float scoreX, scoreY, speedX, meterX, speedY, healthX, rageY;
    };
    const Case cases[] = {{0, 0.87f, 0.9f, 0.9f, 0.87f, 0.3f, 0.25f, 0.78f},
        {2, 0.87f, 0.1f, 0.9f, 0.87f, 0.25f, 0.25f, 0.22f}, {4, 0.1f, 0.9f, 0.07f, 0.13f, 0.3f, 0.65f, 0.78f},
        {6, 0.1f, 0.1f, 0.07f, 0.13f, 0.25f, 0.65f, 0.22f}, {9, 0.87f, 0.9f, 0.9f, 0.87f, 0.3f, 0.25f, 0.78f}};
    for (const Case& c : cases) {
        hud->SetLayout(c.index);
        EXPECT_FLOAT_EQ(hud->m_scorePanel->x, c.scoreX) << c.index;
        EXPECT_FLOAT_EQ(hud->m_scorePanel->y, c.scoreY) << c.index;
        EXPECT_FLOAT_EQ(hud->m_bagTag->x, c.scoreX) << c.index;
        EXPECT_FLOAT_EQ(hud->m_speed->x, c.speedX) << c.index;
        EXPECT_FLOAT_EQ(hud->m_meters[0]->x, c.meterX) << c.index;
        EXPECT_FLOAT_EQ(hud->m_meters[0]->y, c.speedY) << c.index;
        EXPECT_FLOAT_EQ(hud->m_healthPanel->x, c.healthX) << c.index;
        EXPECT_FLOAT_EQ(hud->m_rage->y, c.rageY) << c.index;
        EXPECT_FLOAT_EQ(hud->m_healthPanel->scaleX, 0.75f);
        EXPECT_EQ(hud->m_hitRight->hotPoint, 2);
        EXPECT_FLOAT_EQ(hud->m_hitLeft->y, 1.0f);
    }
    // A third player joins: the view moves to a quarter, the next draw follows.
    hud->SetLayout(0);
    hud->m_layoutIndex = 0;
    view->SetViewPosition(4);
    view->view.SetViewport(320, 0, 639, 239);
    hud->Draw();
    EXPECT_EQ(hud->m_layoutIndex, 4);
    EXPECT_FLOAT_EQ(hud->m_scorePanel->x, 0.1f);
    float x = 0.0f, y = 0.0f;
    hud->GetElementScreenPosition(hud->m_scorePanel, &x, &y);
    EXPECT_FLOAT_EQ(x, 320.0f + 0.1f * 319.0f);
    EXPECT_FLOAT_EQ(y, 0.9f * 239.0f);
}

TEST_F(MultiplayerHudTest, TheNumbersAreTheScoreTheHealthAndTheAmmunitionButNotTheClubs)
{
    WeaponTest::FilledRecords records;
    player->GetScoreRecord()->SetScore(7);
    player->SetHealth(0.3f, false, false);
    WeaponInventory& inventory = player->GetInventory();
    inventory.m_entries.clear();
    WeaponTest::AddEntry(inventory, kWeaponShotgun, 12);
    hud->Draw();
    EXPECT_STREQ(hud->m_lastScoreText, "7");
    EXPECT_STREQ(hud->m_lastHealthText, "1");
    EXPECT_STREQ(hud->m_lastAmmoText, "12");
    inventory.m_entries.clear();
    WeaponTest::AddEntry(inventory, kWeaponWarClub, 0);
    hud->Draw();
    EXPECT_STREQ(hud->m_lastAmmoText, "");
    // Another view's frame draws nothing.
    match.level->currentCamera = nullptr;
    hud->Draw();
    EXPECT_STREQ(hud->m_lastScoreText, "");
}

TEST_F(MultiplayerHudTest, ItDrawsWhileItIsAliveWhateverItsPlayerIs)
{
    player->GetScoreRecord()->SetScore(7);
    struct Case {
        uint8_t hudAlive, playerAlive;
        const char* score;
    };
    const Case cases[] = {{1, 1, "7"}, {0, 1, ""}, {1, 0, "7"}};
    for (const Case& c : cases) {
        hud->alive = c.hudAlive;
        player->alive = c.playerAlive;
        hud->Draw();
        EXPECT_STREQ(hud->m_lastScoreText, c.score) << int(c.hudAlive) << int(c.playerAlive);
    }
    hud->alive = player->alive = 1;
}

TEST_F(MultiplayerHudTest, TheBagTagIconBouncesInsideItsBox)
{
    float px = 0.0f, py = 0.0f;
    hud->GetElementScreenPosition(hud->m_scorePanel, &px, &py);
    for (float dt : {0.01f, 0.1f, 0.3f, 5.0f, 0.05f, 2.0f, 0.2f}) {
        hud->Update(dt);
        float bx = 0.0f, by = 0.0f;
        hud->GetElementScreenPosition(hud->m_bagTag, &bx, &by);
        EXPECT_LE(bx, px + 20.0f + 0.01f) << dt;
        EXPECT_GE(bx, px - 20.0f - 0.01f) << dt;
        EXPECT_LE(by, py + 15.0f + 0.01f) << dt;
        EXPECT_GE(by, py - 15.0f - 0.01f) << dt;
    }
    EXPECT_LT(hud->m_bagVelocity[0], 0.0f) << "turned at the box's edge";
}

} // namespace
