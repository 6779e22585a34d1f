// Last man standing: rounds opened by two announcements and an intro, the
// last player standing winning the round, the continue prompt 3 s later
// blinking at 0.5 s and answering only the winner's pad, the time limit
// that only starts a new round, the limit of rounds (3 without one), and
// the compies taken away when the round ends.
#include <gtest/gtest.h>

#include "App/Input/PadState.h"
#include "Game/Actors/Cameras/FollowCamera.h"
#include "Game/Actors/Cameras/PlayerViewCamera.h"
#include "Game/Actors/Multiplayer/CompyPlayer.h"
#include "Game/Shell/Rules/Modes/LastManStandingMode.h"
#include "Game/Shell/Rules/ScoreRecord.h"
#include "Game/Shell/Screen/Widget.h"
#include "Game/Weapons/Devices/GuidedDeviceObject.h"
#include "MatchTestSupport.h"
#include "Shared/World/Core/Game/Level.h"

namespace {

using MatchTest::Match;
using MatchTest::RecordingPlayer;

// Holds a running match of last man standing. The texts are loaded before the mode is restarted,
// because the restart already shows the first announcement. The player pointers are borrowed from
// the level, which belongs to the match.
struct Rounds {
    explicit Rounds(int32_t players = 2)
    {
        // SetTexts numbers the entries from 1 in this order. The mode adds to the words itself:
        // "Round" is shown as "Round 1" and "Fight" as "Fight!".
        match.SetTexts({{"MultiLastManStanding.txm", {"Round", "Fight", "Press", "to go on", "", "wins"}}});
        const char* names[3] = {"ash", "birch", "cedar"};
        // There are names for three players at most. The pad has the player's index, so Press(1)
        // is the button of all[1].
        for (int32_t i = 0; i < players; ++i) {
            RecordingPlayer* player = match.AddPlayer(names[i], {float(i) * 10.0f, 0.0f, 0.0f});
            player->m_padIndex = i;
            all.push_back(player);
        }
        mode = match.Install(new LastManStandingMode);
        mode->RestartMatch();
    }
    // Steps the mode alone, in quarters of a second: Run(3.0f) makes 12 updates, and a length
    // between two steps is rounded up. The level is neither updated nor flushed here, so an actor
    // marked for deletion can still be looked at afterwards.
    void Run(float seconds)
    {
        for (float t = 0.0f; t < seconds - 0.001f; t += 0.25f)
            mode->Update(0.25f);
    }
    // The victim is at zero health before the mode hears of the death, since the winner is
    // expected to be known as soon as the call returns. No killer is given: the round goes to
    // whoever is left.
    void Kill(DMPlayer* victim)
    {
        victim->SetHealth(0.0f, false, false);
        mode->OnPlayerKilled(victim, nullptr);
    }
    // The pad's continue button pressed for one frame.
    void Press(int32_t pad)
    {
        // The press lasts for one update, so it also moves the mode on by 0.25 s. The empty record
        // then releases the button, or the next Run would find it still down. Full health for
        // everybody lets the following round begin with all players standing, and it is given even
        // when the press was not accepted.
        PadState state {};
        state.connected = 1;
        state.held = state.pressed = LastManStandingMode::kContinueButton;
        SetPadRecord(pad, state);
        mode->Update(0.25f);
        SetPadRecord(pad, PadState {});
        for (DMPlayer* player : all)
            player->SetHealth(100.0f, false, false);
    }

    Match match;
    std::vector<DMPlayer*> all;
    LastManStandingMode* mode = nullptr;
};

TEST(LastManStanding, ARoundOpensWithItsAnnouncementsAndTheIntro)
{
    Rounds r;
    // The fixture sets no limit, so the 3 was put there by the mode.
    EXPECT_EQ(r.mode->scoreLimit, 3) << "no limit: three rounds";
    EXPECT_EQ(r.mode->GetModeBit(), 512u);
    EXPECT_STREQ(r.mode->GetName(), "ClassicDeathmatch");
    EXPECT_EQ(r.mode->roundNumber, 1);
    EXPECT_EQ(r.mode->roundState, LastManStandingMode::kIntro);
    ASSERT_NE(r.mode->GetMessages().GetShownWidget(), nullptr);
    EXPECT_STREQ(r.mode->GetMessages().GetShownWidget()->text.CStr(), "Round 1");
    EXPECT_FLOAT_EQ(r.mode->GetMessages().GetShownWidget()->fontScaleX, 2.0f);
    // Shown from the screen's top left corner, left and top aligned.
    EXPECT_EQ(r.mode->GetMessages().GetScreenX(), 0.0f);
    EXPECT_EQ(r.mode->GetMessages().GetScreenY(), 0.0f);
    EXPECT_EQ(r.mode->GetMessages().GetShownWidget()->horizontalAlignment, 4);
    EXPECT_EQ(r.mode->GetMessages().GetShownWidget()->verticalAlignment, 4);
    // Each announcement lasts 3 s, so the fight begins 6 s after the round opens. That is why the
    // other tests run 6 s before the first kill.
    r.Run(3.0f);
    EXPECT_STREQ(r.mode->GetMessages().GetShownWidget()->text.CStr(), "Fight!");
    r.Run(3.0f);
    EXPECT_EQ(r.mode->roundState, LastManStandingMode::kFight);
    // Round 2's words.
    r.Kill(r.all[0]);
    // Runs past the 3 s the prompt waits. Ash died, so birch is the winner and pad 1 is the one
    // that counts.
    r.Run(3.5f);
    r.Press(1);
    EXPECT_EQ(r.mode->roundNumber, 2);
    EXPECT_STREQ(r.mode->GetMessages().GetShownWidget()->text.CStr(), "Round 2");
}

// One death among three leaves two standing and so no winner. The second leaves only birch, who
// gets the round and one point.
TEST(LastManStanding, TheSecondDeathOfThreeMakesTheSurvivorTheRoundWinner)
{
    Rounds r(3);
    r.Run(6.0f);
    r.Kill(r.all[0]);
    EXPECT_EQ(r.mode->GetRoundWinner(), nullptr);
    r.Kill(r.all[2]);
    EXPECT_EQ(r.mode->GetRoundWinner(), r.all[1]);
    EXPECT_EQ(r.mode->roundState, LastManStandingMode::kRoundOver);
    EXPECT_EQ(r.all[1]->GetScoreRecord()->GetScore(), 1);
    EXPECT_EQ(LastManStandingMode::RoundsWon(r.all[1]), 1);
    // The end camera is looked for at the end of the level's camera list, as the one added last.
    EXPECT_EQ(r.match.level->GetCamera(r.match.level->GetCameraCount() - 1), r.mode->endCamera.Get())
        << "the winner shown to everybody";
    // A later death of the same round scores nothing.
    r.Kill(r.all[1]);
    EXPECT_EQ(LastManStandingMode::RoundsWon(r.all[1]), 1);
}

TEST(LastManStanding, ThePromptComesAfterThreeSecondsBlinksAndAnswersOnlyTheWinner)
{
    Rounds r;
    r.Run(6.0f);
    r.Kill(r.all[1]);
    ASSERT_EQ(r.mode->GetRoundWinner(), r.all[0]);
    Widget* prompt = r.mode->GetPrompt();
    ASSERT_NE(prompt, nullptr);
    // Eleven updates make 2.75 s and the prompt is still hidden. The single update after them
    // reaches 3 s and brings it up.
    r.Run(2.75f);
    EXPECT_FALSE(prompt->IsVisible());
    EXPECT_EQ(r.mode->promptActive, 0);
    r.Run(0.25f);
    EXPECT_TRUE(prompt->IsVisible());
    EXPECT_EQ(r.mode->promptActive, 1);
    Actor* icon = r.mode->promptParts[1].Get();
    ASSERT_NE(icon, nullptr);
    // The icon's present state is remembered instead of assumed, so the check holds in whichever
    // half of the blink it starts.
    const bool shown = icon->IsVisible();
    r.Run(0.5f);
    EXPECT_NE(icon->IsVisible(), shown) << "blinks every half second";
    r.Press(1);
    EXPECT_EQ(r.mode->roundNumber, 1) << "not the winner's pad";
    r.Press(0);
    EXPECT_EQ(r.mode->roundNumber, 2);
    // Going on has to drop everything that belonged to the finished round: its winner, the prompt
    // and the end camera.
    EXPECT_EQ(r.mode->GetRoundWinner(), nullptr);
    EXPECT_EQ(r.mode->GetPrompt(), nullptr);
    EXPECT_EQ(r.mode->endCamera.Get(), nullptr);
}

TEST(LastManStanding, TheRoundWinnerIsResetAndItsGuidedDeviceGoesOff)
{
    Rounds r;
    r.Run(6.0f);
    DMPlayer* ash = r.all[0];
    // What the winner wore in the fight: its reset strips it.
    ash->SetPowerUpLevel(DMPlayer::kJumpBootsLevel, 3);
    ash->SetPowerUpLevel(DMPlayer::kSpeedLevel, 2);
    auto* device = new GuidedDeviceObject("device", "GuidedDeviceObject", nullptr);
    r.match.level->AddActor(device, nullptr);
    device->SetHealth(100.0f, false, false);
    ash->SetGuidedDevice(device);
    // Makes sure that the device starts as a lure, so that the change to a bomb below can only
    // come from the end of the round.
    ASSERT_EQ(device->m_mode, kGuidedLure);
    r.Kill(r.all[1]);
    ASSERT_EQ(r.mode->GetRoundWinner(), ash);
    EXPECT_EQ(ash->GetPowerUpLevel(DMPlayer::kJumpBootsLevel), 0);
    EXPECT_EQ(ash->GetPowerUpLevel(DMPlayer::kSpeedLevel), 0);
    EXPECT_EQ(device->m_mode, kGuidedBomb) << "set off";
    EXPECT_GT(device->m_endTimer, 0.0f);
    EXPECT_EQ(ash->GetCurrentStateIdOrZero(), LastManStandingMode::kWinnerState);
}

// Pausing reaches the player in all three states, but resuming does so only during the fight. In
// the intro and after the round the list therefore holds a single true, while the mode itself
// counts as running again in every case.
TEST(LastManStanding, ResumingOutsideAFightOnlyClearsThePausedWord)
{
    struct Case {
        const char* name;
        float fought;  // seconds run before the pause
        bool killed;   // the round won before the pause
        std::vector<bool> pauses;
    };
    const Case cases[] = {
        {"intro", 0.0f, false, {true}},
        {"fight", 6.0f, false, {true, false}},
        {"round over", 6.0f, true, {true}},
    };
    for (const Case& c : cases) {
        Rounds r;
        r.Run(c.fought);
        if (c.killed)
            r.Kill(r.all[1]);
        // The cast holds because AddPlayer creates no other kind of player. The list is emptied
        // next, so that calls from the round's opening do not count.
        auto* ash = static_cast<RecordingPlayer*>(r.all[0]);
        ash->pauses.clear();
        r.mode->Pause();
        r.mode->Resume();
        EXPECT_EQ(r.mode->IsPaused(), 0) << c.name;
        EXPECT_EQ(ash->pauses, c.pauses) << c.name;
    }
}

TEST(LastManStanding, TheTimeLimitStartsANewRoundAndOnlyRoundsEndTheMatch)
{
    Rounds r;
    r.mode->timeLimit = 5;
    r.mode->scoreLimit = 2;
    r.mode->RestartMatch();
    // The number is read after the restart, so the check needs no assumption about where counting
    // begins.
    const int32_t round = r.mode->roundNumber;
    // Covers 6 s of announcements, the 5 s limit and one more step. Nobody has died, so the new
    // round comes from the clock alone and the match must still be running.
    r.Run(6.0f + 5.25f);
    EXPECT_EQ(r.mode->roundNumber, round + 1);
    EXPECT_EQ(r.mode->timerActive, 1);
    // Both kills come right after the 6 s opening, well inside the time limit. Only the first win
    // needs the prompt answered, as the second reaches the limit of 2 and stops the timer.
    for (int win = 0; win < 2; ++win) {
        r.Run(6.0f);
        r.Kill(r.all[1]);
        if (win == 0) {
            r.Run(3.0f);
            r.Press(0);
        }
    }
    EXPECT_EQ(r.mode->timerActive, 0) << "the second round won ends it";
}

TEST(LastManStanding, TheRoundsLastVictimHasItsOwnViewInTheNextRound)
{
    Rounds r;
    r.Run(6.0f);
    DMPlayer* birch = r.all[1];
    PlayerViewCamera* view = birch->GetViewCamera();
    ASSERT_NE(view, nullptr);
    // Its death camera, as a death installs it.
    auto* death = new FollowCamera();
    death->Follow(birch, -1);
    death->SetCamera(view);
    // The death camera now overrides what steers the view. If it stayed, birch would begin the
    // next round still looking through it.
    view->SetOverrideAttractor(death);
    Level::AddAndInitialiseActor(r.match.level, death, nullptr);
    r.Kill(birch);
    ASSERT_EQ(r.mode->GetRoundWinner(), r.all[0]);
    r.Run(3.0f);
    r.Press(0);
    ASSERT_EQ(r.mode->roundNumber, 2);
    EXPECT_EQ(view->GetOverrideAttractor(), nullptr);
    // The camera is only marked: nothing in this test flushes the delete list, so the pointer may
    // still be read.
    EXPECT_TRUE(death->deletePending);
}

// While a compy is played it holds the player's camera and the player is hidden. The end of the
// round must undo both within the call that reports the death, while the compy itself is hidden at
// once and marked for deletion one update later.
TEST(LastManStanding, TheCompiesGiveTheirCamerasBackAtTheRoundsEnd)
{
    Rounds r;
    r.Run(6.0f);
    DMPlayer* birch = r.all[1];
    auto* compy = new CompyPlayer("compy", "CompyPlayer", nullptr);
    compy->SetOrigin(birch);
    r.match.level->AddActor(compy, nullptr);
    compy->Initialise();
    PlayerViewCamera* view = birch->GetViewCamera();
    compy->m_camera = view;
    // The view is held by one of the two at a time, so finding it on birch again shows that it was
    // handed back.
    birch->m_camera = nullptr;
    birch->SetVisible(false);
    birch->SetHealth(0.0f, false, false);
    r.Kill(birch);
    EXPECT_EQ(birch->m_camera, view);
    EXPECT_TRUE(birch->IsVisible());
    EXPECT_FALSE(compy->IsVisible());
    r.Run(0.25f);
    EXPECT_TRUE(compy->deletePending) << "destroyed at the next update";
}

} // namespace
