// The edges of the sample's levels in the running game, as a person walks
// into them: the Meadow's wall stops a player at each edge of its ground
// (it once ended in a void that killed), the Grotto's walls stop a player
// on its slabs, however it jumps; what hurts in the Meadow is drawn where
// it hurts (the hazard's fire, the pool), its sky goes with the view, and
// the shut door past the meadow says that it opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "App/Input/PadScript.h"
#include "Game/Actors/Player/Player.h"
#include "GameFixture.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/Game/Level.h"
#include "tools/PadScriptWriter.h"
#include "tools/SampleDataWriter.h"
#include "tools/SamplePlayerDeath.h"
#include "tools/SampleSoldiers.h"

namespace {

using Tools::PadScriptWriter;

// A walk into an edge: where the player is stood (on the floor) and the
// pad's move that takes it toward the edge (the level starts its player
// facing north: forward is +z, right -x); `along` is the axis it walks
// and `edge` the wall's inner face on it.
struct EdgeWalk {
    const char* name;
    float x, z;
    const char* move;
    int axis;  // 0 x, 2 z
    float edge;
};

const EdgeWalk kMeadowEdges[] = {
    {"north", 10.0f, Tools::kMeadowNorth - 3.0f, "kPadMoveForward", 2, Tools::kMeadowNorth},
    {"south", 10.0f, Tools::kMeadowSouth + 3.0f, "kPadMoveBackward", 2, Tools::kMeadowSouth},
    {"west", Tools::kMeadowWest + 3.0f, 0.0f, "kPadMoveRight", 0, Tools::kMeadowWest},
    {"east", Tools::kMeadowEast - 3.0f, 20.0f, "kPadMoveLeft", 0, Tools::kMeadowEast},
};

const EdgeWalk kGrottoEdges[] = {
    {"north", 0.0f, Tools::kGrottoNorth - 3.0f, "kPadMoveForward", 2, Tools::kGrottoNorth},
    {"south", 0.0f, Tools::kGrottoSouth + 3.0f, "kPadMoveBackward", 2, Tools::kGrottoSouth},
    {"west", Tools::kGrottoWest + 3.0f, 8.0f, "kPadMoveRight", 0, Tools::kGrottoWest},
    {"east", Tools::kGrottoEast - 3.0f, 8.0f, "kPadMoveLeft", 0, Tools::kGrottoEast},
};

// Two seconds on the move toward the edge, jumping four times on the way
// and against it; a second to land.
std::string EdgeScript(const char* level, const EdgeWalk& walk)
{
    PadScriptWriter script;
    script.After(level);
    for (int32_t jump = 0; jump < 4; ++jump) {
        const int32_t from = jump * 30;
        script.Span(from, from + 5, {walk.move, "kPadJump"});
        script.Span(from + 6, from + 29, {walk.move});
    }
    script.Span(120, 179, {});
    return script.Str();
}

class SampleWorldEdges : public SampleWorld {
protected:
    // Stands the top level's player on the floor where `walk` starts, the
    // pad driven by `script` parsed from `text`; null (a failure) if not.
    Player* StandAtStart(const EdgeWalk& walk, const std::string& text, PadScript& script)
    {
        Player* player = Player::FindFirstInLevel(g_game->GetTopLevel());
        std::string error;
        const bool parsed = script.Parse(text, &error);
        EXPECT_NE(player, nullptr);
        EXPECT_TRUE(parsed) << error;
        if (!player || !parsed)
            return nullptr;
        player->SetPosition(Vec3{walk.x, Tools::kMeadowFloorHeight + 0.2f, walk.z});
        InstallPadScript(&script);
        return player;
    }

    // Walks the player of the top level `level` into each edge in turn: it
    // stays on the floor inside the edge, stopped within a unit and a half
    // of it, alive.
    template <size_t N>
    void WalkIntoEdges(const char* level, const EdgeWalk (&walks)[N])
    {
        for (const EdgeWalk& walk : walks) {
            SCOPED_TRACE(walk.name);
            PadScript script;
            Player* player = StandAtStart(walk, EdgeScript(level, walk), script);
            ASSERT_NE(player, nullptr);
            float nearest = 1e9f, lowest = 1e9f;
            bool died = false;
            for (int frame = 0; frame < 180 && TopLevelIs(level) && !died; ++frame) {
                Frame();
                const float along = walk.axis == 0 ? player->position.x : player->position.z;
                nearest = std::min(nearest, std::abs(walk.edge - along));
                lowest = std::min(lowest, player->position.y);
                died = player->GetCurrentStateIdOrZero() == Player::kDead;
            }
            InstallPadScript(nullptr);
            ASSERT_FALSE(died) << "fell off at y " << lowest;
            ASSERT_TRUE(TopLevelIs(level)) << "the level went on";
            const float along = walk.axis == 0 ? player->position.x : player->position.z;
            const float inward = walk.edge < 0.0f ? along - walk.edge : walk.edge - along;
            EXPECT_GT(inward, 0.0f) << "the player stands inside the edge";
            EXPECT_LT(nearest, 1.5f) << "the wall on the edge stopped it, nothing before";
            EXPECT_GT(lowest, Tools::kMeadowFloorHeight - 0.5f) << "it never fell";
            EXPECT_NEAR(player->position.y, Tools::kMeadowFloorHeight + 0.2f, 0.1f) << "back on the floor";
            EXPECT_GT(player->GetHealth(), 0.0f);
        }
    }
};

TEST_F(SampleWorldEdges, TheMeadowsWallStopsAPlayerAtEachEdge)
{
    CalibrateTimeStampClock();
    Start();
    ASSERT_TRUE(RunUntil([] { return TopLevelIs("Meadow"); }, 10.0f));
    Frame(10);
    WalkIntoEdges("Meadow", kMeadowEdges);
}

TEST_F(SampleWorldEdges, TheGrottosWallsStopAPlayerOnItsSlabs)
{
    CalibrateTimeStampClock();
    Start();
    ASSERT_TRUE(EnterFromMeadow(Tools::SampleDataSet::kSecondLevel, "Grotto"));
    Frame(10);
    WalkIntoEdges("Grotto", kGrottoEdges);
}

// Held against each of the Grotto's walls at a sixtieth of a second a
// frame, the player stays still on the floor: once at the wall it never
// springs back from it.
TEST_F(SampleWorldEdges, AMoveHeldIntoTheGrottosWallsKeepsThePlayerStillAtThem)
{
    CalibrateTimeStampClock();
    Start();
    ASSERT_TRUE(EnterFromMeadow(Tools::SampleDataSet::kSecondLevel, "Grotto"));
    Frame(10);
    for (const EdgeWalk& walk : kGrottoEdges) {
        SCOPED_TRACE(walk.name);
        PadScriptWriter writer;
        writer.After("Grotto");
        writer.Span(0, 239, {walk.move});
        PadScript script;
        Player* player = StandAtStart(walk, writer.Str(), script);
        ASSERT_NE(player, nullptr);
        auto along = [&] { return walk.axis == 0 ? player->position.x : player->position.z; };
        // At its run it is at the wall within a second; the last second
        // it only holds on.
        Frame(180);
        const float at = along();
        float farthestBack = 0.0f, lowest = 1e9f, highest = -1e9f;
        for (int frame = 0; frame < 60; ++frame) {
            Frame();
            farthestBack = std::max(farthestBack, std::abs(along() - at));
            lowest = std::min(lowest, player->position.y);
            highest = std::max(highest, player->position.y);
        }
        InstallPadScript(nullptr);
        EXPECT_LT(std::abs(walk.edge - at), 1.5f) << "at the wall";
        EXPECT_LT(farthestBack, 0.01f) << "held still against it";
        EXPECT_LT(highest - lowest, 0.01f) << "on the floor all along";
        Frame(30);
    }
}

// The hazard's box is drawn as a fire in a pit on its floor, the pool's
// water in its basin; the sky is drawn round the view.
TEST_F(SampleWorldEdges, WhatHurtsInTheMeadowIsDrawnAndItsSkyGoesWithTheView)
{
    CalibrateTimeStampClock();
    Start();
    ASSERT_TRUE(RunUntil([] { return TopLevelIs("Meadow"); }, 10.0f));
    Frame(2);
    Level* meadow = g_game->GetTopLevel();
    auto drawn = [](Actor* actor) {
        return actor && actor->IsVisible() && actor->visual && actor->visual->GetMeshInstance();
    };
    Actor* hazard = meadow->FindActorByName("hazard");
    Actor* fire = meadow->FindActorByName("hazard_fire");
    ASSERT_NE(hazard, nullptr);
    ASSERT_NE(fire, nullptr);
    EXPECT_TRUE(drawn(fire));
    EXPECT_NEAR(fire->position.x, hazard->position.x, 0.01f);
    EXPECT_NEAR(fire->position.z, hazard->position.z, 0.01f);
    EXPECT_TRUE(drawn(meadow->FindActorByName("pool"))) << "the pool's water and basin";
    Actor* sky = meadow->FindActorByName("meadow_sky");
    ASSERT_TRUE(drawn(sky));
    Camera* camera = meadow->GetCameraCount() ? meadow->GetCamera(0) : nullptr;
    ASSERT_NE(camera, nullptr);
    EXPECT_NEAR(sky->position.x, camera->position.x, 0.01f);
    EXPECT_NEAR(sky->position.z, camera->position.z, 0.01f);
}

TEST_F(SampleWorldEdges, TheShutDoorSaysItOpensInAMoment)
{
    using S = Tools::SampleSoldier;
    const char* const kSaid = "The door opens in a moment";
    CalibrateTimeStampClock();
    Start();
    ASSERT_TRUE(RunUntil([] { return TopLevelIs("Meadow"); }, 10.0f));
    Level* meadow = g_game->GetTopLevel();
    Player* player = Player::FindFirstInLevel(meadow);
    ASSERT_NE(player, nullptr);
    Frame(10);
    EXPECT_FALSE(Shows(meadow, kSaid)) << "said to no one";
    // Before the shut door, well before it opens.
    ASSERT_LT(meadow->time, S::kUnlock);
    player->SetPosition(Vec3{S::kDoorX, Tools::kMeadowFloorHeight + 0.2f, S::kWallZ - 2.0f});
    Frame(5);
    EXPECT_TRUE(Shows(meadow, kSaid));
    // Away and back once the door is open: nothing more is said.
    player->SetPosition(Vec3{S::kDoorX, Tools::kMeadowFloorHeight + 0.2f, S::kNoticeSouthZ - 4.0f});
    ASSERT_TRUE(RunUntil([&] { return meadow->time > S::kOpen + S::kDoorSlide && !Shows(meadow, kSaid); }, 15.0f));
    player->SetPosition(Vec3{S::kDoorX, Tools::kMeadowFloorHeight + 0.2f, S::kWallZ - 2.0f});
    Frame(5);
    EXPECT_FALSE(Shows(meadow, kSaid)) << "the door is open";
}

} // namespace
