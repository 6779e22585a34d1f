// The deathmatch modes: scoring against the limit alone and in team play,
// team assignment, the balance kept without a limit, the end camera and the
// scoreboard, and the flying deathmatch's name and bit.
#include <gtest/gtest.h>

#include "Game/Actors/Cameras/FollowCamera.h"
#include "Game/Actors/Cameras/PlayerViewCamera.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Rules/Modes/ClassicDeathmatchMode.h"
#include "Game/Shell/Rules/Modes/CtfTeam.h"
#include "Game/Shell/Rules/Modes/FlyingDeathmatchMode.h"
#include "Game/Shell/Rules/ScoreRecord.h"
#include "Game/Shell/Rules/Team.h"
#include "Game/Shell/Rules/TeamSpawnChooser.h"
#include "Game/Shell/Screen/ScoreboardScreen.h"
#include "MatchTestSupport.h"
#include "Shared/World/Core/Game/Level.h"

namespace {

using MatchTest::Match;
using MatchTest::RecordingPlayer;

// A kill as the multiplayer player counts it, then the mode told.
void Kill(MultiplayerMode* mode, DMPlayer* victim, DMPlayer* killer)
{
    // A suicide costs the player one kill, and a null killer changes no record. The record is
    // written before the mode is told, because the tests expect a limit to be noticed in the very
    // call that brings the last kill.
    if (killer == victim)
        killer->GetScoreRecord()->kills -= 1;
    else if (killer)
        killer->GetScoreRecord()->kills += 1;
    // The mode hears of a suicide with a null killer, so to it a suicide looks the same as a death
    // nobody caused; only the lowered record tells them apart.
    mode->OnPlayerKilled(victim, killer == victim ? nullptr : killer);
}

// The walk cannot be stopped early, so the test on found keeps the first scoreboard and passes
// over the rest of the actors. Null means that the level holds none.
ScoreboardScreen* FindScoreboard(Level* level)
{
    ScoreboardScreen* found = nullptr;
    level->ForEachActor([&](Actor* actor) {
        if (!found)
            found = dynamic_cast<ScoreboardScreen*>(actor);
    });
    return found;
}

// Nine kills less one suicide leave 8, the next kill makes 9 and the one after it 10. Only that
// last step may stop the timer, which Install had set to 1. Had the mode counted kills alone,
// without the suicide, the match would have ended one kill too early.
TEST(DeathmatchModes, TheTenthKillEndsTheMatchAndASuicideLowersTheScore)
{
    Match match;
    DMPlayer* ash = match.AddPlayer("ash", {0.0f, 0.0f, 0.0f});
    DMPlayer* birch = match.AddPlayer("birch", {9.0f, 0.0f, 0.0f});
    ClassicDeathmatchMode* mode = match.Install(new ClassicDeathmatchMode);
    mode->scoreLimit = 10;
    for (int i = 0; i < 9; ++i)
        Kill(mode, birch, ash);
    Kill(mode, ash, ash);
    EXPECT_EQ(ash->GetScoreRecord()->GetScore(), 8);
    EXPECT_EQ(mode->timerActive, 1);
    Kill(mode, birch, ash);
    EXPECT_EQ(mode->timerActive, 1);
    Kill(mode, birch, ash);
    EXPECT_EQ(ash->GetScoreRecord()->GetScore(), 10);
    EXPECT_EQ(mode->timerActive, 0);
    EXPECT_NE(FindScoreboard(match.level), nullptr) << "the limit ends on the deathmatch's end screen";
}

// The two green players score 5 and 4, so the total asked for through "two" is 9 although its own
// record holds 4. The tenth kill takes that record to 5, half the limit, and still ends the match,
// which shows that the sum decides and not the single player.
TEST(DeathmatchModes, InTeamPlayTheLimitCountsTheTeamsTotal)
{
    Match match;
    DMPlayer* one = match.AddPlayer("one", {0.0f, 0.0f, 0.0f});
    DMPlayer* two = match.AddPlayer("two", {5.0f, 0.0f, 0.0f});
    DMPlayer* foe = match.AddPlayer("foe", {9.0f, 0.0f, 0.0f});
    ClassicDeathmatchMode* mode = match.Install(new ClassicDeathmatchMode);
    mode->SetOptions(MultiplayerMode::kTeamPlay);
    mode->scoreLimit = 10;
    one->SetTeam(Team::Get(Team::kGreen));
    two->SetTeam(Team::Get(Team::kGreen));
    foe->SetTeam(Team::Get(Team::kYellow));
    for (int i = 0; i < 5; ++i)
        Kill(mode, foe, one);
    for (int i = 0; i < 4; ++i)
        Kill(mode, foe, two);
    EXPECT_EQ(mode->ScoreTotalFor(two), 9);
    EXPECT_EQ(mode->timerActive, 1);
    Kill(mode, foe, two);
    EXPECT_EQ(mode->timerActive, 0);
}

TEST(DeathmatchModes, AJoiningPlayerTakesTheSmallerTeamAndYellowOnATie)
{
    Match match;
    ClassicDeathmatchMode* mode = match.Install(new ClassicDeathmatchMode);
    mode->SetOptions(MultiplayerMode::kTeamPlay);
    // The spawn chooser is looked at after the options are set, since team play is what calls for
    // the one that knows teams.
    EXPECT_NE(dynamic_cast<TeamSpawnChooser*>(mode->GetSpawnChooser()), nullptr);
    // With nobody on a team the first player meets a tie and goes to Yellow. At 1 to 0 the next
    // goes to Green, at 1 to 1 Yellow again, at 2 to 1 Green, and at 2 to 2 Yellow.
    const char* expected[] = {"Yellow", "Green", "Yellow", "Green", "Yellow"};
    std::vector<DMPlayer*> players;
    for (const char* team : expected) {
        DMPlayer* player = match.AddPlayer("p", {float(players.size()) * 5.0f, 0.0f, 0.0f});
        mode->OnPlayerJoined(player);
        // The name is read through the team on the next line, so a missing team has to end the
        // test here.
        ASSERT_NE(player->GetTeam(), nullptr);
        EXPECT_STREQ(player->GetTeam()->GetName(), team) << players.size();
        players.push_back(player);
    }
    // A player with a team keeps it; without team play nobody gets one.
    DMPlayer* kept = match.AddPlayer("kept", {50.0f, 0.0f, 0.0f});
    kept->SetTeam(Team::Get(Team::kYellow));
    mode->OnPlayerJoined(kept);
    EXPECT_EQ(Team::Get(Team::kYellow)->GetMemberCount(), 3);
    // Clearing the options turns team play off for the players who join from here on.
    mode->SetOptions(0);
    DMPlayer* loner = match.AddPlayer("loner", {60.0f, 0.0f, 0.0f});
    mode->OnPlayerJoined(loner);
    EXPECT_EQ(loner->GetTeam(), nullptr);
}

// The first kill comes with no limit set and leaves the killer's 100 as it was, although the
// transfer option is on. Once a limit of 5 stands, the same kill takes 5 from the victim and gives
// it to the killer: 95 and 105, so the sum of the two stays 200.
TEST(DeathmatchModes, WithoutAScoreLimitKillsMoveNoBalance)
{
    Match match;
    DMPlayer* ash = match.AddPlayer("ash", {0.0f, 0.0f, 0.0f});
    DMPlayer* birch = match.AddPlayer("birch", {9.0f, 0.0f, 0.0f});
    ClassicDeathmatchMode* mode = match.Install(new ClassicDeathmatchMode);
    // The bit is or-ed in, so the options the new mode already has stay set.
    mode->options |= MultiplayerMode::kBalanceTransfer;
    Kill(mode, birch, ash);
    EXPECT_FLOAT_EQ(ash->GetBalance(), 100.0f);
    mode->scoreLimit = 5;
    Kill(mode, birch, ash);
    EXPECT_FLOAT_EQ(ash->GetBalance(), 105.0f);
    EXPECT_FLOAT_EQ(birch->GetBalance(), 95.0f);
}

TEST(DeathmatchModes, TheEndShowsTheArenaFromTheLastPlayersCameraAndTheScoreboard)
{
    // Each pass builds a match of its own, so the cameras, the scoreboard and the recorded calls
    // of the first cannot satisfy the checks of the second.
    for (bool marker : {true, false}) {
        Match match;
        RecordingPlayer* ash = match.AddPlayer("ash", {0.0f, 0.0f, 0.0f});
        RecordingPlayer* birch = match.AddPlayer("birch", {9.0f, 0.0f, 20.0f});
        PlayerViewCamera* views[2] = {new PlayerViewCamera, new PlayerViewCamera};
        RecordingPlayer* players[2] = {ash, birch};
        for (int i = 0; i < 2; ++i) {
            Level::AddAndInitialiseActor(match.level, views[i], nullptr);
            match.level->AddCamera(views[i]);
            // The views of a session in place of the players' own cameras.
            match.level->RemoveCamera(players[i]->m_camera);
            // The old pointer is overwritten only after it was used to take the player's own
            // camera off the level. The level is then left with these two views, which the end has
            // to bring down to one.
            players[i]->m_camera = views[i];
            // The views lie one above the other, from 0 to 238 and from 240 to 478. The end has to
            // widen the one it keeps to the full 640 by 480.
            views[i]->view.SetViewport(0, i * 240, 639, i * 240 + 238);
        }
        // Stays null in the pass without a marker, and the follow camera is later expected to
        // follow just that: nobody, which leaves it looking at the origin.
        Actor* focus = nullptr;
        if (marker) {
            focus = new Actor(ClassicDeathmatchMode::kEndCameraMarker, "Actor", nullptr);
            focus->SetPosition({30.0f, 0.0f, 0.0f});
            Level::AddAndInitialiseActor(match.level, focus, nullptr);
        }
        ClassicDeathmatchMode* mode = match.Install(new ClassicDeathmatchMode);
        birch->GetScoreRecord()->kills = 2;
        birch->GetScoreRecord()->score = 2;
        mode->EndOfMatch();
        // Players are walked newest first: the last is the first added.
        DMPlayer* last = FindMPPlayerInLevel(match.level);
        // The loop ends when there is no next player and leaves the last one met. Here it goes
        // from birch to ash, so the view checked below is the one that had the upper half.
        while (DMPlayer* next = FindNextMPPlayerInLevel(last, match.level))
            last = next;
        PlayerViewCamera* endView = last->GetViewCamera();
        ASSERT_NE(endView, nullptr);
        EXPECT_EQ(match.level->GetCameraCount(), 1);
        EXPECT_EQ(match.level->GetCamera(0), endView);
        int32_t l, t, r, b;
        endView->view.GetViewport(&l, &t, &r, &b);
        EXPECT_EQ(r - l, 640);
        EXPECT_EQ(b - t, 480);
        // A follow camera on the marker (or the origin) steers the view from
        // then on, whatever the player's attractors did.
        FollowCamera* follow = AsFollowCamera(endView->GetOverrideAttractor());
        ASSERT_NE(follow, nullptr);
        EXPECT_EQ(follow->GetFollowed(), focus);
        EXPECT_EQ(endView->GetPlayerAttractor(), nullptr);
        // Half a second of frames, in which the follow camera can turn the view before its
        // direction is measured.
        for (int i = 0; i < 30; ++i)
            match.Frame(1.0f / 60.0f);
        float pitch, yaw;
        endView->view.GetForwardAngles(&pitch, &yaw);
        Vec3 eye;
        endView->view.GetPosition(&eye);
        const Vec3 target = marker ? Vec3 {30.0f, 0.0f, 0.0f} : Vec3 {0.0f, 0.0f, 0.0f};
        Vec3 toTarget = target - eye;
        Matrix toWorld;
        endView->view.GetCameraToWorld(&toWorld);
        // The third row of the camera's matrix is its forward axis in the world. With both vectors
        // at unit length the dot product is the cosine of the angle between them, so more than
        // 0.99 means that the view points within about 8 degrees of the target.
        Vec3 forward {toWorld.m[2][0], toWorld.m[2][1], toWorld.m[2][2]};
        toTarget.Normalize();
        EXPECT_GT(Dot(forward, toTarget), 0.99f) << (marker ? "the marker" : "the origin");
        ScoreboardScreen* board = FindScoreboard(match.level);
        ASSERT_NE(board, nullptr);
        ASSERT_EQ(board->entries.Count(), 2u);
        EXPECT_EQ(match.game->IsPauseAllowed(), 0);
        // Reads the first call recorded, so the view model must have been switched at least once
        // by now.
        EXPECT_EQ(ash->viewModel.front(), false);
        EXPECT_EQ(mode->timerActive, 0);
    }
}

// Every side but 1 is folded to side 0, so asking for 2 or -1 has to give the very team that 0
// gives. The coloured teams follow the same rule with objects of their own.
TEST(DeathmatchModes, SideOneIsGreenAndEveryOtherSideYellow)
{
    // A team built directly, not through Get, carries side 1 but not the name Green: the names
    // belong to the teams that Get hands out.
    const Team fresh;
    EXPECT_STREQ(fresh.GetName(), "Unnamed Team");
    EXPECT_EQ(fresh.GetSide(), 1);
    EXPECT_EQ(fresh.word, 0);
    EXPECT_EQ(fresh.GetMemberCount(), 0);
    struct Case {
        int32_t side;
        const char* name;
        int32_t teamSide;
        uint32_t ctfColour;
    };
    const Case cases[] = {
        {1, "Green", 1, 0xff00ff00u},
        {0, "Yellow", 0, 0xff00ffffu},
        {2, "Yellow", 0, 0xff00ffffu},
        {-1, "Yellow", 0, 0xff00ffffu},
    };
    for (const Case& c : cases) {
        Team* team = Team::Get(c.side);
        ASSERT_NE(team, nullptr) << c.side;
        EXPECT_STREQ(team->GetName(), c.name) << c.side;
        EXPECT_EQ(team->GetSide(), c.teamSide) << c.side;
        // Compares addresses, not contents: Get(2) and Get(0) must be one object, or players on
        // the same side could end up in different teams.
        EXPECT_EQ(team, Team::Get(c.teamSide)) << "one team per side for the whole run";
        CtfTeam* ctf = CtfTeam::Get(c.side);
        ASSERT_NE(ctf, nullptr) << c.side;
        EXPECT_NE(static_cast<Team*>(ctf), team) << "the coloured teams are apart from the deathmatch ones";
        EXPECT_STREQ(ctf->GetName(), c.name) << c.side;
        EXPECT_EQ(ctf->GetSide(), c.teamSide) << c.side;
        EXPECT_EQ(ctf->colour, c.ctfColour) << c.side;
    }
}

// The name cannot tell the two modes apart, as the flying one answers with the classic one's. The
// mode bit can: 2 for flying and 4 for classic.
TEST(DeathmatchModes, TheFlyingDeathmatchIsTheClassicOneWithItsOwnBit)
{
    FlyingDeathmatchMode flying;
    EXPECT_STREQ(flying.GetName(), "ClassicDeathmatch");
    EXPECT_EQ(flying.GetModeBit(), 2u);
    ClassicDeathmatchMode classic;
    EXPECT_EQ(classic.GetModeBit(), 4u);
    EXPECT_EQ(classic.GetOptions(), 4u);
    EXPECT_EQ(classic.IsMultiplayer(), 1);
}

} // namespace
