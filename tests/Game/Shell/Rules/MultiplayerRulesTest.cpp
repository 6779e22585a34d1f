// The multiplayer mode base: the time limit and its widget, the restart's
// removal of other modes' points and of the single-player character, the
// balance moved by kills, pausing, the end's freeze, the swap back to the
// default rules and the end when the mode's level goes.
#include <gtest/gtest.h>

#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Rules/Modes/ClassicDeathmatchMode.h"
#include "Game/Shell/Rules/ScoreRecord.h"
#include "Game/Shell/Screen/MatchTimerWidget.h"
#include "Game/Weapons/Pickups/KavanPickup.h"
#include "Game/Weapons/Pickups/MPPickup.h"
#include "MatchTestSupport.h"
#include "Shared/Particle/Runtime/ParticleManager.h"
#include "Shared/Particle/World/WorldParticleServices.h"
#include "Shared/Particle/World/WorldParticles.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Core/Game/Level.h"

namespace {

using MatchTest::Match;
using MatchTest::RecordingPlayer;

// The base's own behaviour, without a mode's scoring.
class PlainMode : public MultiplayerMode {
public:
    const char* GetName() const override { return "Plain"; }
};

TEST(MultiplayerRules, WithoutATimeLimitNoCountdownRunsAndNoTimerShows)
{
    Match match;
    PlainMode* mode = match.Install(new PlainMode);
    mode->RestartMatch();
    match.Frame(5.0f);
    EXPECT_FALSE(mode->GetMatchCountdown().IsRunning());
    EXPECT_EQ(mode->GetTimerWidget(), nullptr);
    EXPECT_EQ(mode->timerActive, 1);
}

TEST(MultiplayerRules, TheTimeLimitCountsDownOnTheWidgetAndEndsTheMatch)
{
    Match match;
    RecordingPlayer* player = match.AddPlayer("ash", {0.0f, 0.0f, 0.0f});
    PlainMode* mode = match.Install(new PlainMode);
    mode->timeLimit = 180;
    mode->RestartMatch();
    MatchTimerWidget* widget = mode->GetTimerWidget();
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->GetLevel(), match.level);
    EXPECT_STREQ(widget->GetText(), "03:00");
    match.Frame(1.5f);
    EXPECT_STREQ(widget->GetText(), "02:58");
    for (int i = 0; i < 179; ++i)
        match.Frame(1.0f);
    EXPECT_EQ(mode->timerActive, 0) << "the countdown's expiry ends the match";
    EXPECT_EQ(mode->GetTimerWidget(), nullptr);
    EXPECT_EQ(player->stowed, 1);
    EXPECT_FALSE(player->IsVisible());
    EXPECT_EQ(player->helmetsRemoved, 1);
}

TEST(MultiplayerRules, RestartRemovesTheOtherModesPointsTheCharacterAndHeavyWeapons)
{
    Match match;
    SpawnPoint* everyMode = match.AddPoint({0.0f, 0.0f, 0.0f}, 0, 0);
    SpawnPoint* notInDeathmatch = match.AddPoint({5.0f, 0.0f, 0.0f}, 0, 4);
    SpawnPoint* notInBagTag = match.AddPoint({9.0f, 0.0f, 0.0f}, 0, 2048 | 1);
    Actor* character = match.game->CreateActor(match.level, "kavan", "Player", nullptr);
    Level::AddAndInitialiseActor(match.level, character, nullptr);
    ClassicDeathmatchMode* mode = match.Install(new ClassicDeathmatchMode);
    mode->advancedFlags = MultiplayerMode::kRemoveHeavyWeapons;
    mode->RestartMatch();
    EXPECT_FALSE(everyMode->deletePending);
    EXPECT_TRUE(notInDeathmatch->deletePending);
    EXPECT_FALSE(notInBagTag->deletePending);
    EXPECT_TRUE(character->deletePending);
    EXPECT_EQ(mode->arsenalMask, 0x1fffu & ~0xE08u);
}

TEST(MultiplayerRules, RestartSetsUpEachPickupSpawnerOnceAndPlacesItsPickup)
{
    Match match;
    const std::string file = match.WriteType("Data/Actors/Pickups/P.atr", "KavanPickup");
    MPPickup* spawners[2] = {new MPPickup("ready", "MPPickup", nullptr), new MPPickup("fresh", "MPPickup", nullptr)};
    for (MPPickup* spawner : spawners) {
        spawner->preferred[0] = file.c_str();
        spawner->respawnTime = 5.0f;
    }
    Level::AddAndInitialiseActor(match.level, spawners[0], nullptr);
    match.level->AddActor(spawners[1], nullptr);
    ASSERT_FALSE(spawners[1]->behaviourFlags & Actor::kBehaviourInitialised);
    spawners[0]->respawnTime = 0.0f;  // read by the set-up alone: a second one would switch it off
    match.Install(new PlainMode)->RestartMatch();
    for (MPPickup* spawner : spawners) {
        EXPECT_TRUE(spawner->behaviourFlags & Actor::kBehaviourInitialised) << spawner->GetName();
        EXPECT_EQ(spawner->IsEnabled(), 1) << spawner->GetName();
        ASSERT_NE(spawner->GetPlaced(), nullptr) << spawner->GetName();
        EXPECT_EQ(spawner->GetPlaced()->GetLevel(), match.level);
    }
}

struct BalanceCase {
    uint32_t options;
    bool killer;
    float victimAfter;
    float killerAfter;
};

TEST(MultiplayerRules, KillsMoveFiveBalanceOnlyWithTheTransferOptionAndAKiller)
{
    const BalanceCase cases[] = {
        {0x8, true, 95.0f, 105.0f},
        {0x8, false, 100.0f, 100.0f},
        {0x1, true, 100.0f, 100.0f},
    };
    for (const BalanceCase& c : cases) {
        Match match;
        DMPlayer* victim = match.AddPlayer("victim", {0.0f, 0.0f, 0.0f});
        DMPlayer* killer = match.AddPlayer("killer", {5.0f, 0.0f, 0.0f});
        PlainMode* mode = match.Install(new PlainMode);
        mode->options = c.options;
        mode->OnPlayerKilled(victim, c.killer ? killer : nullptr);
        EXPECT_FLOAT_EQ(victim->GetBalance(), c.victimAfter) << c.options;
        EXPECT_FLOAT_EQ(killer->GetBalance(), c.killerAfter) << c.options;
    }
}

TEST(MultiplayerRules, PausingSwitchesThePlayersOffAndStopsTheClock)
{
    Match match;
    RecordingPlayer* player = match.AddPlayer("ash", {0.0f, 0.0f, 0.0f});
    PlainMode* mode = match.Install(new PlainMode);
    mode->timeLimit = 60;
    mode->RestartMatch();
    mode->Pause();
    EXPECT_EQ(mode->IsPaused(), 1);
    match.game->Update(1.0f);
    EXPECT_FLOAT_EQ(mode->GetMatchCountdown().elapsed, 0.0f);
    mode->Resume();
    match.game->Update(1.0f / 60.0f);
    EXPECT_GT(mode->GetMatchCountdown().elapsed, 0.0f);
    EXPECT_EQ(player->pauses, (std::vector<bool> {true, false}));
}

TEST(MultiplayerRules, AnEndedModeIsSwappedForTheDefaultRules)
{
    Match match;
    match.AddPlayer("ash", {0.0f, 0.0f, 0.0f});
    PlainMode* mode = match.Install(new PlainMode);
    match.game->SetPauseAllowed(0);
    mode->End();
    EXPECT_EQ(mode->IsFinished(), 1);
    EXPECT_EQ(match.game->IsPauseAllowed(), 1);
    EXPECT_EQ(match.level->visible, 0);
    EXPECT_EQ(FindMPPlayerInLevel(match.level)->deletePending, 1);
    match.game->Update(1.0f / 60.0f);
    EXPECT_STREQ(match.game->GetRules()->GetName(), "Default");
}

TEST(MultiplayerRules, AModeWhoseLevelIsUnloadedEndsItself)
{
    Match match;
    match.AddPlayer("ash", {0.0f, 0.0f, 0.0f});  // an empty level would go by itself
    PlainMode* mode = match.Install(new PlainMode);
    Level* other = new Level("other");
    match.game->PushLevel(other, 0, 0);
    other->unload = 1;
    match.game->Update(0.0f);
    EXPECT_STREQ(match.game->GetRules()->GetName(), "Plain") << "another level went";
    match.level->unload = 1;
    match.game->Update(0.0f);
    EXPECT_EQ(mode == match.game->GetRules() ? mode->IsFinished() : 1, 1);
    match.game->Update(0.0f);
    EXPECT_STREQ(match.game->GetRules()->GetName(), "Default");
    match.level = nullptr;
}

TEST(MultiplayerRules, StartLevelRequestsTheNextLevelAndItsActivationStartsTheMatch)
{
    Match match;
    PlainMode* mode = match.Install(new PlainMode);
    mode->levelIndex = -1;
    EXPECT_EQ(mode->AddLevel("$/Levels/A.atr"), 0);
    EXPECT_EQ(mode->AddLevel("$/Levels/B.atr"), 1);
    EXPECT_EQ(mode->StartLevel(true), 0);
    EXPECT_EQ(mode->startPending, 1);
    EXPECT_EQ(match.level->unload, 1);
    EXPECT_EQ(mode->StartLevel(true), 1);
    EXPECT_EQ(mode->StartLevel(true), 0) << "wraps";
    mode->levelIndex = 1;
    EXPECT_EQ(mode->StartLevel(false), 1) << "stays within the list";
    match.level->unload = 0;
    mode->timeLimit = 0;
    WorldParticleServices particles;
    GetWorldServices().particles = &particles;
    ParticleManager* manager = particles.Of(match.level)->GetManager();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->m_culling, 1);
    ASSERT_EQ(manager->m_emitterVisibility, 1);
    match.game->OnLevelActivated(match.level, 0);
    EXPECT_EQ(mode->startPending, 0);
    EXPECT_EQ(mode->GetLevel(), match.level);
    EXPECT_EQ(mode->timerActive, 1);
    EXPECT_EQ(manager->m_culling, 0) << "the split views see past one camera's frustum";
    EXPECT_EQ(manager->m_emitterVisibility, 0);
    particles.ResetLevel(match.level);
    GetWorldServices().particles = nullptr;
}

} // namespace
