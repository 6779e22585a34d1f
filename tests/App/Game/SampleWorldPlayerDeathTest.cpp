// The player's death in the running game: the Meadow's hazard kills it, the
// follow camera circles its corpse, and 3 s later the Meadow starts again
// with a new player; so does a fall off the floor's edge, there and in the
// other levels on its floor. A cinema holds the player and hides its HUD.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "App/Input/PadScript.h"
#include "Engine/Core/Runtime/EngineRuntime.h"
#include "Game/Actors/Cameras/FollowCamera.h"
#include "Game/Actors/Cameras/PlayerViewCamera.h"
#include "Game/Actors/Player/DeadPlayer.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Actors/Player/PlayerGame.h"
#include "Game/Shell/Hud/Hud.h"
#include "GameFixture.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/Game/Level.h"
#include "tools/SampleGrove.h"
#include "tools/SamplePlayerDeath.h"
#include "tools/SampleRange.h"
#include "tools/SampleRide.h"
#include "tools/SampleWilds.h"

namespace {

bool IsMeadow(const Level* level)
{
    return level && PadScript::NamesLevel("Meadow", level->GetName());
}

TEST_F(SampleWorld, ThePlayerDiesInTheHazardAndTheLevelStartsAgain)
{
    // Each frame a sixtieth of a second of the game's time.
    CalibrateTimeStampClock();
    Start();
    for (int i = 0; i < 600 && !IsMeadow(g_game->GetTopLevel()); ++i)
        Frame();
    Level* meadow = g_game->GetTopLevel();
    ASSERT_TRUE(IsMeadow(meadow));
    Player* player = Player::FindFirstInLevel(meadow);
    ASSERT_NE(player, nullptr);
    Frame(10);
    ASSERT_NE(meadow->FindActorByName("hazard"), nullptr);
    // Into the hazard, south of the start.
    player->SetPosition(Vec3{Tools::kMeadowHazardX, Tools::kMeadowFloorHeight + 0.2f, Tools::kMeadowHazardZ});
    for (int i = 0; i < 10 && player->GetCurrentStateIdOrZero() != Player::kDead; ++i)
        Frame();
    ASSERT_EQ(player->GetCurrentStateIdOrZero(), Player::kDead);
    EXPECT_LE(player->GetHealth(), 0.0f);
    // The follow camera circles the corpse's hot point 1; the corpse dies.
    PlayerViewCamera* camera = player->GetViewCamera();
    ASSERT_NE(camera, nullptr);
    FollowCamera* follow = AsFollowCamera(camera->GetOverrideAttractor());
    ASSERT_NE(follow, nullptr);
    DeadPlayer* corpse = AsDeadPlayer(follow->GetFollowed());
    ASSERT_NE(corpse, nullptr);
    EXPECT_EQ(follow->GetHotPoint(), 1);
    EXPECT_EQ(corpse->GetCameraLink(), follow);
    ASSERT_NE(corpse->modeState, nullptr);
    EXPECT_EQ(corpse->modeState->modeId, DeadPlayer::kDie);
    Frame(60);
    EXPECT_GT((camera->position - corpse->position).Length(), 1.0f) << "the camera stands off the body";
    // The body lands on the floor and stays there until the level starts again.
    EXPECT_NEAR(corpse->position.y, Tools::kMeadowFloorHeight, 0.35f) << "after a second";
    Frame(60);
    EXPECT_NEAR(corpse->position.y, Tools::kMeadowFloorHeight, 0.35f) << "after two seconds";
    // 3 s after the death a new Meadow with a new player.
    Level* next = meadow;
    for (int i = 0; i < 1200 && next == meadow; ++i) {
        Frame();
        next = g_game->GetTopLevel();
    }
    for (int i = 0; i < 600 && !IsMeadow(g_game->GetTopLevel()); ++i)
        Frame();
    Frame(5);
    Level* again = g_game->GetTopLevel();
    ASSERT_TRUE(IsMeadow(again));
    Player* fresh = Player::FindFirstInLevel(again);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetCurrentStateIdOrZero(), Player::kIdle);
    EXPECT_EQ(fresh->GetHealth(), 100.0f);
}

TEST_F(SampleWorld, ACinemaHoldsThePlayer)
{
    CalibrateTimeStampClock();
    Start();
    ASSERT_TRUE(RunUntil([] { return IsMeadow(g_game->GetTopLevel()); }, 10.0f));
    Player* player = Player::FindFirstInLevel(g_game->GetTopLevel());
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->GetHud(), nullptr);
    Frame(5);
    PlayerGame::SetCinemaRunning(true);
    Frame(3);
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kCinema);
    EXPECT_TRUE(player->GetHud()->IsHidden());
    EXPECT_EQ(player->GetGravity(), 0.0f);
    PlayerGame::SetCinemaRunning(false);
    PlayerGame::SetCinemaEnded(true);
    Frame(3);
    EXPECT_EQ(player->GetCurrentStateIdOrZero(), Player::kIdle);
    EXPECT_FALSE(player->GetHud()->IsHidden());
    EXPECT_EQ(player->GetHud()->GetDisplayFlags(), 14u);
}

// The levels on the Meadow's floor, and how a test gets into each.
struct FloorLevel {
    const char* name;
    const char* request;  // null: the Meadow the menu starts
};
const FloorLevel kFloorLevels[] = { { "Meadow", nullptr }, { "Grove", Tools::SampleGrove::kLevel },
    { "Wilds", Tools::SampleWilds::kLevel }, { "GrottoRide", Tools::kRideLevel },
    { "Range", Tools::SampleRange::kLevel } };

// Asks for `level` (the Meadow is there from the start).
void RequestFloorLevel(const FloorLevel& level)
{
    if (level.request) {
        g_game->UnloadAllLevels();
        g_game->RequestLevel(level.request, 0, 0, nullptr);
    }
}

bool IsFloorLevel(const FloorLevel& level)
{
    const Level* top = g_game->GetTopLevel();
    return top && PadScript::NamesLevel(level.name, top->GetName());
}

// Off the edge of the floor (the Meadow's, which the Grove, the Wilds, the
// Range and the ride share) the player falls into the region under it, dies there,
// and the level starts again: no fall without an end.
TEST_F(SampleWorld, ThePlayerFallingOffTheFloorDiesAndTheLevelStartsAgain)
{
    CalibrateTimeStampClock();
    Start();
    ASSERT_TRUE(RunUntil([] { return IsMeadow(g_game->GetTopLevel()); }, 10.0f));
    for (const FloorLevel& c : kFloorLevels) {
        SCOPED_TRACE(c.name);
        auto isLevel = [&c] { return IsFloorLevel(c); };
        RequestFloorLevel(c);
        ASSERT_TRUE(RunUntil(isLevel, 10.0f));
        Level* level = g_game->GetTopLevel();
        Player* player = Player::FindFirstInLevel(level);
        ASSERT_NE(player, nullptr);
        Frame(10);
        // East of the floor's edge (x 34), level with the floor.
        player->SetPosition(Vec3{40.0f, Tools::kMeadowFloorHeight + 0.2f, 0.0f});
        ASSERT_TRUE(RunUntil([player] { return player->GetCurrentStateIdOrZero() == Player::kDead; }, 4.0f))
            << "still falling at y " << player->position.y;
        EXPECT_LE(player->GetHealth(), 0.0f);
        // The level taken again (a new one may stand where the old one stood).
        auto living = [&isLevel] {
            Player* p = isLevel() ? Player::FindFirstInLevel(g_game->GetTopLevel()) : nullptr;
            return p && p->GetCurrentStateIdOrZero() != Player::kDead;
        };
        ASSERT_TRUE(RunUntil(living, 10.0f));
        Frame(5);
        Player* fresh = Player::FindFirstInLevel(g_game->GetTopLevel());
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(fresh->GetHealth(), 100.0f);
        EXPECT_NEAR(fresh->position.y, Tools::kMeadowFloorHeight, 0.35f);
    }
}

// Every actor a level places has an id of its own (the ways, the save
// point and the abysses were each given ids that others already had).
TEST_F(SampleWorld, EveryActorASampleLevelPlacesHasAnIdOfItsOwn)
{
    CalibrateTimeStampClock();
    Start();
    ASSERT_TRUE(RunUntil([] { return IsMeadow(g_game->GetTopLevel()); }, 10.0f));
    for (const FloorLevel& c : kFloorLevels) {
        SCOPED_TRACE(c.name);
        RequestFloorLevel(c);
        ASSERT_TRUE(RunUntil([&c] { return IsFloorLevel(c); }, 10.0f));
        std::map<int32_t, std::string> seen;
        g_game->GetTopLevel()->ForEachActor([&seen](Actor* actor) {
            if (actor->GetId() <= 0)
                return;
            auto [at, fresh] = seen.emplace(actor->GetId(), actor->GetName());
            EXPECT_TRUE(fresh) << "id " << actor->GetId() << ": " << at->second << " and " << actor->GetName();
        });
        EXPECT_GT(seen.size(), 3u);
    }
}

} // namespace
