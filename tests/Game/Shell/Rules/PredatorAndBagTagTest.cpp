// The predator and bag-tag modes: who becomes the predator and what it gets,
// the score of kills and predator kills, the bag taken by touch and carried,
// its time against a limit given in minutes, a killed or fallen carrier, and
// the records and operations reached only in their own modes.
#include <gtest/gtest.h>

#include "Game/Actors/Cameras/PlayerViewCamera.h"
#include "Game/Actors/Multiplayer/BagActor.h"
#include "Game/Shell/Hud/MultiplayerHud.h"
#include "Game/Shell/Rules/Modes/BagHolder.h"
#include "Game/Shell/Rules/Modes/BagTagMode.h"
#include "Game/Shell/Rules/Modes/ClassicDeathmatchMode.h"
#include "Game/Shell/Rules/Modes/PredatorMode.h"
#include "Game/Shell/Rules/Modes/PredatorScoreRecord.h"
#include "Game/Shell/Screen/CScreenSprite.h"
#include "Game/Weapons/Devices/GuidedDeviceObject.h"
#include "MatchTestSupport.h"
#include "Shared/World/Core/Components/HealthInfo.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"

namespace {

using MatchTest::Match;
using MatchTest::RecordingPlayer;

// Counts the kill on the killer's record first and only then tells the mode. The order matters
// because the mode checks the score against the limit in OnPlayerKilled, and this kill has to be
// included. With a null killer no record changes.
void Kill(MultiplayerMode* mode, DMPlayer* victim, DMPlayer* killer)
{
    if (killer)
        killer->GetScoreRecord()->kills += 1;
    mode->OnPlayerKilled(victim, killer);
}

// A pickup spawner standing in: it records the action state it is set to.
class SpawnerDouble : public Actor {
public:
    SpawnerDouble() : Actor("MPPickup", "MPPickup", nullptr) {}
    // Keeps the last state asked for and reports success without doing anything else.
    bool SetMode0(int32_t modeId) override
    {
        state = modeId;
        return true;
    }
    // Starts at -1, so a test that expects state 2 can't pass without the mode having set it.
    int32_t state = -1;
};

// Builds a view camera and a HUD for one player and puts both into the level. The camera comes
// first because the HUD is constructed with it, and the player is linked to the HUD by hand
// through m_hud.
MultiplayerHud* GiveHud(Match& match, DMPlayer* player)
{
    auto* view = new PlayerViewCamera;
    Level::AddAndInitialiseActor(match.level, view, nullptr);
    auto* hud = new MultiplayerHud(player, view);
    Level::AddAndInitialiseActor(match.level, hud, nullptr);
    player->m_hud = hud;
    return hud;
}

// A kill scores 1 and a predator kill 4 more. Birch goes from 5 (1 kill, 1 of them the predator)
// to 6 with a plain kill, then to 3 + 2 * 4 = 11 with another predator kill, which meets the
// limit.
TEST(PredatorAndBagTag, KillingThePredatorMakesTheKillerThePredatorAndScoresFourTimes)
{
    Match match;
    DMPlayer* ash = match.AddPlayer("ash", {0.0f, 0.0f, 0.0f});
    DMPlayer* birch = match.AddPlayer("birch", {9.0f, 0.0f, 0.0f});
    MultiplayerHud* birchHud = GiveHud(match, birch);
    // The own run speed is set before birch becomes the predator, so the boost has a known base: 6
    // * 1.5 = 9.
    birch->Properties().maxRunSpeed = 6.0f;
    PredatorMode* mode = match.Install(new PredatorMode);
    EXPECT_STREQ(mode->GetName(), "Predator");
    EXPECT_EQ(mode->GetModeBit(), 1u);
    mode->RestartMatch();
    // The restart gives the players predator records. Without that kind of record the extra points
    // for predator kills would not be counted.
    ASSERT_NE(AsPredatorRecord(ash->GetScoreRecord()), nullptr);
    mode->scoreLimit = 11;
    mode->SetPredator(ash);
    EXPECT_FLOAT_EQ(ash->GetHealth(), 200.0f);
    Kill(mode, ash, birch);
    // The role passes on inside OnPlayerKilled: the old predator loses its boosts and the killer
    // gets them in the same call.
    EXPECT_EQ(mode->GetPredator(), birch);
    EXPECT_FLOAT_EQ(birch->GetHealth(), 200.0f);
    EXPECT_FLOAT_EQ(birch->GetMaxHealth(), 200.0f);
    EXPECT_FLOAT_EQ(birch->Properties().maxRunSpeed, 9.0f);
    EXPECT_FLOAT_EQ(birch->m_speedFactor, 1.5f);
    EXPECT_FLOAT_EQ(birch->GetDamageFactor(), 2.0f);
    EXPECT_FLOAT_EQ(ash->GetMaxHealth(), 100.0f) << "the old predator is normal again";
    EXPECT_FLOAT_EQ(ash->GetDamageFactor(), 1.0f);
    // Every boost shown full, the rest hidden.
    for (CScreenSprite* icon : {birchHud->m_speed, birchHud->m_healthBoost, birchHud->m_power})
        EXPECT_EQ(icon->visible, 1);
    EXPECT_EQ(birchHud->m_meters[0]->currentFrame, 4);
    EXPECT_EQ(birchHud->m_regenerate->visible, 0);
    // 3 kills and 2 predator kills score 11: the limit.
    EXPECT_EQ(birch->GetScoreRecord()->GetScore(), 1 + 4);
    // Ash is an ordinary player by now, so this kill adds 1 and no predator kill. The role is then
    // given back to ash by hand for the next one.
    Kill(mode, ash, birch);
    mode->SetPredator(ash);
    Kill(mode, ash, birch);
    EXPECT_EQ(AsPredatorRecord(birch->GetScoreRecord())->predatorKills, 2);
    EXPECT_EQ(birch->GetScoreRecord()->GetScore(), 11);
    // The score reached the limit with the third kill, and that ended the match.
    EXPECT_EQ(mode->timerActive, 0);
    // Birch has been made the predator more than once, yet the speed is 9 and not 9 * 1.5 = 13.5.
    // The factor is applied to the default speed and does not build up.
    EXPECT_FLOAT_EQ(birch->Properties().maxRunSpeed, 9.0f);
    mode->SetPredator(nullptr);
    EXPECT_FLOAT_EQ(birch->Properties().maxRunSpeed, 6.0f) << "back to its default";
}

// With no killer there is nobody to take the role. The test runs once without a spawner and once
// with one, since the mode must cope with having none to reset.
TEST(PredatorAndBagTag, ThePredatorDyingWithoutAKillerLeavesNone)
{
    for (bool spawner : {false, true}) {
        Match match;
        DMPlayer* ash = match.AddPlayer("ash", {0.0f, 0.0f, 0.0f});
        PredatorMode* mode = match.Install(new PredatorMode);
        mode->RestartMatch();
        SpawnerDouble* pickup = nullptr;
        if (spawner) {
            pickup = new SpawnerDouble;
            Level::AddAndInitialiseActor(match.level, pickup, nullptr);
            mode->SetPredatorSpawner(pickup);
        }
        mode->SetPredator(ash);
        Kill(mode, ash, nullptr);
        EXPECT_EQ(mode->GetPredator(), nullptr) << spawner;
        EXPECT_FLOAT_EQ(ash->GetMaxHealth(), 100.0f);
        // A death without a killer leaves the victim's own score at zero.
        EXPECT_EQ(ash->GetScoreRecord()->GetScore(), 0);
        if (pickup) {
            EXPECT_EQ(pickup->state, 2) << "the spawner back to its spawning state";
        }
    }
}

// Each lookup gives null when the running mode or the record is of another kind, so callers have
// to test the result before using it.
TEST(PredatorAndBagTag, RecordsAndModesAreOnlyReadAsTheKindTheyAre)
{
    Match match;
    DMPlayer* ash = match.AddPlayer("ash", {0.0f, 0.0f, 0.0f});
    DMPlayer* birch = match.AddPlayer("birch", {9.0f, 0.0f, 0.0f});
    match.Install(new ClassicDeathmatchMode);
    EXPECT_EQ(PredatorMode::GetRunning(), nullptr);
    EXPECT_EQ(BagTagMode::GetRunning(), nullptr);
    EXPECT_EQ(AsPredatorRecord(ash->GetScoreRecord()), nullptr);
    EXPECT_EQ(AsBagHolder(ash->GetScoreRecord()), nullptr);
    // A predator match with a plain record: the kills alone count.
    PredatorMode* predator = match.Install(new PredatorMode);
    // RestartMatch is left out on purpose, so the players keep their plain records. Killing the
    // predator then scores 1 instead of 5.
    predator->SetPredator(ash);
    Kill(predator, ash, birch);
    EXPECT_EQ(birch->GetScoreRecord()->GetScore(), 1);
    // A bag outside bag tag is taken by nobody.
    match.Install(new ClassicDeathmatchMode);
    auto* bag = new BagActor("Bag", "BagActor", nullptr);
    Level::AddAndInitialiseActor(match.level, bag, nullptr);
    bag->OnTouched(ash, nullptr);
    // The touch is passed on directly, yet the bag gets no holder, because the running rules are
    // not bag tag.
    EXPECT_EQ(bag->GetHolder(), nullptr);
    // A predator record's reset keeps the base's values.
    PredatorScoreRecord record;
    record.kills = 3;
    record.predatorKills = 2;
    // Only the predator kills go back to 0. The kills belong to the base record and keep their 3.
    record.Reset();
    EXPECT_EQ(record.kills, 3);
    EXPECT_EQ(record.predatorKills, 0);
}

// A bag-tag match with two players and a free bag, already restarted with a limit of two minutes.
// Only ash has a HUD, so the bag icon is checked on that player alone.
struct BagMatch {
    BagMatch()
    {
        ash = match.AddPlayer("ash", {0.0f, 0.0f, 0.0f});
        birch = match.AddPlayer("birch", {9.0f, 0.0f, 0.0f});
        ashHud = GiveHud(match, ash);
        // The text has to be there before the bag is first taken, because taking it puts a message
        // in the carrier's queue.
        match.SetTexts({{"MultiBagTag.txm", {"You have the bag"}}});
        mode = match.Install(new BagTagMode);
        // The limit is given in minutes and must be set before the restart, which turns it into
        // seconds: 2 becomes 120.
        mode->scoreLimit = 2;
        mode->RestartMatch();
        bag = new BagActor("Bag", "BagActor", nullptr);
        bag->collisionShapes = new CollisionShapeList;
        bag->SetPosition({5.0f, 0.0f, 5.0f});
        Level::AddAndInitialiseActor(match.level, bag, nullptr);
        // Written after the initialisation, so the bag's start is this point whatever the set-up
        // stored there.
        bag->startPosition = {5.0f, 0.0f, 5.0f};
    }
    // Updates the mode alone in half-second steps, without a whole game frame. The small margin
    // keeps rounding from adding a step: 59.5 seconds make 119 steps. A time that is no multiple
    // of a half is rounded up to the next one.
    void Run(float seconds)
    {
        for (float t = 0.0f; t < seconds - 0.001f; t += 0.5f)
            mode->Update(0.5f);
    }

    // The match is the first member, so it is built before the others are filled in and destroyed
    // after them.
    Match match;
    DMPlayer* ash = nullptr;
    DMPlayer* birch = nullptr;
    MultiplayerHud* ashHud = nullptr;
    BagTagMode* mode = nullptr;
    BagActor* bag = nullptr;
};

// Follows one bag through two carries by the same player: taken, carried for 60 seconds, dropped
// by death, then taken again until the sum reaches the limit of 120.
TEST(PredatorAndBagTag, TheBagIsTakenByTouchAndItsCarryingTimeAddsUpToTheLimitInMinutes)
{
    BagMatch m;
    EXPECT_STREQ(m.mode->GetName(), "BagTag");
    EXPECT_EQ(m.mode->scoreLimit, 120) << "two minutes";
    m.mode->RestartMatch();
    // A second conversion would make 120 * 60 = 7200.
    EXPECT_EQ(m.mode->scoreLimit, 120) << "turned into seconds once";
    EXPECT_EQ(m.mode->GetBag(), m.bag) << "the bag registered itself";
    // A steered device takes nothing.
    auto* device = new GuidedDeviceObject("Device", "GuidedDevice", nullptr);
    Level::AddAndInitialiseActor(m.match.level, device, nullptr);
    m.bag->OnTouched(device, nullptr);
    EXPECT_EQ(m.mode->GetCarrier(), nullptr);
    m.bag->OnTouched(m.ash, nullptr);
    EXPECT_EQ(m.mode->GetCarrier(), m.ash);
    EXPECT_EQ(m.ash->GetMessageQueue().GetCount(), 1);
    EXPECT_EQ(m.ashHud->m_bagTag->visible, 1);
    // A carried bag stops colliding. The next touch is called directly, so it also shows that the
    // bag itself refuses a second taker.
    EXPECT_FALSE(m.bag->IsCollidable());
    m.bag->OnTouched(m.birch, nullptr);
    EXPECT_EQ(m.mode->GetCarrier(), m.ash) << "a carried bag is not taken";
    // Above the head of a carrier without the hot point.
    m.ash->SetPosition({1.0f, 2.0f, 3.0f});
    m.Run(60.0f);
    // The bag hangs 2.5 units above the carrier's position: 2 + 2.5 = 4.5.
    EXPECT_FLOAT_EQ(m.bag->position.y, 4.5f);
    EXPECT_FLOAT_EQ(m.bag->position.x, 1.0f);
    EXPECT_EQ(m.ash->GetScoreRecord()->GetScore(), 60);
    // The carrier dies: the bag is free where it is, the current carry ends.
    m.ash->SetHealth(0.0f, false, false);
    m.Run(0.5f);
    EXPECT_EQ(m.mode->GetCarrier(), nullptr);
    EXPECT_EQ(m.bag->GetHolder(), nullptr);
    EXPECT_TRUE(m.bag->IsCollidable());
    EXPECT_FLOAT_EQ(m.bag->position.x, 1.0f) << "reset where it is";
    EXPECT_EQ(m.ashHud->m_bagTag->visible, 0);
    BagHolder* holder = AsBagHolder(m.ash->GetScoreRecord());
    ASSERT_NE(holder, nullptr);
    // Only the time of the current carry is cleared. The total of 60 seconds stays on the record
    // and counts towards the limit.
    EXPECT_FLOAT_EQ(holder->GetCurrentTime(), 0.0f);
    // A second carry adds up to 120 s: the match ends.
    m.ash->SetHealth(100.0f, false, false);
    m.bag->OnTouched(m.ash, nullptr);
    m.Run(59.5f);
    // The total is 60 + 59.5 = 119.5, just short. Had the half second after the death been
    // counted, the match would have ended by now.
    EXPECT_EQ(m.mode->timerActive, 1);
    m.Run(0.5f);
    EXPECT_EQ(m.ash->GetScoreRecord()->GetScore(), 120);
    EXPECT_EQ(m.mode->timerActive, 0);
    // The end also makes the mode let go of its bag.
    EXPECT_EQ(m.mode->GetBag(), nullptr);
}

// Who is looking is decided by the level's current camera, so the test switches that camera to
// each player's view and draws the bag directly.
TEST(PredatorAndBagTag, TheCarrierDoesNotSeeTheBagTheOthersDo)
{
    BagMatch m;
    m.bag->OnTouched(m.ash, nullptr);
    ASSERT_EQ(m.mode->GetCarrier(), m.ash);
    ASSERT_NE(m.ash->GetViewCamera(), nullptr);
    ASSERT_NE(m.birch->GetViewCamera(), nullptr);
    const struct {
        DMPlayer* viewer;
        int32_t drawn;
    } cases[] = {{m.ash, 0}, {m.birch, 1}};
    Camera* const current = m.match.level->currentCamera;
    for (const auto& c : cases) {
        m.match.level->currentCamera = c.viewer->GetViewCamera();
        // Cleared before each draw, so the value read afterwards belongs to this viewer and not to
        // the one before.
        m.bag->drawn = 0;
        m.bag->Draw();
        EXPECT_EQ(m.bag->drawn, c.drawn) << c.viewer->GetName();
    }
    // The level gets its own camera back before the fixture is torn down.
    m.match.level->currentCamera = current;
}

// Kill raises the killer's kill count, but in this mode the score is the time carried: 3 seconds
// give 3, with or without the kill. The transfer option still moves 5 from the victim to the
// killer, as in the base mode.
TEST(PredatorAndBagTag, InBagTagAKillMovesOnlyTheRating)
{
    struct Case {
        uint32_t options;
        float moved;
    };
    for (const Case& c : {Case {4, 0.0f}, Case {4 | MultiplayerMode::kBalanceTransfer, 5.0f}}) {
        BagMatch m;
        m.mode->options = c.options;
        m.bag->OnTouched(m.ash, nullptr);
        m.Run(3.0f);
        // Both balances are noted just before the kill, so only what the kill itself moves is
        // measured.
        const float ashBefore = m.ash->GetBalance();
        const float birchBefore = m.birch->GetBalance();
        Kill(m.mode, m.birch, m.ash);
        EXPECT_EQ(m.ash->GetScoreRecord()->GetScore(), 3) << "the seconds carried, not the kills";
        EXPECT_FLOAT_EQ(m.ash->GetBalance() - ashBefore, c.moved) << c.options;
        EXPECT_FLOAT_EQ(birchBefore - m.birch->GetBalance(), c.moved) << c.options;
    }
}

// Death by a volume differs from losing all health: the bag does not stay where the carrier was
// but returns to startPosition.
TEST(PredatorAndBagTag, AFallenCarrierSendsTheBagBackToItsStartAndTheEndRemovesIt)
{
    BagMatch m;
    m.bag->OnTouched(m.ash, nullptr);
    m.ash->SetPosition({20.0f, 0.0f, 0.0f});
    // The bag follows ash to x = 20 during this second, so finding it at x = 5 later proves a real
    // return.
    m.Run(1.0f);
    m.mode->OnSpecialKill(m.birch);
    EXPECT_EQ(m.mode->GetCarrier(), m.ash) << "not the carrier: nothing";
    m.mode->OnKilledByVolume(m.ash);
    EXPECT_EQ(m.mode->GetCarrier(), nullptr);
    EXPECT_FLOAT_EQ(m.bag->position.x, 5.0f);
    EXPECT_FLOAT_EQ(m.bag->position.z, 5.0f);
    EXPECT_TRUE(m.bag->IsCollidable());
    // The second already carried stays on the record after the bag is lost.
    EXPECT_EQ(m.ash->GetScoreRecord()->GetScore(), 1);
    // The end marks the bag for deletion and clears the mode's pointer to it, so the mode keeps no
    // link to an actor about to go.
    m.mode->EndOfMatch();
    EXPECT_TRUE(m.bag->deletePending);
    EXPECT_EQ(m.mode->GetBag(), nullptr);
}

} // namespace
