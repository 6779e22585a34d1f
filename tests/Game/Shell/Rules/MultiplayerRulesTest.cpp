// The multiplayer mode base: the time limit and its widget, the restart's
// removal of other modes' points and of the single-player character, the
// balance moved by kills, pausing, the end's freeze, the swap back to the
// default rules and the end when the mode's level goes.
#include <gtest/gtest.h>

#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Rules/Modes/ClassicDeathmatchMode.h"
#include "Game/Shell/Rules/ScoreRecord.h"
#include "Game/Shell/Rules/Team.h"
#include "Game/Shell/Screen/Widget.h"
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
    // Overriding the name is enough to make the base usable here. The name also lets a test tell
    // this mode from the "Default" rules that replace it.
    const char* GetName() const override { return "Plain"; }
};

// timeLimit keeps its initial value here. Restarting still sets timerActive to 1, so that field
// says the match is on, not that a countdown is running.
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

// Traces a 180 second limit from the restart to its expiry. The widget exists only between the
// two, and the expiry itself runs the end of the match, with no call from the test.
TEST(MultiplayerRules, TheTimeLimitCountsDownOnTheWidgetAndEndsTheMatch)
{
    Match match;
    RecordingPlayer* player = match.AddPlayer("ash", {0.0f, 0.0f, 0.0f});
    PlainMode* mode = match.Install(new PlainMode);
    mode->timeLimit = 180;
    mode->RestartMatch();
    MatchTimerWidget* widget = mode->GetTimerWidget();
    ASSERT_NE(widget, nullptr);
    // The widget has to sit in the match's own level, or it would belong to another level's
    // screen.
    EXPECT_EQ(widget->GetLevel(), match.level);
    EXPECT_STREQ(widget->GetText(), "03:00");
    match.Frame(1.5f);
    // 178.5 seconds are left, and the half second is dropped rather than rounded: 2 minutes and 58
    // seconds.
    EXPECT_STREQ(widget->GetText(), "02:58");
    // After 178 of these frames the clock stands at 1.5 + 178 = 179.5, still inside the limit.
    // Only the last frame, at 180.5, crosses it.
    for (int i = 0; i < 179; ++i)
        match.Frame(1.0f);
    EXPECT_EQ(mode->timerActive, 0) << "the countdown's expiry ends the match";
    EXPECT_EQ(mode->GetTimerWidget(), nullptr);
    // The freeze reaches the player through three separate effects: stowing, hiding and the
    // helmet's removal. The counts of 1 show that the end ran once for this player.
    EXPECT_EQ(player->stowed, 1);
    EXPECT_FALSE(player->IsVisible());
    EXPECT_EQ(player->helmetsRemoved, 1);
}

// A point's last number is a mask of the modes that must not have it, so 0 keeps it everywhere.
// ClassicDeathmatchMode matches the 4 and removes that point, while 2048 | 1 shares no bit with it
// and stays.
TEST(MultiplayerRules, RestartRemovesTheOtherModesPointsTheCharacterAndHeavyWeapons)
{
    Match match;
    SpawnPoint* everyMode = match.AddPoint({0.0f, 0.0f, 0.0f}, 0, 0);
    SpawnPoint* notInDeathmatch = match.AddPoint({5.0f, 0.0f, 0.0f}, 0, 4);
    SpawnPoint* notInBagTag = match.AddPoint({9.0f, 0.0f, 0.0f}, 0, 2048 | 1);
    // The character comes from the game's factory by its type key and is put into the level before
    // the restart, since the restart looks for it there.
    Actor* character = match.game->CreateActor(match.level, "kavan", "Player", nullptr);
    Level::AddAndInitialiseActor(match.level, character, nullptr);
    ClassicDeathmatchMode* mode = match.Install(new ClassicDeathmatchMode);
    // The flag must be set before RestartMatch, which is where the arsenal mask is worked out.
    mode->advancedFlags = MultiplayerMode::kRemoveHeavyWeapons;
    mode->RestartMatch();
    // Removal only marks an actor through deletePending. The objects still exist at this point,
    // which is why the pointers can be read after the restart.
    EXPECT_FALSE(everyMode->deletePending);
    EXPECT_TRUE(notInDeathmatch->deletePending);
    EXPECT_FALSE(notInBagTag->deletePending);
    EXPECT_TRUE(character->deletePending);
    // The full mask 0x1fff has 13 bits and the option clears four of them: 0x1fff & ~0xE08 =
    // 0x11F7.
    EXPECT_EQ(mode->arsenalMask, 0x1fffu & ~0xE08u);
}

// One spawner is set up before the restart and the other is merely in the level. The restart must
// initialise the second, leave the first one's set-up alone, and get a pickup placed by both.
TEST(MultiplayerRules, RestartSetsUpEachPickupSpawnerOnceAndPlacesItsPickup)
{
    Match match;
    // The type file must exist before the restart, because the spawners create their pickup from
    // the path stored in preferred[0].
    const std::string file = match.WriteType("Data/Actors/Pickups/P.atr", "KavanPickup");
    MPPickup* spawners[2] = {new MPPickup("ready", "MPPickup", nullptr), new MPPickup("fresh", "MPPickup", nullptr)};
    for (MPPickup* spawner : spawners) {
        spawner->preferred[0] = file.c_str();
        spawner->respawnTime = 5.0f;
    }
    Level::AddAndInitialiseActor(match.level, spawners[0], nullptr);
    // AddActor alone puts the spawner into the level without its set-up, unlike
    // AddAndInitialiseActor above. The assertion that follows makes sure of this, or the test
    // would prove nothing.
    match.level->AddActor(spawners[1], nullptr);
    ASSERT_FALSE(spawners[1]->behaviourFlags & Actor::kBehaviourInitialised);
    spawners[0]->respawnTime = 0.0f;  // read by the set-up alone: a second one would switch it off
    match.Install(new PlainMode)->RestartMatch();
    for (MPPickup* spawner : spawners) {
        EXPECT_TRUE(spawner->behaviourFlags & Actor::kBehaviourInitialised) << spawner->GetName();
        EXPECT_EQ(spawner->IsEnabled(), 1) << spawner->GetName();
        ASSERT_NE(spawner->GetPlaced(), nullptr) << spawner->GetName();
        // The placed pickup has to be in the same level as its spawner, not merely created.
        EXPECT_EQ(spawner->GetPlaced()->GetLevel(), match.level);
    }
}

// One kill: the mode's option bits, whether anybody gets the credit, and both balances afterwards.
// Both players start at 100, as the rows where nothing moves show.
struct BalanceCase {
    uint32_t options;
    bool killer;
    float victimAfter;
    float killerAfter;
};

// Bit 0x8 turns the transfer on. With it and a killer, the victim goes from 100 to 95 and the
// killer from 100 to 105, so the sum stays 200. If either is lacking, both balances stay at 100.
TEST(MultiplayerRules, KillsMoveFiveBalanceOnlyWithTheTransferOptionAndAKiller)
{
    const BalanceCase cases[] = {
        {0x8, true, 95.0f, 105.0f},
        {0x8, false, 100.0f, 100.0f},
        {0x1, true, 100.0f, 100.0f},
    };
    for (const BalanceCase& c : cases) {
        // A new match for each case puts both balances back to 100, so no case builds on the
        // transfer of the one before.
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

// The mode is paused and resumed directly, and the game is then updated to see whether time
// reaches the match countdown.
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
    // A running clock would read 1.0 here. The limit of 60 is far off, so a zero can't come from
    // the match having ended.
    EXPECT_FLOAT_EQ(mode->GetMatchCountdown().elapsed, 0.0f);
    mode->Resume();
    match.game->Update(1.0f / 60.0f);
    EXPECT_GT(mode->GetMatchCountdown().elapsed, 0.0f);
    // Comparing the whole list checks order and number together: one switch off, then one switch
    // on, with no repeats from the updates in between.
    EXPECT_EQ(player->pauses, (std::vector<bool> {true, false}));
}

// The swap takes two steps. End() finishes the mode and cleans up at once, but the game puts the
// default rules in place only at its next update.
TEST(MultiplayerRules, AnEndedModeIsSwappedForTheDefaultRules)
{
    Match match;
    match.AddPlayer("ash", {0.0f, 0.0f, 0.0f});
    PlainMode* mode = match.Install(new PlainMode);
    // Pausing is forbidden first, so that the 1 read after End() can only come from End() giving
    // it back.
    match.game->SetPauseAllowed(0);
    mode->End();
    EXPECT_EQ(mode->IsFinished(), 1);
    EXPECT_EQ(match.game->IsPauseAllowed(), 1);
    EXPECT_EQ(match.level->visible, 0);
    // The player is marked for deletion but still found in the level, since no update has run yet.
    EXPECT_EQ(FindMPPlayerInLevel(match.level)->deletePending, 1);
    match.game->Update(1.0f / 60.0f);
    // The mode pointer is not used from here on, because the game has other rules now.
    EXPECT_STREQ(match.game->GetRules()->GetName(), "Default");
}

// The mode must tell its own level from others. An unrelated level is unloaded first and must
// change nothing, then the mode's own level goes and the default rules have to follow within two
// updates.
TEST(MultiplayerRules, AModeWhoseLevelIsUnloadedEndsItself)
{
    Match match;
    match.AddPlayer("ash", {0.0f, 0.0f, 0.0f});  // an empty level would go by itself
    PlainMode* mode = match.Install(new PlainMode);
    Level* other = new Level("other");
    match.game->PushLevel(other, 0, 0);
    other->unload = 1;
    // A step of zero seconds lets the game handle the unload without moving any clock.
    match.game->Update(0.0f);
    EXPECT_STREQ(match.game->GetRules()->GetName(), "Plain") << "another level went";
    match.level->unload = 1;
    match.game->Update(0.0f);
    // The swap may already have happened in this update. The pointers are compared first, so the
    // mode is read only while it is still the game's rules; otherwise the check passes as it is.
    EXPECT_EQ(mode == match.game->GetRules() ? mode->IsFinished() : 1, 1);
    match.game->Update(0.0f);
    EXPECT_STREQ(match.game->GetRules()->GetName(), "Default");
    // The level was unloaded above, so the fixture's pointer to it is cleared before the fixture
    // is torn down.
    match.level = nullptr;
}

// Covers both halves of a level change: StartLevel picks an index, asks the current level to
// unload and sets startPending, and the activation of a level clears that flag and starts the
// match there.
TEST(MultiplayerRules, StartLevelRequestsTheNextLevelAndItsActivationStartsTheMatch)
{
    Match match;
    PlainMode* mode = match.Install(new PlainMode);
    // From -1 the first advance lands on index 0, the first level in the list.
    mode->levelIndex = -1;
    EXPECT_EQ(mode->AddLevel("$/Levels/A.atr"), 0);
    EXPECT_EQ(mode->AddLevel("$/Levels/B.atr"), 1);
    EXPECT_EQ(mode->StartLevel(true), 0);
    EXPECT_EQ(mode->startPending, 1);
    EXPECT_EQ(match.level->unload, 1);
    EXPECT_EQ(mode->StartLevel(true), 1);
    // With two levels the advances give 0, 1 and then 0 again.
    EXPECT_EQ(mode->StartLevel(true), 0) << "wraps";
    mode->levelIndex = 1;
    // Passing false at the last index returns 1 again instead of wrapping round to 0.
    EXPECT_EQ(mode->StartLevel(false), 1) << "stays within the list";
    // The unload request is withdrawn so that this same level can stand in for the newly loaded
    // one in the activation below.
    match.level->unload = 0;
    mode->timeLimit = 0;
    WorldParticleServices particles;
    // The global services point at a local object from here on, so the pointer must be taken back
    // before the test returns.
    GetWorldServices().particles = &particles;
    ParticleManager* manager = particles.Of(match.level)->GetManager();
    ASSERT_NE(manager, nullptr);
    // Both switches have to start at 1, or finding them at 0 after the activation would show
    // nothing.
    ASSERT_EQ(manager->m_culling, 1);
    ASSERT_EQ(manager->m_emitterVisibility, 1);
    match.game->OnLevelActivated(match.level, 0);
    EXPECT_EQ(mode->startPending, 0);
    EXPECT_EQ(mode->GetLevel(), match.level);
    EXPECT_EQ(mode->timerActive, 1);
    EXPECT_EQ(manager->m_culling, 0) << "the split views see past one camera's frustum";
    EXPECT_EQ(manager->m_emitterVisibility, 0);
    // The level's particles are dropped while both the level and the services exist, and only then
    // is the global pointer cleared.
    particles.ResetLevel(match.level);
    GetWorldServices().particles = nullptr;
}

// What a player's message queue shows ("" for nothing) and for how long.
std::string Shown(DMPlayer* player)
{
    Widget* widget = player->GetMessageQueue().GetShownWidget();
    return widget ? widget->GetText() : "";
}

// One broadcast and what three players should read. own, team and others are text numbers that
// count from 1 in the text file, and 0 means no text for that group.
struct BroadcastCase {
    bool teams;     // ash and birch green, cedar yellow; else nobody has a team
    bool running;   // the match timer is active
    int32_t own, team, others;
    const char* ash;
    const char* birch;
    const char* cedar;
};

// The subject, ash, gets the own text, and players on its side get the team text with its name in
// front. The rest get the others' text. In the first row, 1, 2, 3 give "You scored", "ash scored"
// and "They scored".
TEST(MultiplayerRules, ABroadcastTellsTheSubjectItsSideByNameAndTheRestWhileTheMatchRuns)
{
    const BroadcastCase cases[] = {
        {true, true, 1, 2, 3, "You scored", "ash scored", "They scored"},
        {true, true, 0, 2, 0, "", "ash scored", ""},
        {true, true, 0, 0, 3, "", "They scored", "They scored"},  // no side text: the others' one
        {false, true, 0, 2, 3, "", "ash scored", "ash scored"},  // no teams: one side
        {true, false, 1, 2, 3, "", "", ""},
    };
    for (const BroadcastCase& c : cases) {
        Match match;
        // The three texts are numbered 1 to 3 in this order. They are registered under the bare
        // file name, while the broadcast below passes a full path.
        match.SetTexts({{"Broadcast.txm", {"You scored", "scored", "They scored"}}});
        RecordingPlayer* ash = match.AddPlayer("ash", {0.0f, 0.0f, 0.0f});
        RecordingPlayer* birch = match.AddPlayer("birch", {5.0f, 0.0f, 0.0f});
        RecordingPlayer* cedar = match.AddPlayer("cedar", {10.0f, 0.0f, 0.0f});
        RecordingPlayer* fallen = match.AddPlayer("fallen", {15.0f, 0.0f, 0.0f});
        if (c.teams) {
            ash->SetTeam(Team::Get(Team::kGreen));
            birch->SetTeam(Team::Get(Team::kGreen));
            fallen->SetTeam(Team::Get(Team::kGreen));
            cedar->SetTeam(Team::Get(Team::kYellow));
        }
        // With teams on, this player is green like the subject and would get the team text if
        // alive. Its empty queue therefore comes from its health of zero.
        fallen->SetHealth(0.0f, false, false);
        PlainMode* mode = match.Install(new PlainMode);
        // The flag is set by hand without a restart, so it alone decides whether the broadcast
        // goes out.
        mode->timerActive = c.running ? 1 : 0;
        mode->BroadcastMessage("$\\Data\\Text\\Broadcast.txm", ash, c.own, c.team, c.others);
        const std::string where = std::to_string(c.own) + std::to_string(c.team) + std::to_string(c.others);
        EXPECT_EQ(Shown(ash), c.ash) << where;
        EXPECT_EQ(Shown(birch), c.birch) << where;
        EXPECT_EQ(Shown(cedar), c.cedar) << where;
        EXPECT_EQ(fallen->GetMessageQueue().GetCount(), 0) << "the dead hear nothing; " << where;
        // The casts give the list a single element type, which a braced list in a range-for needs.
        for (DMPlayer* player : {static_cast<DMPlayer*>(ash), static_cast<DMPlayer*>(birch),
                                 static_cast<DMPlayer*>(cedar)})
            if (player->GetMessageQueue().GetShownWidget()) {
                // A player who is told something gets exactly one message, shown for 2 seconds by
                // a widget in the match's level.
                EXPECT_EQ(player->GetMessageQueue().GetCount(), 1) << where;
                EXPECT_FLOAT_EQ(player->GetMessageQueue().GetCountdown().duration, 2.0f) << where;
                EXPECT_EQ(player->GetMessageQueue().GetShownWidget()->GetLevel(), match.level) << where;
            }
        // The teams come from Team::Get and not from the match, so every player leaves its team
        // before the match is torn down.
        for (DMPlayer* player : {static_cast<DMPlayer*>(ash), static_cast<DMPlayer*>(birch),
                                 static_cast<DMPlayer*>(cedar), static_cast<DMPlayer*>(fallen)})
            player->SetTeam(nullptr);
    }
}

// A reset differs from an end: the clock goes back to zero and stops, but the timer widget stays.
TEST(MultiplayerRules, ResettingTheMatchTimerStopsItAtZeroWithTheTimeLimit)
{
    Match match;
    PlainMode* mode = match.Install(new PlainMode);
    mode->timeLimit = 90;
    mode->RestartMatch();
    match.Frame(10.0f);
    // The duration is changed on purpose. Reading 90 after the reset shows that it is taken again
    // from timeLimit, not merely left as it was.
    mode->matchCountdown.duration = 30.0f;
    mode->ResetMatchTimer();
    const Countdown& countdown = mode->GetMatchCountdown();
    EXPECT_EQ(mode->timerActive, 0);
    EXPECT_FALSE(countdown.IsRunning());
    EXPECT_FLOAT_EQ(countdown.elapsed, 0.0f);
    EXPECT_FLOAT_EQ(countdown.duration, 90.0f);
    // 100 seconds would run past the limit of 90 if the countdown were still going.
    match.Frame(100.0f);
    EXPECT_FLOAT_EQ(countdown.elapsed, 0.0f) << "stopped: the match does not end";
    EXPECT_NE(mode->GetTimerWidget(), nullptr);
}

} // namespace
