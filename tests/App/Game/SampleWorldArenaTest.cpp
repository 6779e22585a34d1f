// The sample's match in the running game: "Versus" on the menu starts a
// split-screen deathmatch of the two joined local players in the arena.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "App/Input/PadScript.h"
#include "Engine/Core/Runtime/EngineRuntime.h"
#include "Game/Actors/Cameras/FollowCamera.h"
#include "Game/Actors/Cameras/PlayerViewCamera.h"
#include "Game/Actors/Multiplayer/DMPlayer.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Rules/MultiplayerMode.h"
#include "Game/Shell/Rules/ScoreRecord.h"
#include "Game/Shell/Screen/ScoreboardScreen.h"
#include "Game/Shell/Screen/MatchTimerWidget.h"
#include "Game/Weapons/Pickups/KavanPickup.h"
#include "Game/Weapons/Pickups/MPPickup.h"
#include "GameFixture.h"
#include "Shared/World/Core/Game/Level.h"
#include "tools/PadScriptWriter.h"
#include "tools/SampleArena.h"
#include "tools/SampleFrontEnd.h"

namespace {

using Tools::SampleArena;

class SampleWorldArena : public SampleWorld {
protected:
    void Customise() override
    {
        passMenu = false;
        CalibrateTimeStampClock();
        KavanGame::SetLevelSeed(true, 4242);
    }
    void TearDown() override
    {
        InstallPadScript(nullptr);
        KavanGame::SetLevelSeed(false, 0);
        SampleWorld::TearDown();
    }

    static Level* Arena()
    {
        Level* top = g_game->GetTopLevel();
        return top && PadScript::NamesLevel("Arena", top->GetName()) ? top : nullptr;
    }
    static DMPlayer* Player(const char* name)
    {
        Actor* actor = Arena() ? Arena()->FindActorByName(name) : nullptr;
        return actor ? AsDMPlayer(actor) : nullptr;
    }

    // The script (the sample's duel unless given) from the program's first
    // frame, until both players stand in the arena.
    void StartTheDuel(const std::string& text = "")
    {
        std::string error;
        if (text.empty())
            ASSERT_TRUE(m_script.LoadFile(dir.Path() + "/Data/PadScripts/ArenaDuel.txt", &error)) << error;
        else
            ASSERT_TRUE(m_script.Parse(text, &error)) << error;
        InstallPadScript(&m_script);
        Start();
        ASSERT_TRUE(RunUntil([] { return Player("ASH") && Player("BIRCH"); }, 10.0f));
    }

    // Frames of the arena's section of the script run so far.
    int32_t ArenaFrame() const
    {
        return m_script.RunningSection() < 1 ? -1 : int32_t(app->FrameCounter() - 1 - m_script.SectionStart());
    }
    void RunToArenaFrame(int32_t frame)
    {
        while (ArenaFrame() < frame && !HasFatalFailure())
            Frame();
    }

    PadScript m_script;
};

// The spawn point the position is at, -1 for none.
int32_t SpawnPointAt(const Vec3& at)
{
    for (int32_t i = 0; i < 4; ++i) {
        const SampleArena::Point& point = SampleArena::kSpawnPoints[i];
        if (std::fabs(at.x - point.x) < 0.01f && std::fabs(at.z - point.z) < 0.01f)
            return i;
    }
    return -1;
}

TEST_F(SampleWorldArena, AVersusMatchStartsFromTheMenu)
{
    StartTheDuel();
    MultiplayerMode* mode = MultiplayerMode::GetRunning();
    ASSERT_NE(mode, nullptr);
    EXPECT_STREQ(mode->GetName(), "ClassicDeathmatch");
    EXPECT_EQ(mode->GetModeBit(), MultiplayerMode::kDeathmatch);
    EXPECT_EQ(mode->scoreLimit, 2);
    EXPECT_EQ(g_game->GetStackCount(), 1) << "the menu is gone";

    // The two joined players, each on its pad, at distinct points, each
    // seen through its half of the screen.
    struct Seat {
        const char* name;
        int32_t pad;
        int32_t viewport[4];
        int32_t viewPosition;
    };
    const Seat seats[] = {{"ASH", 0, {0, 0, 639, 238}, 1}, {"BIRCH", 1, {0, 240, 639, 479}, 2}};
    int32_t points[2] = {-1, -1};
    for (int32_t i = 0; i < 2; ++i) {
        const Seat& seat = seats[i];
        DMPlayer* player = Player(seat.name);
        ASSERT_NE(player, nullptr) << seat.name;
        EXPECT_EQ(player->GetPadIndex(), seat.pad) << seat.name;
        points[i] = SpawnPointAt(player->position);
        EXPECT_GE(points[i], 0) << seat.name << " stands at a spawn point";
        auto* view = static_cast<PlayerViewCamera*>(player->GetCamera());
        ASSERT_NE(view, nullptr) << seat.name;
        EXPECT_EQ(view->GetPlayer(), player) << seat.name;
        EXPECT_EQ(view->GetViewPosition(), seat.viewPosition) << seat.name;
        int32_t l = 0, t = 0, r = 0, b = 0;
        view->GetView()->GetViewport(&l, &t, &r, &b);
        EXPECT_EQ((std::vector<int32_t>{l, t, r, b}),
                  (std::vector<int32_t>(std::begin(seat.viewport), std::end(seat.viewport))))
            << seat.name;
    }
    EXPECT_NE(points[0], points[1]);

    // The clock runs down from three minutes.
    const Countdown& clock = mode->GetMatchCountdown();
    EXPECT_EQ(clock.duration, 180.0f);
    EXPECT_GT(clock.elapsed, 0.0f);
    EXPECT_LT(clock.elapsed, 1.0f);
    MatchTimerWidget* timer = mode->GetTimerWidget();
    ASSERT_NE(timer, nullptr);
    const std::string shown = timer->GetText();
    EXPECT_TRUE(shown == "03:00" || shown == "02:59") << shown;

    // The deathmatch removed its excluded point; both spawners placed theirs.
    Level* arena = Arena();
    for (const SampleArena::Point& point : SampleArena::kSpawnPoints) {
        Actor* actor = arena->FindActorByName(point.name);
        const bool there = actor && !actor->deletePending;
        EXPECT_EQ(there, point.modeFlags == 0) << point.name;
    }
    for (const SampleArena::Spawner& spawner : SampleArena::kSpawners) {
        Actor* actor = arena->FindActorByName(spawner.name);
        MPPickup* pickups = actor ? AsMPPickup(actor) : nullptr;
        ASSERT_NE(pickups, nullptr) << spawner.name;
        KavanPickup* placed = pickups->GetPlaced();
        ASSERT_NE(placed, nullptr) << spawner.name;
        EXPECT_EQ(placed->GetPickupType(), spawner.pickupType) << spawner.name;
        EXPECT_LT((placed->position - pickups->position).Length(), 0.01f) << spawner.name;
    }
}

template <class Screen>
Screen* FindActorOf(Level* level)
{
    Screen* found = nullptr;
    level->ForEachActor([&](Actor* actor) {
        if (!found && !actor->deletePending)
            found = dynamic_cast<Screen*>(actor);
    });
    return found;
}

// The kills are reported to the mode as a multiplayer player's death does:
// one kill more on the killer's record, then the mode told. A player
// without a record yet is given the plain one a deathmatch player owns.
TEST_F(SampleWorldArena, TheKillLimitEndsTheMatchOnTheScoreboardAndContinueGoesBackToTheMenu)
{
    // The menu's "Versus"; in the arena pad 0 presses select one second after
    // the match has ended (too early) and again after two and a half.
    Tools::PadScriptWriter w;
    w.Frame(1, {"kPadKeyDown"}).Frame(3, {"kPadKeyConfirm"}).After("Arena");
    w.Pad(0).Frame(120, {"kPadKeyConfirm"}).Frame(210, {"kPadKeyConfirm"});
    w.Pad(1).Span(0, 1, {});
    StartTheDuel(w.Str());
    MultiplayerMode* mode = MultiplayerMode::GetRunning();
    ASSERT_NE(mode, nullptr);
    DMPlayer* ash = Player("ASH");
    DMPlayer* birch = Player("BIRCH");
    for (DMPlayer* player : {ash, birch})
        if (!player->GetScoreRecord())
            player->SetScoreRecord(new ScoreRecord);
    auto kill = [&](DMPlayer* victim, DMPlayer* killer) {
        ++killer->GetScoreRecord()->kills;
        mode->OnPlayerKilled(victim, killer);
    };

    RunToArenaFrame(30);
    kill(ash, birch);
    EXPECT_EQ(birch->GetScoreRecord()->GetScore(), 1);
    EXPECT_EQ(ash->GetScoreRecord()->GetScore(), 0);
    Frame();
    EXPECT_TRUE(mode->timerActive) << "one kill of two: the match goes on";
    EXPECT_EQ(FindActorOf<ScoreboardScreen>(Arena()), nullptr);

    RunToArenaFrame(60);
    kill(ash, birch);
    Frame();
    EXPECT_FALSE(mode->timerActive) << "the limit reached";
    // Frozen out of sight (the freeze's reset gives the walking gravity back).
    for (DMPlayer* player : {ash, birch})
        EXPECT_FALSE(player->IsVisible()) << player->GetPlayerName() << " frozen out of sight";
    // The last player's view fills the screen and looks at the marker.
    Actor* marker = Arena()->FindActorByName("EndGameCameraFocusMarker");
    ASSERT_NE(marker, nullptr);
    int32_t widened = 0;
    for (DMPlayer* player : {ash, birch}) {
        auto* view = static_cast<PlayerViewCamera*>(player->GetCamera());
        int32_t l = 0, t = 0, r = 0, b = 0;
        view->GetView()->GetViewport(&l, &t, &r, &b);
        if (l == 0 && t == 0 && r == 640 && b == 480) {
            ++widened;
            FollowCamera* follow = AsFollowCamera(view->GetOverrideAttractor());
            ASSERT_NE(follow, nullptr) << player->GetPlayerName();
            EXPECT_EQ(follow->GetFollowed(), marker) << player->GetPlayerName();
            EXPECT_LT((view->lookAt - marker->position).Length(), 0.5f) << player->GetPlayerName();
        }
    }
    EXPECT_EQ(widened, 1);
    ScoreboardScreen* board = FindActorOf<ScoreboardScreen>(Arena());
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->entries.Count(), 2u);
    EXPECT_STREQ(board->entries[0].name.CStr(), "BIRCH") << "the killer first";
    EXPECT_EQ(board->entries[0].kills, 2);
    EXPECT_EQ(board->entries[0].score, 2);
    EXPECT_STREQ(board->entries[1].name.CStr(), "ASH");

    RunToArenaFrame(125);
    EXPECT_TRUE(Arena() != nullptr && board->IsAlive()) << "a select before two seconds is ignored";
    ASSERT_TRUE(RunUntil(
        [] {
            Level* top = g_game->GetTopLevel();
            return top && PadScript::NamesLevel("FrontEndBackground", top->GetName());
        },
        6.0f));
    EXPECT_EQ(MultiplayerMode::GetRunning(), nullptr);
    EXPECT_FALSE(KavanGame::Get()->GetRules()->IsMultiplayer()) << "the default rules again";
    EXPECT_NE(g_game->GetTopLevel()->FindActorByName(Tools::SampleFrontEnd::kVersus), nullptr) << "the menu";
}

} // namespace
