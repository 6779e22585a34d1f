// The single-player HUD: its elements, the display mask, the numbers it
// queues, the ammunition icon by weapon, the hit indicators' fades, the
// letterbox and the crosshair's two pictures.
#include <gtest/gtest.h>

#include <string>

#include "Game/Actors/Base/GameActor.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Actors/Player/PlayerGame.h"
#include "Engine/Core/Data/FontTable.h"
#include "Game/Shell/Hud/Hud.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Screen/CScreenSprite.h"
#include "Game/Weapons/Base/Weapon.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Game/Weapons/Flight/FlightLockOnDisplay.h"
#include "Game/Weapons/Types/WeaponTypeId.h"
#include "Game/Actors/Cameras/PlayerViewCamera.h"
#include "Game/Shell/Hud/MultiplayerHud.h"
#include "Game/Shell/Screen/Font.h"
#include "Game/Shell/Screen/TextQueue.h"
#include "../KavanGameFixture.h"
#include "../Screen/ScreenTestSupport.h"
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
    // The three state handlers are empty, so entering, idling or leaving has no effect and a
    // test's result depends only on the weapon type and the ammunition count.
    void GoExit() override { }
    void GoEnter() override { }
    void GoIdle() override { }
};

class SinglePlayerHud : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no test goes on with a null hud.
    // Emptying the inventory leaves Hold as the one source of ammunition counts.
    void SetUp() override
    {
        player = world.AddPlayer({0, 0, 0});
        hud = player->GetHud();
        ASSERT_NE(hud, nullptr);
        player->GetInventory().m_entries.clear();
    }
    // Puts exactly one weapon in the player's hand. The old entries go first, so the count the HUD
    // finds can only be the one given here. The owner is set before the level initialises the
    // weapon, and only then does the inventory take it as the weapon in hand.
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

    // Declared before the world, so the records are built first and destroyed last, and exist for
    // as long as the world and its player do.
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
    // Twice 640 x 480 on both axes, so each design scale doubles: the health panel's 1.2 becomes
    // 2.4, a hit indicator's 5 becomes 10 and a stripe's 8 becomes 16.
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
    // Any mask but zero gains the bits 0x0a: 0x5 is stored as 0x0f, 0x4 as 0x0e and 0x8 as 0x0a,
    // while 0 stays 0. The crosshair needs bit 0x4 with bit 0x1 clear, which is why 0x5 hides it
    // and 0x4 shows it.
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
    // Setting the mask judges the crosshair again, now against the weapon just put in hand. The
    // same 0x4 showed it in the loop above, when no weapon was held.
    hud->SetDisplayMask(0x4);
    EXPECT_EQ(hud->m_crosshair->visible, 0);
}

TEST_F(SinglePlayerHud, TheHealthNumberIsAtLeastOneWhileAlive)
{
    struct Case {
        float health;
        const char* shown;
    };
    // The fraction is dropped, not rounded: 57.9 shows 57. Plain truncation would show 0 for 0.4,
    // so a player who still has some health gets 1, and 0 is left for a health of exactly zero.
    for (const Case& c : {Case {0.4f, "1"}, Case {0.0f, "0"}, Case {57.9f, "57"}, Case {100.0f, "100"}}) {
        player->SetHealth(c.health, false, false);
        hud->Draw();
        EXPECT_STREQ(hud->m_lastHealthText, c.shown) << c.health;
    }
    // With no bits set the next draw empties the stored text, so the last number doesn't linger.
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
    // A weapon without ammunition hides the icon and empties the text; it does not show a 0. An
    // empty hand, tested next, hides the icon as well.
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
    // The fade is linear over 0.8 seconds and the alpha is the share of time left: after 0.5
    // seconds 0.3 remain, giving 0.3 / 0.8 = 0.375.
    hud->Update(0.5f);
    EXPECT_NEAR(hud->m_hitLeft->alpha, 0.3f / 0.8f, 1e-6f);
    // A second hit during the fade starts the full 0.8 seconds again and does not add to the 0.3
    // left. That is why 0.4 seconds later the alpha is 0.5.
    hud->ShowHitLeft(1);
    EXPECT_EQ(hud->m_hitLeft->alpha, 1.0f);
    hud->Update(0.4f);
    EXPECT_NEAR(hud->m_hitLeft->alpha, 0.5f, 1e-6f);
    // The step is longer than the 0.4 seconds left, so both timer and alpha must stop at exactly
    // zero and not go negative.
    hud->Update(0.5f);
    EXPECT_EQ(hud->m_hitLeft->alpha, 0.0f);
    EXPECT_EQ(hud->m_hitTimers[0], 0.0f);
    // The player's sides: front left, front right, back left, back right.
    player->GetHud()->ShowHitFrontLeft(1);
    // Together these calls light the top, right and bottom indicators. The left one was already
    // shown above, so it could prove nothing here.
    player->GetHud()->ShowHitFrontRight(1);
    player->GetHud()->ShowHitBackRight(1);
    EXPECT_EQ(hud->m_hitTop->visible, 1);
    EXPECT_EQ(hud->m_hitRight->visible, 1);
    EXPECT_EQ(hud->m_hitBottom->visible, 1);
}

TEST_F(SinglePlayerHud, TheLetterboxFadesInAndOutAtThreeAPerSecond)
{
    hud->SetLetterbox(true);
    // At three per second a frame of 1/30 second adds 0.1, so nine frames reach about 0.9 and the
    // tenth completes the fade.
    for (int frame = 0; frame < 9; ++frame)
        hud->Update(1.0f / 30.0f);
    EXPECT_LT(hud->m_letterboxAlpha, 1.0f);
    hud->Update(1.0f / 30.0f);
    EXPECT_FLOAT_EQ(hud->m_stripeTop->alpha, 1.0f);
    EXPECT_EQ(hud->m_stripeBottom->visible, 1);
    hud->SetLetterbox(false);
    // Ten steps of 0.1 may leave a tiny rest in floating point. The eleventh makes sure the fade
    // has ended, at which point the alpha is exactly zero and the stripes are hidden.
    for (int frame = 0; frame < 11; ++frame)
        hud->Update(1.0f / 30.0f);
    EXPECT_EQ(hud->m_letterboxAlpha, 0.0f);
    EXPECT_EQ(hud->m_stripeTop->visible, 0);
}

TEST_F(SinglePlayerHud, TheCrosshairStyleChoosesTheDotOrTheTarget)
{
    hud->SetCrosshairStyle(0);
    EXPECT_EQ(hud->m_crosshair->currentFrame, 1);
    // Style 2 gives the same picture as 0; of the three styles only 1 selects frame 0.
    hud->SetCrosshairStyle(2);
    EXPECT_EQ(hud->m_crosshair->currentFrame, 1);
    hud->SetCrosshairStyle(1);
    EXPECT_EQ(hud->m_crosshair->currentFrame, 0);
    hud->SetHidden(1);
    EXPECT_FALSE(hud->IsVisible());
    hud->SetHidden(0);
    EXPECT_TRUE(hud->IsVisible());
}

TEST_F(SinglePlayerHud, ANewHudStartsFromItsDefaultsAndResetReturnsToThem)
{
    // Shared by both halves of the test, so a HUD after Reset is held to the same values as one
    // just constructed. A new default belongs here.
    auto expectDefaults = [](const Hud& h) {
        EXPECT_EQ(h.m_ammoType, 1);
        EXPECT_EQ(h.m_ammoMode, 0);
        EXPECT_EQ(h.m_displayMask, 0x0au);
        for (float timer : h.m_hitTimers)
            EXPECT_EQ(timer, 0.0f);
        EXPECT_EQ(h.m_letterboxTarget, 0.0f);
        EXPECT_EQ(h.m_letterboxAlpha, 0.0f);
    };
    // Constructed but not initialised: player, camera, font, number positions and hit duration are
    // already set, while the sprites don't exist yet and the crosshair pointer is null.
    Hud fresh(player, player->GetCamera());
    expectDefaults(fresh);
    EXPECT_EQ(fresh.m_ready, 0);
    EXPECT_EQ(fresh.m_crosshair, nullptr);
    EXPECT_EQ(fresh.GetSpriteCount(), 0);
    EXPECT_EQ(fresh.GetPlayer(), player);
    EXPECT_EQ(fresh.GetCamera(), player->GetCamera());
    FontTable* fonts = world.game->GetFontTable();
    EXPECT_EQ(static_cast<void*>(fresh.m_font), fonts ? static_cast<void*>(fonts->GetFont(1)) : nullptr);
    EXPECT_EQ(fresh.m_ammoNumberPosition[0], 0.18f);
    EXPECT_EQ(fresh.m_ammoNumberPosition[1], 0.876f);
    EXPECT_EQ(fresh.m_healthNumberPosition[0], 0.08f);
    EXPECT_EQ(fresh.m_healthNumberPosition[1], 0.876f);
    EXPECT_EQ(fresh.m_hitDuration, 0.8f);
    EXPECT_FALSE(IsKindOf(&GameActor::s_classInfo, fresh.GetClassInfo())) << "not a game actor";

    Hold(kWeaponShotgun, 7);
    hud->Draw();
    // The state is moved off its defaults before Reset: the mask becomes 0x0f, the top timer runs
    // with 0.7 seconds left, and the letterbox has a target and an alpha of about 0.3 after the
    // 0.1 second update. Otherwise a Reset that did nothing would pass.
    hud->SetDisplayMask(0x5);
    hud->ShowHitTop(1);
    hud->SetLetterbox(true);
    hud->Update(0.1f);
    hud->Reset();
    expectDefaults(*hud);
}

TEST_F(SinglePlayerHud, EveryElementHasItsPlaceFramesAndScaleFor640By480)
{
    // Twice the design width, 1.25 times its height: the axes scale apart.
    hud->OnResolutionChanged(1280, 600);
    const float sx = 2.0f, sy = 1.25f;
    // A visible value of -1 means the flag isn't compared; it is used for the crosshair and the
    // ammunition icon, whose visibility depends on the mask and the weapon. The scales are design
    // values, multiplied by sx and sy in the check: the health panel's 1.2 becomes 1.2 * 1.25 =
    // 1.5.
    struct Case {
        const char* name;
        CScreenSprite* sprite;
        float x, y;
        int32_t visible, frames, hotPoint;
        float scaleX, scaleY; // times sx, sy
    };
    const Case cases[] = {
        {"crosshair", hud->m_crosshair, 0.5f, 0.5f, -1, 2, 4, 1.0f, 1.0f},
        {"health panel", hud->m_healthPanel, 0.065f, 0.85f, 1, 1, 0, 1.0f, 1.2f},
        {"ammunition icon", hud->m_ammoIcon, 0.235f, 0.865f, -1, 5, 0, 0.75f, 0.75f},
        {"cross", hud->m_cross, 0.1325f, 0.865f, 1, 1, 0, 0.375f, 0.375f},
        {"red cross", hud->m_redCross, 0.1325f, 0.865f, 0, 1, 0, 0.375f, 0.375f},
        {"top hit", hud->m_hitTop, -0.03f, -0.005f, 0, 1, 0, 5.0f, 3.75f},
        {"right hit", hud->m_hitRight, 0.52f, -0.005f, 0, 1, 0, 5.0f, 3.75f},
        {"left hit", hud->m_hitLeft, 0.0f, 0.5f, 0, 1, 0, 5.0f, 3.75f},
        {"bottom hit", hud->m_hitBottom, 0.515f, 0.5f, 0, 1, 0, 5.0f, 3.75f},
        {"top stripe", hud->m_stripeTop, 0.0f, 0.0f, 0, 1, 0, 80.0f, 8.0f},
        {"bottom stripe", hud->m_stripeBottom, 0.0f, 0.88f, 0, 1, 0, 80.0f, 8.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stops the test before a null sprite is read; the trace above names the element
        // concerned.
        ASSERT_NE(c.sprite, nullptr);
        EXPECT_EQ(c.sprite->x, c.x);
        EXPECT_EQ(c.sprite->y, c.y);
        if (c.visible >= 0) {
            EXPECT_EQ(c.sprite->visible, c.visible);
        }
        EXPECT_EQ(c.sprite->GetFrameCount(), c.frames);
        EXPECT_EQ(c.sprite->currentFrame, 0);
        EXPECT_EQ(c.sprite->hotPoint, c.hotPoint);
        EXPECT_FLOAT_EQ(c.sprite->scaleX, c.scaleX * sx);
        EXPECT_FLOAT_EQ(c.sprite->scaleY, c.scaleY * sy);
    }
}

TEST_F(SinglePlayerHud, EachHitSideShowsAndFadesItsOwnIndicator)
{
    using Show = void (Hud::*)(int32_t);
    struct Case {
        Show show;
        CScreenSprite* sprite;
    };
    const Case cases[] = {{&Hud::ShowHitLeft, hud->m_hitLeft}, {&Hud::ShowHitRight, hud->m_hitRight},
        {&Hud::ShowHitTop, hud->m_hitTop}, {&Hud::ShowHitBottom, hud->m_hitBottom}};
    for (const Case& c : cases) {
        // Half alpha serves as a marker on all four. An indicator whose timer isn't running must
        // keep it through Update, so a change shows that the wrong side was started.
        for (const Case& other : cases)
            other.sprite->SetAlpha(0.5f);
        (hud->*c.show)(1);
        EXPECT_EQ(c.sprite->visible, 1);
        EXPECT_EQ(c.sprite->alpha, 1.0f);
        // 0.2 of the 0.8 seconds have passed, so 0.6 / 0.8 = 0.75 is left.
        hud->Update(0.2f);
        EXPECT_FLOAT_EQ(c.sprite->alpha, 0.75f);
        for (const Case& other : cases)
            if (other.sprite != c.sprite) {
                EXPECT_EQ(other.sprite->alpha, 0.5f) << "only the side hit fades";
            }
        hud->Update(1.0f);
        EXPECT_EQ(c.sprite->alpha, 0.0f);
        // Shown with 0: hidden, yet its alpha and fade start again.
        (hud->*c.show)(0);
        EXPECT_EQ(c.sprite->visible, 0);
        EXPECT_EQ(c.sprite->alpha, 1.0f);
        hud->Update(0.4f);
        EXPECT_FLOAT_EQ(c.sprite->alpha, 0.5f);
        // Uses up the 0.4 seconds still on this timer. If it kept running, the next round's Update
        // would change this indicator's marker and the check on the other sides would fail.
        hud->Update(1.0f);
    }
}

TEST_F(SinglePlayerHud, TheAmmunitionIconHasAFramePerWeaponTypeOrIsHidden)
{
    // -1: icon hidden, no number.
    const int32_t frames[kWeaponTypeCount] = {-1, -1, 1, 2, 0, 0, 3, 0, 0, 0, 0, -1, 0, 0, 0};
    // The table is indexed by the weapon type's number. A type added without its own entry would
    // get zero from the array initialiser, and the test would then expect a visible icon at frame
    // 0.
    for (int32_t type = kWeaponWarClub; type < kWeaponTypeCount; ++type) {
        Hold(type, 5);
        hud->Draw();
        EXPECT_EQ(hud->m_ammoIcon->visible, frames[type] >= 0 ? 1 : 0) << type;
        EXPECT_STREQ(hud->m_lastAmmoText, frames[type] >= 0 ? "5" : "") << type;
        if (frames[type] >= 0) {
            EXPECT_EQ(hud->m_ammoIcon->currentFrame, frames[type]) << type;
        }
    }
    // Without the ammunition bit the icon goes, whatever is held.
    Hold(kWeaponBow, 5);
    // Written straight to the field, because SetDisplayMask adds 0x0a to any mask but zero and so
    // would bring the ammunition bit back.
    hud->m_displayMask = Hud::kHealthNumber;
    hud->Draw();
    EXPECT_EQ(hud->m_ammoIcon->visible, 0);
    EXPECT_STREQ(hud->m_lastAmmoText, "");
}

TEST_F(SinglePlayerHud, DrawingTheHealthBringsBackTheWhiteCross)
{
    // Starts from the opposite state, with the red cross showing, so the draw itself has to swap
    // the two.
    hud->m_cross->visible = 0;
    hud->m_redCross->visible = 1;
    hud->Draw();
    EXPECT_EQ(hud->m_cross->visible, 1);
    EXPECT_EQ(hud->m_redCross->visible, 0);
}

TEST_F(SinglePlayerHud, TheCrosshairGoesAtATurretAndWhileFlying)
{
    hud->SetDisplayMask(0x4);
    ASSERT_EQ(hud->m_crosshair->visible, 1);
    player->SetMode0(Player::kUsingTurret);
    // The mask is set again because that call decides the crosshair's visibility from the player's
    // mode. The stored mask keeps 0x4, so leaving the turret and setting it once more brings the
    // crosshair back.
    hud->SetDisplayMask(0x4);
    EXPECT_EQ(hud->m_crosshair->visible, 0);
    EXPECT_EQ(hud->GetDisplayMask(), 0x0eu) << "the bit stays";
    player->SetMode0(Player::kIdle);
    hud->SetDisplayMask(0x4);
    ASSERT_EQ(hud->m_crosshair->visible, 1);
    player->Properties().playerType = Player::kFlying;
    // For a flying player the draw alone hides the crosshair, with no new call to SetDisplayMask.
    hud->Draw();
    EXPECT_EQ(hud->m_crosshair->visible, 0);
}

TEST_F(SinglePlayerHud, InAFlightGameTheMaskIsThreeOrNoneInACinemaAndTheCountIsTheFlightWeapons)
{
    FlightLockOnDisplay display(player);
    display.m_missileCount = 6;
    // The player holds a plain pointer to this local object, so it must be cleared before the test
    // ends, as is done further down.
    player->m_lockOnDisplay = &display;
    // The flight and cinema flags are static and outlast the fixture. Both are switched off again
    // before the end, or later tests would run as a flight game.
    PlayerGame::SetFlightGame(true);
    hud->SetDisplayMask(0x0e);
    // In a flight game the draw itself replaces the mask, so the 0x0e just set becomes 3.
    hud->Draw();
    EXPECT_EQ(hud->GetDisplayMask(), 3u);
    EXPECT_EQ(hud->m_ammoIcon->visible, 1);
    EXPECT_STREQ(hud->m_lastAmmoText, "6");
    PlayerGame::SetCinemaRunning(true);
    hud->Draw();
    EXPECT_EQ(hud->GetDisplayMask(), 0u);
    EXPECT_EQ(hud->m_ammoIcon->visible, 0);
    EXPECT_STREQ(hud->m_lastAmmoText, "");
    // The draw handles the health before it changes the mask, and the ammunition after. The first
    // draw in the cinema therefore empties only the ammunition text, and the health text goes with
    // this second one.
    hud->Draw();
    EXPECT_STREQ(hud->m_lastHealthText, "") << "the health waits for the mask";
    PlayerGame::SetCinemaRunning(false);
    player->m_lockOnDisplay = nullptr;
    hud->Draw();
    EXPECT_EQ(hud->GetDisplayMask(), 3u);
    EXPECT_EQ(hud->m_ammoIcon->visible, 1);
    EXPECT_STREQ(hud->m_lastAmmoText, "") << "no flight weapon, no count";
    PlayerGame::SetFlightGame(false);
}

// The HUD and crosshair options of a started game ("Options.hst" items 2
// and 3; only 1 counts as on).
using HudOptions = KavanGameData;

TEST_F(HudOptions, WithTheHudOptionOffTheMaskIsNoneAndThePanelsGo)
{
    WriteData();
    KavanGame& game = Start();
    HistoryFile& options = History(game, "Options.hst");
    // Set before the HUDs are made, since the multiplayer HUD already reads the option while it is
    // being constructed.
    options.SetValue(2, 0);
    options.SetValue(3, 1);
    Hud hud(nullptr, nullptr);
    hud.Initialise();
    MultiplayerHud multiplayer(nullptr, nullptr);
    EXPECT_EQ(multiplayer.m_healthPanel->visible, 0) << "hidden from the start";
    EXPECT_EQ(multiplayer.m_cross->visible, 0);
    for (Hud* h : {&hud, static_cast<Hud*>(&multiplayer)}) {
        // Forced on, so that finding them hidden afterwards proves SetDisplayMask did it.
        h->m_healthPanel->visible = 1;
        h->m_cross->visible = 1;
        h->SetDisplayMask(0x5);
        EXPECT_EQ(h->GetDisplayMask(), 0u);
        EXPECT_EQ(h->m_healthPanel->visible, 0);
        EXPECT_EQ(h->m_cross->visible, 0);
    }
    hud.m_redCross->visible = 1;
    hud.SetDisplayMask(0x4);
    EXPECT_EQ(hud.m_redCross->visible, 0);
    EXPECT_EQ(hud.m_crosshair->visible, 1) << "the crosshair has its own option";
    // The options are read at each SetDisplayMask, so a change reaches an existing HUD with the
    // next call and needs no new HUD.
    options.SetValue(3, 0);
    hud.SetDisplayMask(0x4);
    EXPECT_EQ(hud.m_crosshair->visible, 0);
    options.SetValue(2, 1);
    hud.SetDisplayMask(0x4);
    EXPECT_EQ(hud.GetDisplayMask(), 0x0eu);
    EXPECT_EQ(hud.m_healthPanel->visible, 1);
}

// On a 640 x 480 screen with a font: where the numbers are queued.
TEST(SinglePlayerHudOnScreen, TheHealthNumberIsPlacedInThePlayersView)
{
    ScreenTest::Rig rig;
    // The HUD picks its font in its constructor, so the font has to be loaded before the HUD is
    // created.
    ASSERT_EQ(rig.LoadFont("hud.fnt", 128, 8.0f, 16.0f), 1);
    Level* level = rig.PushLevel();
    auto* camera = new PlayerViewCamera;
    Level::AddAndInitialiseActor(level, camera, nullptr);
    // The view is the lower right quarter of the screen, given by its left, top, right and bottom
    // edges. With a view starting at 0, 0 a forgotten offset would go unnoticed.
    camera->view.SetViewport(320, 240, 640, 480);
    auto* hud = new Hud(nullptr, camera);
    Level::AddAndInitialiseActor(level, hud, nullptr);
    level->currentCamera = camera;
    const int32_t before = TextQueue::GetCount();
    hud->Draw();
    ASSERT_EQ(TextQueue::GetCount(), before + 1) << "the health only: no player, no weapon";
    EXPECT_STREQ(hud->m_lastHealthText, "0");
    const TextQueueEntry& entry = TextQueue::GetEntry(before);
    // The position is a fraction of the view, added to its corner: 320 + 320 * 0.08 = 345.6 across
    // and 240 + 240 * 0.876 = 450.24 down.
    EXPECT_FLOAT_EQ(entry.x, 320.0f + 320.0f * 0.08f);
    EXPECT_FLOAT_EQ(entry.y, 240.0f + 240.0f * 0.876f);
    // The text keeps its full scale although the view is only half the screen's width and height.
    EXPECT_EQ(entry.scaleX, 1.0f);
    EXPECT_EQ(entry.scaleY, 1.0f);
    // The four edges are joined by OR, so the result is zero only if each of them is zero.
    EXPECT_EQ(entry.clipLeft | entry.clipTop | entry.clipRight | entry.clipBottom, 0);
    level->currentCamera = nullptr;
}

} // namespace
