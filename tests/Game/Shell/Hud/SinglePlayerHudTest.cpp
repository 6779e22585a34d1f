// The single-player HUD: its elements, the display mask, the numbers it
// queues, the ammunition icon by weapon, the hit indicators' fades, the
// letterbox and the crosshair's two pictures.
#include <gtest/gtest.h>

#include <string>

#include "Game/Actors/Player/Player.h"
#include "Game/Shell/Hud/Hud.h"
#include "Game/Shell/Screen/CScreenSprite.h"
#include "Game/Weapons/Base/Weapon.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Game/Weapons/Types/WeaponTypeId.h"
#include "../../Weapons/WeaponTestSupport.h"

using PlayerTest::PlayerWorld;

namespace {

// A held weapon of a type that stays in its state.
class PlainWeapon : public Weapon {
public:
    explicit PlainWeapon(int32_t type)
        : Weapon("Weapon", nullptr, nullptr)
    {
        SetWeaponType(type);
    }
    void GoExit() override { }
    void GoEnter() override { }
    void GoIdle() override { }
};

class SinglePlayerHud : public ::testing::Test {
protected:
    void SetUp() override
    {
        player = world.AddPlayer({0, 0, 0});
        hud = player->GetHud();
        ASSERT_NE(hud, nullptr);
        player->GetInventory().m_entries.clear();
    }
    void Hold(int32_t type, int32_t ammo)
    {
        WeaponInventory& inventory = player->GetInventory();
        inventory.m_entries.clear();
        WeaponTest::AddEntry(inventory, type, ammo);
        auto* weapon = new PlainWeapon(type);
        weapon->SetOwner(player);
        Level::AddAndInitialiseActor(world.level, weapon, nullptr);
        inventory.SetWeaponActor(weapon);
    }

    WeaponTest::FilledRecords records;
    PlayerWorld world;
    Player* player = nullptr;
    Hud* hud = nullptr;
};

TEST_F(SinglePlayerHud, InitialiseMakesTheElementsAtTheirPlaces)
{
    EXPECT_TRUE(hud->IsReady());
    EXPECT_EQ(hud->GetCamera(), player->GetCamera());
    EXPECT_EQ(hud->drawLayer, 113);
    EXPECT_EQ(hud->GetSpriteCount(), 11);
    ASSERT_NE(hud->m_crosshair, nullptr);
    EXPECT_EQ(hud->m_crosshair->hotPoint, CScreenSprite::kCentre);
    EXPECT_EQ(hud->m_crosshair->x, 0.5f);
    EXPECT_EQ(hud->m_ammoIcon->GetFrameCount(), 5);
    EXPECT_EQ(hud->m_ammoIcon->x, 0.235f);
    EXPECT_EQ(hud->m_redCross->visible, 0);
    EXPECT_EQ(hud->m_hitBottom->x, 0.515f);
    EXPECT_EQ(hud->m_stripeBottom->y, 0.88f);
    hud->OnResolutionChanged(1280, 960);
    EXPECT_FLOAT_EQ(hud->m_healthPanel->scaleX, 2.0f);
    EXPECT_FLOAT_EQ(hud->m_healthPanel->scaleY, 2.4f);
    EXPECT_FLOAT_EQ(hud->m_hitLeft->scaleX, 10.0f);
    EXPECT_FLOAT_EQ(hud->m_stripeTop->scaleY, 16.0f);
}

TEST_F(SinglePlayerHud, TheMaskKeepsHealthAndAmmunitionAndHidesTheCrosshairInFlight)
{
    struct Case {
        uint32_t mask, stored;
        bool crosshair;
    };
    for (const Case& c : {Case {0x5, 0x0f, false}, Case {0x4, 0x0e, true}, Case {0x8, 0x0a, false},
             Case {0x0, 0x0, false}}) {
        hud->SetDisplayMask(c.mask);
        EXPECT_EQ(hud->GetDisplayMask(), c.stored) << c.mask;
        EXPECT_EQ(hud->m_crosshair->visible != 0, c.crosshair) << c.mask;
    }
    // The club shows no crosshair; nor does a player at a turret.
    Hold(kWeaponWarClub, 0);
    struct NoCrosshair : PlainWeapon {
        NoCrosshair() : PlainWeapon(kWeaponWarClub) {}
        bool ShowsCrosshair() override { return false; }
    };
    auto* club = new NoCrosshair();
    Level::AddAndInitialiseActor(world.level, club, nullptr);
    player->GetInventory().SetWeaponActor(club);
    hud->SetDisplayMask(0x4);
    EXPECT_EQ(hud->m_crosshair->visible, 0);
}

TEST_F(SinglePlayerHud, TheHealthNumberIsAtLeastOneWhileAlive)
{
    struct Case {
        float health;
        const char* shown;
    };
    for (const Case& c : {Case {0.4f, "1"}, Case {0.0f, "0"}, Case {57.9f, "57"}, Case {100.0f, "100"}}) {
        player->SetHealth(c.health, false, false);
        hud->Draw();
        EXPECT_STREQ(hud->m_lastHealthText, c.shown) << c.health;
    }
    hud->SetDisplayMask(0);
    hud->Draw();
    EXPECT_STREQ(hud->m_lastHealthText, "");
}

TEST_F(SinglePlayerHud, TheAmmunitionIconFollowsTheWeaponInHand)
{
    Hold(kWeaponBow, 12);
    hud->Draw();
    EXPECT_EQ(hud->m_ammoIcon->visible, 1);
    EXPECT_EQ(hud->m_ammoIcon->currentFrame, 1);
    EXPECT_STREQ(hud->m_lastAmmoText, "12");
    Hold(kWeaponShotgun, 7);
    hud->Draw();
    EXPECT_EQ(hud->m_ammoIcon->currentFrame, 3);
    EXPECT_STREQ(hud->m_lastAmmoText, "7");
    Hold(kWeaponSniperPistol, 24);
    hud->Draw();
    EXPECT_EQ(hud->m_ammoIcon->currentFrame, 0);
    Hold(kWeaponWarClub, 0);
    hud->Draw();
    EXPECT_EQ(hud->m_ammoIcon->visible, 0);
    EXPECT_STREQ(hud->m_lastAmmoText, "");
    player->GetInventory().RemoveWeaponActor();
    hud->Draw();
    EXPECT_EQ(hud->m_ammoIcon->visible, 0);
}

TEST_F(SinglePlayerHud, AHitIndicatorFadesOverTheHitDurationFromEachHit)
{
    hud->ShowHitLeft(1);
    EXPECT_EQ(hud->m_hitLeft->visible, 1);
    hud->Update(0.5f);
    EXPECT_NEAR(hud->m_hitLeft->alpha, 0.3f / 0.8f, 1e-6f);
    hud->ShowHitLeft(1);
    EXPECT_EQ(hud->m_hitLeft->alpha, 1.0f);
    hud->Update(0.4f);
    EXPECT_NEAR(hud->m_hitLeft->alpha, 0.5f, 1e-6f);
    hud->Update(0.5f);
    EXPECT_EQ(hud->m_hitLeft->alpha, 0.0f);
    EXPECT_EQ(hud->m_hitTimers[0], 0.0f);
    // The player's sides: front left, front right, back left, back right.
    player->GetHud()->ShowHitFrontLeft(1);
    player->GetHud()->ShowHitFrontRight(1);
    player->GetHud()->ShowHitBackRight(1);
    EXPECT_EQ(hud->m_hitTop->visible, 1);
    EXPECT_EQ(hud->m_hitRight->visible, 1);
    EXPECT_EQ(hud->m_hitBottom->visible, 1);
}

TEST_F(SinglePlayerHud, TheLetterboxFadesInAndOutAtThreeAPerSecond)
{
    hud->SetLetterbox(true);
    for (int frame = 0; frame < 9; ++frame)
        hud->Update(1.0f / 30.0f);
    EXPECT_LT(hud->m_letterboxAlpha, 1.0f);
    hud->Update(1.0f / 30.0f);
    EXPECT_FLOAT_EQ(hud->m_stripeTop->alpha, 1.0f);
    EXPECT_EQ(hud->m_stripeBottom->visible, 1);
    hud->SetLetterbox(false);
    for (int frame = 0; frame < 11; ++frame)
        hud->Update(1.0f / 30.0f);
    EXPECT_EQ(hud->m_letterboxAlpha, 0.0f);
    EXPECT_EQ(hud->m_stripeTop->visible, 0);
}

TEST_F(SinglePlayerHud, TheCrosshairStyleChoosesTheDotOrTheTarget)
{
    hud->SetCrosshairStyle(0);
    EXPECT_EQ(hud->m_crosshair->currentFrame, 1);
    hud->SetCrosshairStyle(2);
    EXPECT_EQ(hud->m_crosshair->currentFrame, 1);
    hud->SetCrosshairStyle(1);
    EXPECT_EQ(hud->m_crosshair->currentFrame, 0);
    hud->SetHidden(1);
    EXPECT_FALSE(hud->IsVisible());
    hud->SetHidden(0);
    EXPECT_TRUE(hud->IsVisible());
}

} // namespace
