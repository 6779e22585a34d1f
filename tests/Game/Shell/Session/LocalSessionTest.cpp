// The local session: names made unique by pad, the split-screen table, the
// fifth view refused, reset keeping the profiles, and the players spawned
// from their profiles into views at spawn points.
#include <gtest/gtest.h>

#include "Game/Actors/Cameras/PlayerViewCamera.h"
#include "Game/Shell/CreateGame.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Game/Shell/Rules/Modes/ClassicDeathmatchMode.h"
#include "Game/Shell/Rules/Modes/FlyingDeathmatchMode.h"
#include "Game/Shell/Rules/Team.h"
#include "Game/Shell/Session/LocalSession.h"
#include "Game/Shell/Session/PlayerProfile.h"
#include "../Rules/MatchTestSupport.h"
#include "Shared/World/Core/Game/Level.h"

namespace {

using MatchTest::Match;

// Runs the shared session object through its life: profiles go in through AddPlayer, outlast
// Reset, and are used up when a mode starts a match and turns them into players with cameras. Each
// test sets up a Match or a Game before it touches the session or a layout. The session is reached
// through static calls, so the tests also check when it ends, either by End or along with the
// game. The screen layout is tested on a SplitScreenLayout of its own, with no profiles involved.
TEST(LocalSession, AClashingNameRenamesBothProfilesByTheirPads)
{
    Match match;
    LocalSession* session = LocalSession::Get();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(LocalSession::Get(), session);
    // Names are compared without regard to case, and a clash renames both sides with pad index
    // plus one: pad 0 gives "ASH (1)" and pad 2 gives "ash (3)". By the time the third profile
    // arrives, no stored name is plain "ASH" any more, so it keeps its name.
    session->AddPlayer(new PlayerProfile(0, "a.atr", "ASH", nullptr));
    session->AddPlayer(new PlayerProfile(2, "a.atr", "ash", nullptr));
    session->AddPlayer(new PlayerProfile(3, "a.atr", "ASH", nullptr));
    EXPECT_STREQ(session->GetProfile(0)->name.CStr(), "ASH (1)");
    EXPECT_STREQ(session->GetProfile(1)->name.CStr(), "ash (3)");
    EXPECT_STREQ(session->GetProfile(2)->name.CStr(), "ASH") << "clashes with neither";
    EXPECT_EQ(session->GetPlayerCount(), 3);
    session->Reset();
    EXPECT_EQ(session->GetPlayerCount(), 0);
    EXPECT_EQ(session->GetProfileCount(), 3) << "the profiles wait for the next spawn";
    LocalSession::End();
    // Peek can answer null, which makes it the call that shows the session is gone.
    EXPECT_EQ(LocalSession::Peek(), nullptr);
}

TEST(LocalSession, GoesWithTheGame)
{
    // A game deleted in the middle of a match: the next game's front end
    // starts without the old profiles and views.
    Game* game = CreateGame(nullptr);
    ASSERT_NE(game, nullptr);
    LocalSession* session = LocalSession::Get();
    ASSERT_NE(session, nullptr);
    session->AddPlayer(new PlayerProfile(0, "a.atr", "ash", nullptr));
    // Nothing here calls LocalSession::End, so deleting the game has to end the session itself.
    delete game;
    EXPECT_EQ(LocalSession::Peek(), nullptr);
}

// One expected view: right and bottom are inclusive pixels, so a full 640 x 480 screen ends at 639
// and 479. The index is compared with GetViewPosition.
struct Viewport {
    int32_t left, top, right, bottom, index;
};

TEST(LocalSession, TheScreenIsSharedByOneToFourViews)
{
    const std::vector<std::vector<Viewport>> table = {
        {{0, 0, 639, 479, 0}},
        {{0, 0, 639, 238, 1}, {0, 240, 639, 479, 2}},
        {{0, 0, 318, 238, 3}, {320, 0, 639, 238, 4}, {0, 240, 318, 479, 5}},
        {{0, 0, 318, 238, 3}, {320, 0, 639, 238, 4}, {0, 240, 318, 479, 5}, {320, 240, 639, 479, 6}},
    };
    Match match;
    SplitScreenLayout layout;
    std::vector<PlayerViewCamera*> views;
    for (const std::vector<Viewport>& rows : table) {
        PlayerViewCamera* view = layout.AddView();
        ASSERT_NE(view, nullptr);
        views.push_back(view);
        // The earlier views are checked again on each pass, because adding one moves and renumbers
        // them.
        for (size_t i = 0; i < rows.size(); ++i) {
            Viewport got {};
            views[i]->view.GetViewport(&got.left, &got.top, &got.right, &got.bottom);
            const Viewport& want = rows[i];
            EXPECT_EQ(got.left, want.left) << rows.size() << " views, view " << i;
            EXPECT_EQ(got.top, want.top) << rows.size() << " views, view " << i;
            EXPECT_EQ(got.right, want.right) << rows.size() << " views, view " << i;
            EXPECT_EQ(got.bottom, want.bottom) << rows.size() << " views, view " << i;
            EXPECT_EQ(views[i]->GetViewPosition(), want.index) << rows.size() << " views, view " << i;
        }
    }
    EXPECT_EQ(layout.AddView(), nullptr) << "a fifth view";
    EXPECT_EQ(layout.GetCount(), 4);
    // Removing a view lays the others out again.
    layout.RemoveView(views[0]);
    // Two views remain and take the two-view row: views[2] goes from bottom 479 to 238, and
    // views[3] from index 6 to 2.
    layout.RemoveView(views[1]);
    int32_t l, t, r, b;
    views[2]->view.GetViewport(&l, &t, &r, &b);
    EXPECT_EQ(b, 238);
    EXPECT_EQ(views[3]->GetViewPosition(), 2);
    // The views belong to the caller, including the two already removed from the layout.
    for (PlayerViewCamera* view : views)
        delete view;
}

TEST(LocalSession, TheMatchStartSpawnsEveryProfileIntoItsViewAtAPoint)
{
    for (bool flying : {false, true}) {
        Match match;
        const std::string file = match.WriteType("Actors/Duel.atr", "DMPlayer");
        match.AddPoint({10.0f, 0.0f, 0.0f});
        match.AddPoint({-10.0f, 0.0f, 0.0f});
        MultiplayerMode* mode = flying ? match.Install<MultiplayerMode>(new FlyingDeathmatchMode)
                                       : match.Install<MultiplayerMode>(new ClassicDeathmatchMode);
        LocalSession* session = LocalSession::Get();
        session->AddPlayer(new PlayerProfile(0, file.c_str(), "ASH", Team::Get(Team::kGreen)));
        session->AddPlayer(new PlayerProfile(1, file.c_str(), "BIRCH", nullptr));
        // Cleared first, so that the value checked at the end comes from starting the match and
        // not from an earlier state.
        match.game->flightMode = 0;
        mode->StartMatch(match.level);
        EXPECT_EQ(session->GetProfileCount(), 0);
        EXPECT_EQ(session->GetLayout().GetCount(), 2);
        std::vector<DMPlayer*> players;
        // The walk meets the latest spawned player first. Inserting at the front turns the order
        // round, so players[0] belongs to the first profile.
        for (DMPlayer* p = FindMPPlayerInLevel(match.level); p; p = FindNextMPPlayerInLevel(p, match.level))
            players.insert(players.begin(), p);
        ASSERT_EQ(players.size(), 2u);
        EXPECT_STREQ(players[0]->GetPlayerName(), "ASH");
        EXPECT_EQ(players[0]->GetTeam(), Team::Get(Team::kGreen));
        EXPECT_EQ(players[1]->GetPadIndex(), 1);
        // Which player gets which point is left open: the test asks only that the points differ
        // and that the first is at 10 or -10.
        EXPECT_NE(players[0]->position.x, players[1]->position.x) << "distinct points";
        EXPECT_FLOAT_EQ(std::abs(players[0]->position.x), 10.0f);
        for (int i = 0; i < 2; ++i) {
            PlayerViewCamera* view = players[size_t(i)]->GetViewCamera();
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(view->GetPlayer(), players[size_t(i)]);
            EXPECT_EQ(view->GetViewPosition(), i + 1);
            EXPECT_EQ(view->GetLevel(), match.level);
            // The first placement is a respawn: its state and the arsenal's club.
            if (!flying) {
                EXPECT_EQ(players[size_t(i)]->GetCurrentStateIdOrZero(), DMPlayer::kRespawnState);
                EXPECT_EQ(players[size_t(i)]->GetInventory().GetCurrentType(), 1);
            }
        }
        EXPECT_EQ(match.level->GetCameraCount(), 2);
        EXPECT_EQ(match.game->flightMode, flying ? 1 : 0);
        EXPECT_EQ(mode->timerActive, 1);
    }
}

} // namespace
