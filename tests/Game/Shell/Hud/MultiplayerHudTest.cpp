// The multiplayer HUD: the icon switches and their frames, the death
// helmet's second of the active frame, the layout by the view's position
// index (again when the index changes), the numbers it draws and the
// bag-tag icon's bounce inside its box.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Game/Actors/Cameras/PlayerViewCamera.h"
#include "Game/Actors/Player/PlayerGame.h"
#include "Game/Shell/Hud/MultiplayerHud.h"
#include "Game/Shell/Rules/ScoreRecord.h"
#include "Game/Shell/Screen/CScreenSprite.h"
#include "Game/Shell/Screen/ScreenDraw.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Game/Weapons/Flight/FlightLockOnDisplay.h"
#include "Game/Weapons/Types/WeaponTypeId.h"
#include "Game/Shell/Screen/Font.h"
#include "Game/Shell/Screen/TextQueue.h"
#include "../Rules/MatchTestSupport.h"
#include "../Screen/ScreenTestSupport.h"
#include "../../Weapons/WeaponTestSupport.h"
#include "Shared/World/Core/Game/Level.h"
#include "tools/FontFileWriter.h"

namespace {

using MatchTest::Match;

// Sets up one match with a player, a view over the whole screen and that player's HUD. The HUD's
// elements are public, so the tests call a switch, Update or Draw and then read the sprites
// directly.
class MultiplayerHudTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        player = match.AddPlayer("ash", {0.0f, 0.0f, 0.0f});
        view = new PlayerViewCamera;
        Level::AddAndInitialiseActor(match.level, view, nullptr);
        // Element positions are fractions of right minus left and bottom minus top, so full width
        // counts as 639 pixels here.
        view->view.SetViewport(0, 0, 639, 479);
        hud = new MultiplayerHud(player, view);
        Level::AddAndInitialiseActor(match.level, hud, nullptr);
        // The HUD draws only in the frame of its own view, so its camera must be the level's
        // current one or Draw shows nothing.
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
    // Pairs each boost's switch with its icon and meter. The lambdas capture nothing, so they
    // convert to plain function pointers and one loop can drive all four.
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
        // A count of n shows frame n - 1, so 3 gives frame 2 of the meter's five.
        c.show(hud, 3);
        EXPECT_EQ(c.icon->visible, 1);
        EXPECT_EQ(c.meter->visible, 1);
        EXPECT_EQ(c.meter->currentFrame, 2);
        EXPECT_EQ(c.meter->GetFrameCount(), 5);
        // A count of 0 hides the icon and its meter together.
        c.show(hud, 0);
        EXPECT_EQ(c.icon->visible, 0);
        EXPECT_EQ(c.meter->visible, 0);
    }
    // The boots have three frames and no separate meter: 2 gives frame 1, 9 would give frame 8 and
    // is held at 2, and a negative count hides them.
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
    // One sprite from each kind of switch has been turned on first, so the loop below sees real
    // changes.
    hud->HideAllPowerUps();
    for (CScreenSprite* sprite : {hud->m_shieldBelt, hud->m_empathyPlate, hud->m_poisoning, hud->m_rage,
             hud->m_flag, hud->m_speed, hud->m_meters[0]})
        EXPECT_EQ(sprite->visible, 0);
    // Hiding the power-ups also ends the poisoning display, so the cross it had replaced comes
    // back.
    EXPECT_EQ(hud->m_cross->visible, 1);
}

TEST_F(MultiplayerHudTest, TheDeathHelmetStaysActiveASecondAfterTheLastCall)
{
    // State 2 shows the active frame, frame 1, and starts a countdown of one second.
    hud->SetDeathHelmetState(2);
    EXPECT_EQ(hud->m_deathHelmet->currentFrame, 1);
    hud->Update(0.6f);
    hud->SetDeathHelmetState(2);
    // 0.6 + 0.6 would pass the second, but the repeated call began it anew, so only 0.6 has been
    // counted.
    hud->Update(0.6f);
    EXPECT_EQ(hud->m_deathHelmet->currentFrame, 1) << "the second call starts the second again";
    // Now 0.6 + 0.5 = 1.1 has passed since the last call. The helmet returns to frame 0 but stays
    // on show.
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
    // From index 0, index 2 moves the score panel to the top, index 4 moves it to the left and
    // index 6 does both. Index 9 has no layout of its own and gives the values of index 0.
    const Case cases[] = {{0, 0.87f, 0.9f, 0.9f, 0.87f, 0.3f, 0.25f, 0.78f},
        {2, 0.87f, 0.1f, 0.9f, 0.87f, 0.25f, 0.25f, 0.22f}, {4, 0.1f, 0.9f, 0.07f, 0.13f, 0.3f, 0.65f, 0.78f},
        {6, 0.1f, 0.1f, 0.07f, 0.13f, 0.25f, 0.65f, 0.22f}, {9, 0.87f, 0.9f, 0.9f, 0.87f, 0.3f, 0.25f, 0.78f}};
    for (const Case& c : cases) {
        hud->SetLayout(c.index);
        EXPECT_FLOAT_EQ(hud->m_scorePanel->x, c.scoreX) << c.index;
        EXPECT_FLOAT_EQ(hud->m_scorePanel->y, c.scoreY) << c.index;
        // The bag-tag icon starts from the score panel's place in every layout.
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
    // Sets the remembered index by hand to differ from the view's, which is what makes the next
    // Draw lay everything out again.
    hud->m_layoutIndex = 0;
    view->SetViewPosition(4);
    view->view.SetViewport(320, 0, 639, 239);
    hud->Draw();
    EXPECT_EQ(hud->m_layoutIndex, 4);
    EXPECT_FLOAT_EQ(hud->m_scorePanel->x, 0.1f);
    float x = 0.0f, y = 0.0f;
    hud->GetElementScreenPosition(hud->m_scorePanel, &x, &y);
    // The viewport's left edge is added to the fraction of its width: 320 + 0.1 x (639 - 320) =
    // 351.9.
    EXPECT_FLOAT_EQ(x, 320.0f + 0.1f * 319.0f);
    // This view starts at the top of the screen, so nothing is added: 0.9 x 239 = 215.1.
    EXPECT_FLOAT_EQ(y, 0.9f * 239.0f);
}

TEST_F(MultiplayerHudTest, TheNumbersAreTheScoreTheHealthAndTheAmmunitionButNotTheClubs)
{
    WeaponTest::FilledRecords records;
    player->GetScoreRecord()->SetScore(7);
    // Health of 0.3 is shown as 1, not 0, so a player with any health left does not read as dead.
    player->SetHealth(0.3f, false, false);
    WeaponInventory& inventory = player->GetInventory();
    inventory.m_entries.clear();
    WeaponTest::AddEntry(inventory, kWeaponShotgun, 12);
    hud->Draw();
    EXPECT_STREQ(hud->m_lastScoreText, "7");
    EXPECT_STREQ(hud->m_lastHealthText, "1");
    EXPECT_STREQ(hud->m_lastAmmoText, "12");
    inventory.m_entries.clear();
    // The club uses no ammunition, so the number is left empty rather than shown as 0.
    WeaponTest::AddEntry(inventory, kWeaponWarClub, 0);
    hud->Draw();
    EXPECT_STREQ(hud->m_lastAmmoText, "");
    // Another view's frame draws nothing.
    match.level->currentCamera = nullptr;
    hud->Draw();
    // The score is still 7. The empty text shows that Draw clears the old numbers even when it
    // draws nothing.
    EXPECT_STREQ(hud->m_lastScoreText, "");
}

TEST_F(MultiplayerHudTest, TheNumbersAreCentredOnTheScoreAndEitherSideOfTheHealthPanel)
{
    WeaponTest::FilledRecords records;
    // The inner call writes a texture file holding only its four-character mark and returns its
    // path, which the font then names as its texture.
    const std::string path = match.dir.Write("hud.fnt",
        Tools::FontFileWriter::Grid(128, 8.0f, 16.0f, match.dir.Write("hud.dds", std::string("DDS "))).Build());
    Font font(path.c_str());
    // The HUD and the queue are put back however the test ends.
    struct Restore {
        MultiplayerHud* hud;
        // Read when the object is made, before Init below, so the destructor shuts down only a
        // queue that this test started.
        bool queueWasUp = TextQueue::IsInitialised();
        ~Restore()
        {
            // The font is a local of this test. This object is declared after it and so is
            // destroyed first, which clears the HUD's pointer while the font still exists.
            hud->m_font = nullptr;
            if (!queueWasUp)
                TextQueue::Shutdown();
        }
    } restore {hud};
    if (!restore.queueWasUp)
        TextQueue::Init();
    hud->m_font = &font;
    player->GetScoreRecord()->SetScore(12);
    // The fraction is dropped and not rounded: 57.9 is shown as 57.
    player->SetHealth(57.9f, false, false);
    WeaponInventory& inventory = player->GetInventory();
    inventory.m_entries.clear();
    WeaponTest::AddEntry(inventory, kWeaponShotgun, 8);
    // The queue may already hold entries, so everything below is counted from here.
    const int32_t before = TextQueue::GetCount();
    hud->Draw();
    // One entry each for the score, the health and the ammunition, queued in that order.
    ASSERT_EQ(TextQueue::GetCount(), before + 3);
    float scoreX = 0.0f, scoreY = 0.0f, panelX = 0.0f, panelY = 0.0f;
    hud->GetElementScreenPosition(hud->m_scorePanel, &scoreX, &scoreY);
    hud->GetElementScreenPosition(hud->m_healthPanel, &panelX, &panelY);
    struct Case {
        const char* text;
        float x, y, scale;
    };
    // The score sits on its panel's centre at scale 0.6. Health and ammunition share the health
    // panel, 25 pixels to its left and right, at scale 0.4.
    const Case cases[] = {{"12", scoreX, scoreY, 0.6f}, {"57", panelX - 25.0f, panelY, 0.4f},
        {"8", panelX + 25.0f, panelY, 0.4f}};
    for (int32_t i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        const TextQueueEntry& entry = TextQueue::GetEntry(before + i);
        int32_t length = 0;
        const char* text = TextQueue::GetEntryText(before + i, &length);
        // The text is taken by its stated length, not by looking for a terminator.
        EXPECT_EQ(std::string(text, size_t(length)), c.text);
        float width = 0.0f, height = 0.0f;
        font.MeasureTextScaled(c.text, &width, &height, c.scale, c.scale);
        // The queue stores the text's top left corner, so centring subtracts half the measured
        // size.
        EXPECT_FLOAT_EQ(entry.x, c.x - width / 2.0f) << c.text;
        EXPECT_FLOAT_EQ(entry.y, c.y - height / 2.0f) << c.text;
        EXPECT_EQ(entry.scaleX, c.scale) << c.text;
        EXPECT_EQ(entry.scaleY, c.scale) << c.text;
        EXPECT_EQ(entry.layerKey, 0u) << c.text;
    }
}

TEST_F(MultiplayerHudTest, ItDrawsWhileItIsAliveWhateverItsPlayerIs)
{
    player->GetScoreRecord()->SetScore(7);
    struct Case {
        uint8_t hudAlive, playerAlive;
        const char* score;
    };
    // Only the HUD's own flag decides: a dead HUD leaves the text empty, while a dead player's
    // score is still drawn.
    const Case cases[] = {{1, 1, "7"}, {0, 1, ""}, {1, 0, "7"}};
    for (const Case& c : cases) {
        hud->alive = c.hudAlive;
        player->alive = c.playerAlive;
        hud->Draw();
        EXPECT_STREQ(hud->m_lastScoreText, c.score) << int(c.hudAlive) << int(c.playerAlive);
    }
    // Both flags are put back before the fixture is torn down.
    hud->alive = player->alive = 1;
}

TEST_F(MultiplayerHudTest, TheBagTagIconBouncesInsideItsBox)
{
    float px = 0.0f, py = 0.0f;
    hud->GetElementScreenPosition(hud->m_scorePanel, &px, &py);
    // The box reaches 20 pixels to each side of the score panel and 15 above and below. A step of
    // 5 seconds is worth 500 pixels, far more than the box holds, so the icon must be held at the
    // edge however long a frame lasts.
    for (float dt : {0.01f, 0.1f, 0.3f, 5.0f, 0.05f, 2.0f, 0.2f}) {
        hud->Update(dt);
        float bx = 0.0f, by = 0.0f;
        hud->GetElementScreenPosition(hud->m_bagTag, &bx, &by);
        // The extra 0.01 allows for rounding when fractions are turned into pixels.
        EXPECT_LE(bx, px + 20.0f + 0.01f) << dt;
        EXPECT_GE(bx, px - 20.0f - 0.01f) << dt;
        EXPECT_LE(by, py + 15.0f + 0.01f) << dt;
        EXPECT_GE(by, py - 15.0f - 0.01f) << dt;
    }
    // The 0.3, 5.0 and 2.0 second steps each reach a side edge, so the direction turns three times
    // and ends leftwards.
    EXPECT_LT(hud->m_bagVelocity[0], 0.0f) << "turned at the box's edge";
}

TEST_F(MultiplayerHudTest, TheBagTagIconMovesAHundredPixelsASecondAndTurnsAtTheBoxEdges)
{
    float px = 0.0f, py = 0.0f;
    hud->GetElementScreenPosition(hud->m_scorePanel, &px, &py);
    struct Step {
        float dt, dx, dy, vx, vy; // the icon's place from the panel's after the step
    };
    // Both axes move 100 pixels a second and turn separately. In the second step x reaches 20,
    // while y would reach 20 and is held at 15, so both turn. In the fourth, y would go from 10 to
    // -20 and is held at -15, while x only gets to -15 and keeps its direction.
    const Step steps[] = {{0.1f, 10.0f, 10.0f, 1.0f, 1.0f}, {0.1f, 20.0f, 15.0f, -1.0f, -1.0f},
        {0.05f, 15.0f, 10.0f, -1.0f, -1.0f}, {0.3f, -15.0f, -15.0f, -1.0f, 1.0f},
        {0.1f, -20.0f, -5.0f, 1.0f, 1.0f}};
    for (const Step& s : steps) {
        hud->Update(s.dt);
        float bx = 0.0f, by = 0.0f;
        hud->GetElementScreenPosition(hud->m_bagTag, &bx, &by);
        // Measured from the panel, so the result does not depend on where the layout puts it.
        EXPECT_NEAR(bx - px, s.dx, 1e-3f) << s.dt;
        EXPECT_NEAR(by - py, s.dy, 1e-3f) << s.dt;
        // The velocity holds only a direction, 1 or -1; the speed is applied in Update.
        EXPECT_EQ(hud->m_bagVelocity[0], s.vx) << s.dt;
        EXPECT_EQ(hud->m_bagVelocity[1], s.vy) << s.dt;
    }
}

TEST_F(MultiplayerHudTest, ANewHudHasEveryElementWithItsFramesAndTheHelmetsSecond)
{
    // One row for each element as it stands straight after creation, before any switch is used.
    struct Case {
        const char* name;
        CScreenSprite* sprite;
        int32_t frames, visible, hotPoint;
        float alpha;
    };
    // Only the score panel, the health panel and the cross are on show at first. The health panel
    // alone has alpha 0.5. Hot point 4 is the centre and 0 the top left.
    const Case cases[] = {{"score panel", hud->m_scorePanel, 1, 1, 4, 0.65f},
        {"health panel", hud->m_healthPanel, 1, 1, 4, 0.5f}, {"cross", hud->m_cross, 1, 1, 4, 0.65f},
        {"speed", hud->m_speed, 1, 0, 4, 0.65f}, {"health boost", hud->m_healthBoost, 1, 0, 4, 0.65f},
        {"power", hud->m_power, 1, 0, 4, 0.65f}, {"regenerate", hud->m_regenerate, 1, 0, 4, 0.65f},
        {"speed meter", hud->m_meters[0], 5, 0, 4, 0.65f}, {"health meter", hud->m_meters[1], 5, 0, 4, 0.65f},
        {"power meter", hud->m_meters[2], 5, 0, 4, 0.65f}, {"regenerate meter", hud->m_meters[3], 5, 0, 4, 0.65f},
        {"jump boots", hud->m_jumpBoots, 3, 0, 4, 0.65f}, {"shield belt", hud->m_shieldBelt, 1, 0, 4, 0.65f},
        {"empathy plate", hud->m_empathyPlate, 1, 0, 4, 0.65f},
        {"death helmet", hud->m_deathHelmet, 2, 0, 4, 0.65f}, {"poisoning", hud->m_poisoning, 1, 0, 4, 0.65f},
        {"rage", hud->m_rage, 1, 0, 4, 0.65f}, {"flag", hud->m_flag, 1, 0, 4, 0.65f},
        {"bag tag", hud->m_bagTag, 1, 0, 4, 0.65f}, {"top hit", hud->m_hitTop, 1, 0, 0, 0.65f},
        {"right hit", hud->m_hitRight, 1, 0, 2, 0.65f}, {"left hit", hud->m_hitLeft, 1, 0, 6, 0.65f},
        {"bottom hit", hud->m_hitBottom, 1, 0, 0, 0.65f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.sprite, nullptr);
        EXPECT_EQ(c.sprite->GetFrameCount(), c.frames);
        EXPECT_EQ(c.sprite->currentFrame, 0);
        EXPECT_EQ(c.sprite->visible, c.visible);
        EXPECT_EQ(c.sprite->hotPoint, c.hotPoint);
        EXPECT_FLOAT_EQ(c.sprite->alpha, c.alpha);
    }
    EXPECT_EQ(hud->m_cross->scaleX, 0.25f);
    EXPECT_EQ(hud->m_cross->scaleY, 0.25f);
    // This HUD does not make the red cross or the letterbox stripes, so code that uses them must
    // accept null.
    EXPECT_EQ(hud->m_redCross, nullptr);
    EXPECT_EQ(hud->m_stripeBottom, nullptr);
    EXPECT_EQ(hud->m_owner, player);
    EXPECT_EQ(hud->GetPlayer(), player);
    // The HUD listens to its own countdown and recognises it by tag 0.
    EXPECT_EQ(hud->m_helmetCountdown.tag, 0);
    EXPECT_EQ(hud->m_helmetCountdown.duration, 1.0f);
    // The cast is needed for the comparison, because the listener part may lie at another address
    // than the HUD itself.
    EXPECT_EQ(hud->m_helmetCountdown.listener, static_cast<CountdownListener*>(hud));
    EXPECT_FALSE(hud->m_helmetCountdown.IsRunning());
    EXPECT_EQ(hud->m_bagVelocity[0], 1.0f);
    EXPECT_EQ(hud->m_bagVelocity[1], 1.0f);
    // Without letterbox stripes the letterbox shows nothing and fades nothing.
    hud->SetLetterbox(true);
    hud->Update(1.0f);
    EXPECT_EQ(hud->m_letterboxAlpha, 0.0f);
}

TEST_F(MultiplayerHudTest, EveryElementSitsAlongItsViewsEdgesForEachPositionIndex)
{
    // Holds one element group's place for seven indexes in six columns, since indexes 0 and 1
    // share the first.
    struct Row {
        const char* name;
        std::vector<CScreenSprite*> sprites;
        float x[6], y[6]; // indexes 0 and 1, then 2 to 6
    };
    // Indexes 2, 5 and 6 use the upper set of heights. Indexes 4 and 6 are the mirror images of 3
    // and 5: the speed icon at 0.93 goes to 0.07, which is 1 - 0.93.
    const Row rows[] = {
        {"score panel, flag, bag tag", {hud->m_scorePanel, hud->m_flag, hud->m_bagTag},
            {0.87f, 0.87f, 0.9f, 0.1f, 0.9f, 0.1f}, {0.9f, 0.1f, 0.9f, 0.9f, 0.1f, 0.1f}},
        {"speed icon", {hud->m_speed}, {0.9f, 0.9f, 0.93f, 0.07f, 0.93f, 0.07f},
            {0.3f, 0.25f, 0.3f, 0.3f, 0.25f, 0.25f}},
        {"speed meter", {hud->m_meters[0]}, {0.87f, 0.87f, 0.87f, 0.13f, 0.87f, 0.13f},
            {0.3f, 0.25f, 0.3f, 0.3f, 0.25f, 0.25f}},
        {"health-boost icon", {hud->m_healthBoost}, {0.9f, 0.9f, 0.93f, 0.07f, 0.93f, 0.07f},
            {0.45f, 0.4f, 0.45f, 0.45f, 0.4f, 0.4f}},
        {"health-boost meter", {hud->m_meters[1]}, {0.87f, 0.87f, 0.87f, 0.13f, 0.87f, 0.13f},
            {0.45f, 0.4f, 0.45f, 0.45f, 0.4f, 0.4f}},
        {"power icon", {hud->m_power}, {0.9f, 0.9f, 0.93f, 0.07f, 0.93f, 0.07f},
            {0.6f, 0.55f, 0.6f, 0.6f, 0.55f, 0.55f}},
        {"power meter", {hud->m_meters[2]}, {0.87f, 0.87f, 0.87f, 0.13f, 0.87f, 0.13f},
            {0.6f, 0.55f, 0.6f, 0.6f, 0.55f, 0.55f}},
        {"regenerate icon", {hud->m_regenerate}, {0.9f, 0.9f, 0.93f, 0.07f, 0.93f, 0.07f},
            {0.75f, 0.7f, 0.75f, 0.75f, 0.7f, 0.7f}},
        {"regenerate meter", {hud->m_meters[3]}, {0.87f, 0.87f, 0.87f, 0.13f, 0.87f, 0.13f},
            {0.75f, 0.7f, 0.75f, 0.75f, 0.7f, 0.7f}},
        {"death helmet", {hud->m_deathHelmet}, {0.9f, 0.9f, 0.9f, 0.1f, 0.9f, 0.1f},
            {0.63f, 0.67f, 0.63f, 0.63f, 0.67f, 0.67f}},
        {"empathy plate", {hud->m_empathyPlate}, {0.75f, 0.75f, 0.75f, 0.25f, 0.75f, 0.25f},
            {0.9f, 0.1f, 0.9f, 0.9f, 0.1f, 0.1f}},
        {"shield belt", {hud->m_shieldBelt}, {0.65f, 0.65f, 0.65f, 0.35f, 0.65f, 0.35f},
            {0.9f, 0.1f, 0.9f, 0.9f, 0.1f, 0.1f}},
        {"jump boots", {hud->m_jumpBoots}, {0.55f, 0.55f, 0.55f, 0.45f, 0.55f, 0.45f},
            {0.9f, 0.1f, 0.9f, 0.9f, 0.1f, 0.1f}},
        {"health panel, cross, poisoning", {hud->m_healthPanel, hud->m_cross, hud->m_poisoning},
            {0.25f, 0.25f, 0.35f, 0.65f, 0.35f, 0.65f}, {0.9f, 0.1f, 0.9f, 0.9f, 0.1f, 0.1f}},
        {"rage", {hud->m_rage}, {0.25f, 0.25f, 0.25f, 0.75f, 0.25f, 0.75f},
            {0.78f, 0.22f, 0.78f, 0.78f, 0.22f, 0.22f}},
    };
    // Goes downwards so that each layout has to overwrite the values of a different one, and the
    // default index 0 comes last.
    for (int32_t index = 6; index >= 0; --index) {
        hud->SetLayout(index);
        // Index 6 reads column 5 and index 2 column 1, while 1 and 0 both read column 0.
        const int32_t column = index <= 1 ? 0 : index - 1;
        for (const Row& row : rows)
            for (CScreenSprite* sprite : row.sprites) {
                EXPECT_EQ(sprite->x, row.x[column]) << row.name << " at index " << index;
                EXPECT_EQ(sprite->y, row.y[column]) << row.name << " at index " << index;
            }
        EXPECT_EQ(hud->m_healthPanel->scaleX, 0.75f);
        EXPECT_EQ(hud->m_healthPanel->scaleY, 1.0f);
        // The hit indicators keep their corners and hot points in every view.
        struct Hit {
            CScreenSprite* sprite;
            int32_t hotPoint;
            float x, y;
        };
        // Hot point 2 goes with the top right corner and 6 with the bottom left. The bottom
        // indicator is placed at the middle of the view, held by its top left.
        for (const Hit& hit : {Hit {hud->m_hitTop, 0, 0.0f, 0.0f}, Hit {hud->m_hitRight, 2, 1.0f, 0.0f},
                 Hit {hud->m_hitLeft, 6, 0.0f, 1.0f}, Hit {hud->m_hitBottom, 0, 0.5f, 0.5f}}) {
            EXPECT_EQ(hit.sprite->hotPoint, hit.hotPoint) << index;
            EXPECT_EQ(hit.sprite->x, hit.x) << index;
            EXPECT_EQ(hit.sprite->y, hit.y) << index;
        }
    }
}

TEST_F(MultiplayerHudTest, TheMaskAlwaysKeepsHealthAndAmmunitionWhileTheHudOptionIsOn)
{
    struct Case {
        uint32_t mask, stored;
        bool crosshair;
    };
    // The stored mask is the given one with 0x0a added: 0x4 becomes 0x0e and 0x5 becomes 0x0f. The
    // crosshair needs bit 0x4 set and bit 0x1 clear, so 0x5 does not show it.
    for (const Case& c : {Case {0x0, 0x0a, false}, Case {0x4, 0x0e, true}, Case {0x5, 0x0f, false},
             Case {0x1, 0x0b, false}}) {
        // Both are hidden by hand first, so only SetDisplayMask can have made them visible again.
        hud->m_healthPanel->visible = 0;
        hud->m_cross->visible = 0;
        hud->SetDisplayMask(c.mask);
        EXPECT_EQ(hud->GetDisplayMask(), c.stored) << c.mask;
        EXPECT_EQ(hud->m_crosshair->visible != 0, c.crosshair) << c.mask;
        EXPECT_EQ(hud->m_healthPanel->visible, 1) << c.mask;
        EXPECT_EQ(hud->m_cross->visible, 1) << c.mask;
    }
}

TEST_F(MultiplayerHudTest, AFlyingPlayerShowsItsFlightWeaponsCountAndARaptorNoCrosshair)
{
    hud->SetDisplayMask(0x4);
    ASSERT_EQ(hud->m_crosshair->visible, 1);
    player->SetRaptor(true);
    // The crosshair is taken away in Draw, not at the moment the player becomes a raptor.
    hud->Draw();
    EXPECT_EQ(hud->m_crosshair->visible, 0);
    player->SetRaptor(false);
    // Brings the crosshair back, so that its absence after the flight draw below is a change and
    // not a leftover.
    hud->SetDisplayMask(0x4);

    WeaponInventory& inventory = player->GetInventory();
    // With no weapon carried, a count of 4 can only come from the lock-on display.
    inventory.m_entries.clear();
    FlightLockOnDisplay display(player);
    display.m_missileCount = 4;
    player->m_lockOnDisplay = &display;
    player->Properties().playerType = Player::kFlying;
    // The flight switch is static and shared by all tests, so it is turned off again at the end.
    PlayerGame::SetFlightGame(true);
    hud->Draw();
    EXPECT_STREQ(hud->m_lastAmmoText, "4");
    EXPECT_EQ(hud->m_crosshair->visible, 0);
    // The mask was 0x0e before this draw. The flight step replaced it with 3, which has no
    // crosshair bit.
    EXPECT_EQ(hud->GetDisplayMask(), 3u) << "the base's flight step";
    // The display lives on this test's stack, so the player must let go of it before the test
    // ends; the same step tests a flyer without one.
    player->m_lockOnDisplay = nullptr;
    hud->Draw();
    EXPECT_STREQ(hud->m_lastAmmoText, "") << "no flight weapon, no count";
    PlayerGame::SetFlightGame(false);
}

TEST_F(MultiplayerHudTest, HidingThePowerUpsStopsTheHelmetsSecondAndLeavesTheBagTag)
{
    // State 1 shows the helmet at its first frame, without the active one.
    hud->SetDeathHelmetState(1);
    EXPECT_EQ(hud->m_deathHelmet->visible, 1);
    EXPECT_EQ(hud->m_deathHelmet->currentFrame, 0);
    hud->ShowBagTag(true);
    hud->SetDeathHelmetState(2);
    // Half of the helmet's second has run when the power-ups are hidden.
    hud->Update(0.5f);
    hud->HideAllPowerUps();
    EXPECT_EQ(hud->m_deathHelmet->visible, 0);
    EXPECT_FALSE(hud->m_helmetCountdown.IsRunning());
    // Elapsed must be cleared as well as stopped, because Start keeps it: the next active spell
    // would otherwise last only half a second.
    EXPECT_EQ(hud->m_helmetCountdown.elapsed, 0.0f);
    // The bag tag is not one of the power-ups, so it remains on show.
    EXPECT_EQ(hud->m_bagTag->visible, 1);
    // Two seconds would be plenty for the helmet's countdown to expire if it were still running.
    hud->Update(2.0f);
    EXPECT_EQ(hud->m_deathHelmet->currentFrame, 1) << "stopped: the active frame is not taken back";
    // Only the helmet's own countdown (tag 0) takes it back.
    Countdown other;
    other.tag = 1;
    hud->OnCountdownExpired(other);
    EXPECT_EQ(hud->m_deathHelmet->currentFrame, 1);
    other.tag = 0;
    // The HUD goes by the tag and not by the object, so a separate countdown with tag 0 has the
    // same effect as its own.
    hud->OnCountdownExpired(other);
    EXPECT_EQ(hud->m_deathHelmet->currentFrame, 0);
    hud->SetDeathHelmetState(0);
    EXPECT_EQ(hud->m_helmetCountdown.elapsed, 0.0f);
    hud->ShowBagTag(false);
    EXPECT_EQ(hud->m_bagTag->visible, 0);
}

// On a 640 x 480 screen with a font: the parts that depend on the screen.
class MultiplayerHudOnScreen : public ::testing::Test {
protected:
    // The font is loaded before the HUD is made, and the HUD is expected to hold it from then on.
    // There is no player here, so the HUD must also accept null for one.
    void SetUp() override
    {
        ASSERT_EQ(rig.LoadFont("hud.fnt", 128, 8.0f, 16.0f), 1);
        level = rig.PushLevel();
        view = new PlayerViewCamera;
        Level::AddAndInitialiseActor(level, view, nullptr);
        hud = new MultiplayerHud(nullptr, view);
        Level::AddAndInitialiseActor(level, hud, nullptr);
    }

    ScreenTest::Rig rig;
    Level* level = nullptr;
    PlayerViewCamera* view = nullptr;
    MultiplayerHud* hud = nullptr;
};

TEST_F(MultiplayerHudOnScreen, TheHitIndicatorsScaleWithTheViewsShareOfTheScreen)
{
    struct Case {
        int32_t index, left, top, right, bottom;
        float scaleX, scaleY;
    };
    // Each scale is the view's size divided by 128: 640 gives 5, 480 gives 3.75, 320 gives 2.5 and
    // 240 gives 1.875.
    for (const Case& c : {Case {0, 0, 0, 640, 480, 5.0f, 3.75f}, Case {2, 0, 240, 640, 480, 5.0f, 1.875f},
             Case {4, 320, 0, 640, 240, 2.5f, 1.875f}}) {
        view->view.SetViewport(c.left, c.top, c.right, c.bottom);
        // The viewport has to be set first, since the layout works out the scales from it.
        hud->SetLayout(c.index);
        for (CScreenSprite* hit : {hud->m_hitTop, hud->m_hitRight, hud->m_hitLeft, hud->m_hitBottom}) {
            EXPECT_FLOAT_EQ(hit->scaleX, c.scaleX) << c.index;
            EXPECT_FLOAT_EQ(hit->scaleY, c.scaleY) << c.index;
        }
    }
}

TEST_F(MultiplayerHudOnScreen, ACentredTextIsQueuedAroundItsPointWithTheHudsFont)
{
    ASSERT_NE(hud->m_font, nullptr);
    float width = 0.0f, height = 0.0f;
    // The two scales differ, so a mix-up of width and height would be noticed.
    hud->m_font->MeasureTextScaled("123", &width, &height, 0.6f, 0.4f);
    // A text of no size would make the centring checks below pass without any centring.
    ASSERT_GT(width, 0.0f);
    ASSERT_GT(height, 0.0f);
    const int32_t before = TextQueue::GetCount();
    hud->DrawCenteredText("123", 300.0f, 200.0f, 0.6f, 0.4f);
    ASSERT_EQ(TextQueue::GetCount(), before + 1);
    const TextQueueEntry& entry = TextQueue::GetEntry(before);
    EXPECT_EQ(entry.font, hud->m_font);
    // The given point is the text's middle, while the queue stores its top left corner.
    EXPECT_FLOAT_EQ(entry.x, 300.0f - width / 2.0f);
    EXPECT_FLOAT_EQ(entry.y, 200.0f - height / 2.0f);
    EXPECT_EQ(entry.scaleX, 0.6f);
    EXPECT_EQ(entry.scaleY, 0.4f);
    EXPECT_EQ(entry.layerKey, 0u);
    // The four edges joined by OR are 0 only if each one is 0, so a single check shows that no
    // clip rectangle was set.
    EXPECT_EQ(entry.clipLeft | entry.clipTop | entry.clipRight | entry.clipBottom, 0);
}

} // namespace
