// The sample's first level run headless by the game: the wanderer follows
// the level's path to its end, and the level's navigation graph gives a
// route round the gate.
#include <gtest/gtest.h>

#include <vector>

#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Navigation/NavData.h"
#include "Shared/World/Simulation/Paths/Path.h"
#include "GameFixture.h"

namespace {

// A traveller that may take every link.
class Scout : public Actor {
public:
    Scout() : Actor("scout", "", "") {}
    bool CanUseNavLink(NavLink*, int32_t) override { return true; }
};

} // namespace

TEST_F(SampleWorld, ThePathWalkerArrivesAtTheEndOfItsPath)
{
    Start();
    Frame(2);
    Level* meadow = g_game->GetTopLevel();
    ASSERT_NE(meadow, nullptr);
    ASSERT_EQ(meadow->GetPaths().Count(), 4u) << "the walk, the game object's patrol, the creature's and the door's";
    Path* walk = meadow->GetPaths().FindById(1);
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->spline.GetNodeCount(), 3);
    EXPECT_EQ(walk->spline.period, 4.0f);
    Actor* wanderer = meadow->FindActorByName("wanderer");
    ASSERT_NE(wanderer, nullptr);
    // The path takes 4 s of the wanderer's time; the level's scripts may
    // slow its clock, so the run waits for the end (at most 40 s of game time).
    Vec3 end{-6, 0, -4};
    float start = g_game->GetClock();
    for (int frames = 0; frames < 100000 && g_game->GetClock() - start < 40.0f; ++frames) {
        Frame();
        if ((wanderer->position - end).LengthSquared() < 1e-4f)
            break;
    }
    Frame(30);
    EXPECT_GE(g_game->GetClock() - start, 3.9f) << "not before its time";
    EXPECT_NEAR(wanderer->position.x, -6.0f, 0.01f);
    EXPECT_NEAR(wanderer->position.z, -4.0f, 0.01f) << "at the last node";
    EXPECT_EQ(wanderer->GetPathCurrentNode(), 2);
}

TEST_F(SampleWorld, TheNavGraphFindsARouteRoundTheGate)
{
    Start();
    Frame(2);
    Level* meadow = g_game->GetTopLevel();
    ASSERT_NE(meadow, nullptr);
    NavData* graph = meadow->GetNavData();
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(graph->GetNodeCount(), 6) << "the gate's four and the doorway's two";
    Scout scout;
    int32_t from = graph->FindNearestNode(Vec3{4, 0, 8});
    int32_t to = graph->FindNearestNode(Vec3{-4, 0, 8});
    graph->ResetSearch();
    graph->AddGoalNode(to);
    ASSERT_TRUE(graph->FindPath(from, &scout));
    int32_t route[4];
    graph->BuildPath(route, 4);
    EXPECT_EQ(std::vector<int32_t>(route, route + 4), (std::vector<int32_t>{3, -1, -1, -1})) << "the short cut west";
    graph->ResetSearch();
    graph->AddGoalNode(2);
    ASSERT_TRUE(graph->FindPath(from, &scout));
    graph->BuildPath(route, 4);
    EXPECT_EQ(std::vector<int32_t>(route, route + 4), (std::vector<int32_t>{3, 2, -1, -1}))
        << "by the short cut, then back along the two-way link";
    // The game's links of type 0 run both ways, the short cut (type 1) only
    // west: the way back east goes round the gate.
    graph->ResetSearch();
    graph->AddGoalNode(from);
    ASSERT_TRUE(graph->FindPath(to, &scout));
    graph->BuildPath(route, 4);
    EXPECT_EQ(std::vector<int32_t>(route, route + 4), (std::vector<int32_t>{2, 1, 0, -1})) << "back east";
}
