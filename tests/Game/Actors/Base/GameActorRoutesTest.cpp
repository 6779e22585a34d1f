// Routes over the navigation graph: the node an actor is at, a plan of the
// next four nodes, and the move target along it, with the link types that
// make it jump (4), crawl (10) or climb (2), a partial route that stops at
// its last node, and the random offset kept per node.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "Engine/Core/Math/Random.h"
#include "Game/Actors/Base/GameActor.h"
#include "Game/Shell/World/GameNavLink.h"
#include "Shared/World/Simulation/Navigation/NavData.h"
#include "Shared/World/Simulation/Navigation/NavNode.h"
#include "../GameActorTestSupport.h"

using GameTest::World;

namespace {

// A traveller that may take every link and notes the states it asks for.
class Traveller : public GameActor {
public:
    Traveller() : GameActor("traveller", "Traveller", "") {}
    bool CanUseNavLink(NavLink*, int32_t) override { return true; }
    bool SetModeByName(const char* name, bool respectPriority) override
    {
        requests.push_back(name);
        return GameActor::SetModeByName(name, respectPriority);
    }
    std::vector<std::string> requests;
};

struct LinkSpec {
    int32_t from;
    int32_t to;
    int32_t type;
};

NavData* Graph(const std::vector<Vec3>& nodes, const std::vector<LinkSpec>& links)
{
    auto* graph = new NavData;
    for (const Vec3& p : nodes) {
        auto* node = new NavNode;
        node->position = p;
        graph->AddNode(node);
    }
    for (const LinkSpec& l : links) {
        auto* link = new GameNavLink;
        link->startNode = l.from;
        link->endNode = l.to;
        link->linkType = l.type;
        const int32_t index = graph->AddLink(link) - 1;
        graph->GetNode(l.from)->AddConnection(index);
        graph->GetNode(l.to)->AddConnection(index);
    }
    return graph;
}

// Six nodes in a row, 10 apart: a jump (4) from 1 to 2, a crawl (10)
// between 2 and 3, a climb (2) from 3 to 4.
NavData* Row(int32_t climbFrom = 3, int32_t climbTo = 4)
{
    std::vector<Vec3> nodes;
    for (int i = 0; i < 6; ++i)
        nodes.push_back(Vec3{10.0f * float(i), 0.0f, 0.0f});
    return Graph(nodes, {{0, 1, 0}, {1, 2, 4}, {2, 3, 10}, {climbFrom, climbTo, 2}, {4, 5, 0}});
}

std::vector<int32_t> Route(const GameActor* actor)
{
    return {actor->m_route[0], actor->m_route[1], actor->m_route[2], actor->m_route[3]};
}

// One step of a walker's route: where it stands, then the node tracking,
// the plan and the following as its behaviour would run them.
void StandAt(Traveller* t, const Vec3& at)
{
    t->SetPosition(at);
    t->UpdateNavNode();
    t->PlanRoute();
    t->FollowRoute();
}

} // namespace

TEST(GameActorRoutes, AWalkAlongTheRowJumpsCrawlsAndAdvancesPastEachNode)
{
    SeedRandom(5);
    World world;
    world.level.navData = Row();
    auto* t = world.Add(new Traveller, Vec3{0, 0, 0});
    t->SetMode0(0);
    t->SetMoveGoal(Vec3{50, 0, 1});
    EXPECT_EQ(t->m_goalNavNode, 5);
    StandAt(t, Vec3{0, 0, 0});
    EXPECT_EQ(t->m_navNode, 0);
    EXPECT_EQ(t->m_routeComplete, 1);
    EXPECT_EQ(Route(t), (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(t->m_followingRoute, 1);
    EXPECT_NEAR(t->m_moveTarget.x, 10.0f, 2.0f * 2.0f / 3.0f) << "node 1 and its offset";

    StandAt(t, Vec3{10, 0, 0});
    EXPECT_EQ(t->m_navNode, 1);
    EXPECT_EQ(t->m_previousNavNode, 0);
    EXPECT_EQ(Route(t), (std::vector<int32_t>{2, 3, 4, -1})) << "advanced past node 1";
    EXPECT_EQ(t->requests, (std::vector<std::string>{"Jump"})) << "the next link jumps";

    StandAt(t, Vec3{20, 0, 0});
    EXPECT_EQ(Route(t), (std::vector<int32_t>{3, 4, -1, -1})) << "the plan holds, and advances past node 2";
    EXPECT_EQ(t->requests, (std::vector<std::string>{"Jump", "Jump"})) << "the jump link it arrived by";
    t->requests.clear();
    t->SetPosition(Vec3{15, 0, 0});
    t->m_route[0] = 3;
    t->m_navNode = 2;
    t->FollowRoute();
    t->FollowRoute();
    EXPECT_EQ(t->requests, (std::vector<std::string>{"ProneCrawl", "ProneCrawl"})) << "every call on a crawl link";
    EXPECT_EQ(t->m_crawling, 1);
    ASSERT_NE(t->m_currentRouteLink, nullptr);
    EXPECT_EQ(t->m_currentRouteLink->linkType, 10);
}

TEST(GameActorRoutes, APartialRouteStopsAtItsLastNode)
{
    SeedRandom(5);
    World world;
    world.level.navData = Row(4, 3);  // the climb runs the other way
    auto* t = world.Add(new Traveller, Vec3{0, 0, 0});
    t->SetMoveGoal(Vec3{50, 0, 0});
    StandAt(t, Vec3{0, 0, 0});
    EXPECT_EQ(t->m_routeComplete, 0);
    EXPECT_EQ(Route(t), (std::vector<int32_t>{1, 2, 3, -1})) << "to the node nearest the goal it reached";
    for (float x : {10.0f, 20.0f, 30.0f})
        StandAt(t, Vec3{x, 0, 0});
    EXPECT_EQ(t->m_navNode, 3);
    EXPECT_TRUE(t->IsOnLastRouteNode());
    t->m_moveTarget = Vec3{0, 0, 0};
    t->FollowRoute();
    EXPECT_EQ(t->m_moveTarget.x, 30.0f) << "it stops at node 3";
    EXPECT_EQ(t->m_moveTarget.z, 0.0f);
}

TEST(GameActorRoutes, AClimbingNeighbourIsTakenOnlyTowardASmallerHeightDifference)
{
    struct Case {
        int32_t type;
        float y;
        int32_t node;
    };
    // Node 0 at height 0, node 1 at height 3 beside it; the actor stands
    // nearer node 1.
    const Case cases[] = {{2, 1.0f, 0}, {2, 2.5f, 1}, {0, 1.0f, 1}};
    for (const Case& c : cases) {
        World world;
        world.level.navData = Graph({{0, 0, 0}, {2, 3, 0}}, {{0, 1, c.type}});
        auto* t = world.Add(new Traveller, Vec3{0, 0, 0});
        t->UpdateNavNode();
        ASSERT_EQ(t->m_navNode, 0);
        t->SetPosition(Vec3{1.8f, c.y, 0});
        t->UpdateNavNode();
        EXPECT_EQ(t->m_navNode, c.node) << "type " << c.type << " at " << c.y;
        EXPECT_EQ(t->m_previousNavNode, c.node == 1 ? 0 : -1);
    }
}

TEST(GameActorRoutes, APlanIsKeptWhileItsNextNodeIsHereOrOneLinkAway)
{
    World world;
    world.level.navData = Row();
    auto* t = world.Add(new Traveller, Vec3{0, 0, 0});
    t->SetMoveGoal(Vec3{50, 0, 0});
    t->UpdateNavNode();
    t->PlanRoute();
    t->m_routeComplete = 7;  // a search would set it again
    EXPECT_EQ(t->PlanRoute(), 1);
    EXPECT_EQ(t->m_routeComplete, 7) << "no second search";
    t->m_navNode = 4;  // far from node 1
    t->PlanRoute();
    EXPECT_EQ(t->m_routeComplete, 1);
    EXPECT_EQ(Route(t), (std::vector<int32_t>{5, -1, -1, -1}));
}

TEST(GameActorRoutes, TheOffsetChangesOnlyWithTheNextNode)
{
    SeedRandom(9);
    World world;
    world.level.navData = Row();
    auto* t = world.Add(new Traveller, Vec3{0, 0, 0});
    t->SetMoveGoal(Vec3{50, 0, 0});
    StandAt(t, Vec3{0, 0, 0});
    const Vec3 first = t->m_routeOffset;
    EXPECT_LE(std::fabs(first.x), 4.0f / 3.0f);
    EXPECT_LE(std::fabs(first.z), 4.0f / 3.0f);
    EXPECT_EQ(first.y, 0.0f);
    StandAt(t, Vec3{3, 0, 0});
    EXPECT_EQ(t->m_routeOffset.x, first.x);
    EXPECT_EQ(t->m_routeOffset.z, first.z);
    StandAt(t, Vec3{10, 0, 0});
    EXPECT_EQ(t->m_offsetNode, 2);
    EXPECT_NE(t->m_routeOffset.x, first.x);
}

TEST(GameActorRoutes, WithoutAGraphTheActorSteersStraightAtItsGoal)
{
    for (bool ignore : {false, true}) {
        World world;
        if (ignore)
            world.level.navData = Row();
        auto* t = world.Add(new Traveller, Vec3{0, 0, 0});
        t->m_ignoreNav = ignore ? 1 : 0;
        t->SetMoveGoal(Vec3{7, 0, 8});
        StandAt(t, Vec3{1, 0, 0});
        EXPECT_EQ(t->m_moveTarget.x, 7.0f);
        EXPECT_EQ(t->m_moveTarget.z, 8.0f);
        EXPECT_EQ(t->m_followingRoute, 0);
        EXPECT_EQ(t->GetNavData(), nullptr);
        EXPECT_EQ(Route(t), (std::vector<int32_t>{-1, -1, -1, -1}));
    }
}
