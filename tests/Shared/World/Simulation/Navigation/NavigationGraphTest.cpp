// The navigation graph: reading "NavData" objects (text and binary from
// tools/PathDataWriter), the checks after loading, the search with its
// costs and ties, the route, the links' predicates and their re-tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/MovementTestSupport.h"
#include "Shared/World/Core/WorldTestSupport.h"
#include "Shared/World/Simulation/Navigation/NavData.h"
#include "Shared/World/Simulation/Navigation/NavLink.h"
#include "Shared/World/Simulation/Navigation/NavNode.h"
#include "Shared/World/Simulation/Navigation/ReadNavData.h"
#include "tools/PathDataWriter.h"

using Tools::NavDataDescription;
using Tools::NavLinkDescription;
using Tools::PropertyNode;
using WorldTest::EntryReader;
using WorldTest::Form;

namespace {

// A traveller that may use every link, or none.
class Walker : public Actor {
public:
    Walker() : Actor("walker", "", "") {}
    bool CanUseNavLink(NavLink*, int32_t) override { return allowed; }
    bool allowed = true;
};

// A door: lets travellers through only while open.
class Door : public Actor {
public:
    Door() : Actor("door", "", "") { category = 4; }
    bool AllowsNavLink(Actor* navigator, NavLink* link, int32_t from) override
    {
        // A closed door answers without asking the base class; an open one still leaves the last
        // word to it.
        return open && Actor::AllowsNavLink(navigator, link, from);
    }
    bool open = false;
};

// A link typed as the game's links are: 1, 2, 4 and those above 10 one-way,
// 6 never usable, 8 asks the nearest actor, 9 re-tested.
class TypedLink : public NavLink {
public:
    // Negative types are one-way too. Type 6 counts as two-way here, and it is IsEnabled that
    // keeps it out of every route.
    bool IsTwoWay() const override { return linkType >= 0 && linkType <= 10 && linkType != 1 && linkType != 2 && linkType != 4; }
    bool IsEnabled() const override { return linkType != 6; }
    bool IsRechecked() const override { return linkType == 9; }
    bool UsesActor() const override { return linkType == 8; }
    int32_t GetMaxLinkType() const override { return 10; }
};

// A graph built in code with typed links.
class Graph {
public:
    // AddNode gives back the count after adding, so one less is the new node's index: the first
    // node is 0. The node is handed over to the graph and is not deleted here.
    int32_t Node(float x, float y, float z)
    {
        NavNode* node = new NavNode;
        node->position = Vec3{x, y, z};
        return data.AddNode(node) - 1;
    }
    int32_t Link(int32_t a, int32_t b, int32_t type = 0)
    {
        TypedLink* link = new TypedLink;
        link->startNode = a;
        link->endNode = b;
        link->linkType = type;
        int32_t index = data.AddLink(link) - 1;
        // Both ends list the link, even a one-way one, so the direction has to be decided when the
        // link is used. A link from a node to itself is listed once.
        data.GetNode(a)->AddConnection(index);
        if (b != a)
            data.GetNode(b)->AddConnection(index);
        return index;
    }
    // The order matters: the reset also forgets the goals, so the goal is added after it and
    // before the search.
    bool Search(int32_t start, int32_t goal, Actor* who)
    {
        data.ResetSearch();
        data.AddGoalNode(goal);
        return data.FindPath(start, who);
    }
    std::vector<int32_t> Route(int32_t length = 4) const
    {
        // Filled with 99, which is neither a node of these small graphs nor the -1 that ends a
        // route, so an entry BuildPath failed to write would show up in the comparison.
        std::vector<int32_t> buffer(size_t(length), 99);
        data.BuildPath(buffer.data(), length);
        return buffer;
    }

    NavData data;
};

class NavigationGraph : public ::testing::TestWithParam<Form> {
protected:
    WorldTest::ServicesScope services;
    WorldTest::TestGame game;
    Walker walker;
};

TEST_P(NavigationGraph, IsReadWithItsNodesLinksAndConnections)
{
    WorldTest::LogLines log;
    NavDataDescription d = Tools::NavGraph({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}},
                                           {NavLinkDescription{0, 1, 1, {}}, NavLinkDescription{1, 2, 9, {}}});
    d.nodes[2].type = 3;
    d.nodes[2].tolerance = 0.5f;
    // Fourteen entries, 0 to 13, replace the list the graph builder made; the last one kept is
    // entry 11. Most of them name no link, which does not matter here because PostLoad is not
    // called.
    d.nodes[0].connections = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};  // two too many
    // One unknown property each on a node, a link and the graph itself: every kind of object must
    // report its own and still read the rest, hence the three counts of 1 at the end.
    d.nodes[1].extra = {PropertyNode::Int("Squeak", 1)};
    d.links[1].extra = {PropertyNode::Int("Wobble", 1)};
    d.extra = {PropertyNode::Int("Rattle", 1)};
    EntryReader entry(GetParam(), Tools::NavDataObject(d));
    std::unique_ptr<NavData> data(ReadNavData(entry.Reader()));
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->GetNodeCount(), 3);
    ASSERT_EQ(data->GetLinkCount(), 2);
    EXPECT_EQ(data->GetNode(1)->position.x, 10.0f);
    EXPECT_EQ(data->GetNode(2)->nodeType, 3);
    EXPECT_EQ(data->GetNode(2)->tolerance, 0.5f);
    EXPECT_EQ(data->GetNode(1)->GetConnection(0), 0);
    EXPECT_EQ(data->GetNode(1)->GetConnection(1), 1);
    EXPECT_EQ(data->GetNode(1)->GetConnection(2), -1);
    EXPECT_EQ(data->GetNode(0)->GetConnection(11), 11) << "twelve kept, the rest dropped";
    EXPECT_EQ(data->GetLink(1)->startNode, 1);
    EXPECT_EQ(data->GetLink(1)->endNode, 2);
    EXPECT_EQ(data->GetLink(1)->linkType, 9);
    EXPECT_EQ(log.Count("NavData property ** ERROR ** Rejected"), 1);
    EXPECT_EQ(log.Count("NavNode property ** ERROR ** Rejected"), 1);
    EXPECT_EQ(log.Count("NavLink property ** ERROR ** Rejected"), 1);
}

TEST_P(NavigationGraph, AfterLoadingLinksAndConnectionsThatNameNothingAreDropped)
{
    WorldTest::LogLines log;
    // Link 0 ends at node 7 of a graph with three nodes. Once it is dropped, link 1 becomes 0 and
    // link 2 becomes 1, so the connections of the nodes have to be renumbered as well: node 2's
    // entry goes from 2 to 1, and its 40 disappears.
    NavDataDescription d = Tools::NavGraph(
        {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}},
        {NavLinkDescription{0, 7, 0, {}}, NavLinkDescription{0, 1, 0, {}}, NavLinkDescription{1, 2, 0, {}}});
    d.nodes[2].connections.push_back(40);
    EntryReader entry(GetParam(), Tools::NavDataObject(d));
    std::unique_ptr<NavData> data(ReadNavData(entry.Reader()));
    data->PostLoad(nullptr);
    ASSERT_EQ(data->GetLinkCount(), 2);
    EXPECT_EQ(data->GetNode(0)->GetConnection(0), 0) << "renumbered after the dropped link";
    EXPECT_EQ(data->GetNode(0)->GetConnection(1), -1);
    EXPECT_EQ(data->GetNode(2)->GetConnection(0), 1);
    EXPECT_EQ(data->GetNode(2)->GetConnection(1), -1);
    EXPECT_EQ(log.Count("NavData: link"), 1);
    EXPECT_EQ(log.Count("names link 40"), 1);
}

INSTANTIATE_TEST_SUITE_P(Forms, NavigationGraph, ::testing::Values(Form::Text, Form::Binary));

class NavigationGraphSearch : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the graph and the walker go before the game and
    // the services they were made under.
    WorldTest::ServicesScope services;
    WorldTest::TestGame game;
    Walker walker;
    Graph graph;
};

TEST_F(NavigationGraphSearch, AGoalAtTheStartIsFoundAtOnce)
{
    int32_t only = graph.Node(0, 0, 0);
    EXPECT_TRUE(graph.Search(only, only, &walker));
    EXPECT_EQ(graph.data.GetReachedNode(), only);
    // This is the one route that names the start itself; a longer one begins with the first node
    // after it.
    EXPECT_EQ(graph.Route(), (std::vector<int32_t>{0, -1, -1, -1}));
}

TEST_F(NavigationGraphSearch, ALongRouteKeepsTheStepsNearestTheStart)
{
    for (int i = 0; i < 7; ++i)
        graph.Node(float(i) * 10.0f, 0, 0);
    for (int i = 0; i < 6; ++i)
        graph.Link(i, i + 1);
    ASSERT_TRUE(graph.Search(0, 6, &walker));
    // Six steps do not fit into four places, and the far end is what gets cut: a traveller can
    // walk these and search again. With eight places the rest is filled with -1.
    EXPECT_EQ(graph.Route(4), (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(graph.Route(8), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, -1, -1}));
}

TEST_F(NavigationGraphSearch, OneWayLinksAreUsableOnlyFromTheirStart)
{
    int32_t a = graph.Node(0, 0, 0);
    int32_t b = graph.Node(10, 0, 0);
    int32_t link = graph.Link(a, b, 1);
    EXPECT_TRUE(graph.Search(a, b, &walker));
    EXPECT_FALSE(graph.Search(b, a, &walker));
    EXPECT_EQ(graph.data.FindLink(a, b), link);
    EXPECT_EQ(graph.data.FindLink(b, a), -1);
    // The type is changed on a link already in use, so PostLoad runs again before the next search,
    // here and below.
    graph.data.GetLink(link)->linkType = 6;
    graph.data.PostLoad(nullptr);
    EXPECT_FALSE(graph.Search(a, b, &walker)) << "type 6 is never usable";
    graph.data.GetLink(link)->linkType = 0;
    graph.data.PostLoad(nullptr);
    // The link is an ordinary two-way one again, so only the traveller's refusal can make this
    // search fail.
    walker.allowed = false;
    EXPECT_FALSE(graph.Search(a, b, &walker)) << "the traveller decides";
}

TEST_F(NavigationGraphSearch, ADoorLinkAsksTheNearestDoorWhileItExists)
{
    int32_t a = graph.Node(0, 0, 0);
    int32_t b = graph.Node(10, 0, 0);
    graph.Link(a, b, 8);
    Level level("doors");
    Door* door = new Door;
    door->SetPosition(Vec3{5, 0, 0});
    // The far door is open and is added first: picking it by order rather than by distance would
    // let the search through while the near one is closed.
    Door* far = new Door;
    far->SetPosition(Vec3{50, 0, 0});
    far->open = true;
    level.AddActor(far, nullptr);
    level.AddActor(door, nullptr);
    graph.data.PostLoad(&level);
    EXPECT_EQ(graph.data.GetLink(0)->GetAttachedActor(), door);
    EXPECT_FALSE(graph.Search(a, b, &walker)) << "closed";
    door->open = true;
    EXPECT_TRUE(graph.Search(a, b, &walker)) << "open";
    // Closed again before it goes, so the last search can succeed only if the link no longer asks
    // this door.
    door->open = false;
    // The level must let go of the actor before it is deleted. The far door stays behind, yet the
    // link does not take it as a replacement.
    level.RemoveActor(door);
    delete door;
    EXPECT_EQ(graph.data.GetLink(0)->GetAttachedActor(), nullptr);
    EXPECT_TRUE(graph.Search(a, b, &walker)) << "gone: the traveller answers";
}

TEST_F(NavigationGraphSearch, EqualCostsExpandTheLowerIndexFirst)
{
    // Two routes of equal cost from 0 to 3: over 1 or over 2.
    int32_t start = graph.Node(0, 0, 0);
    int32_t left = graph.Node(5, 0, 5);
    int32_t right = graph.Node(5, 0, -5);
    int32_t goal = graph.Node(10, 0, 0);
    // The right node is linked first although its index is higher, so the order of the links
    // cannot explain the result. Each step costs 25 + 25 = 50, both routes cost 100, and the goal
    // keeps the parent that reached it first.
    graph.Link(start, right);
    graph.Link(start, left);
    graph.Link(right, goal);
    graph.Link(left, goal);
    ASSERT_TRUE(graph.Search(start, goal, &walker));
    EXPECT_EQ(graph.Route(2), (std::vector<int32_t>{left, goal}));
}

TEST_F(NavigationGraphSearch, AnUnreachableGoalGivesTheRouteToTheBestNodeSeen)
{
    int32_t a = graph.Node(0, 0, 0);
    int32_t b = graph.Node(10, 0, 0);
    int32_t c = graph.Node(20, 0, 0);
    int32_t goal = graph.Node(30, 0, 0);
    graph.Link(a, b);
    graph.Link(b, c);
    graph.Link(c, c);  // to itself: never taken
    EXPECT_FALSE(graph.Search(a, goal, &walker));
    EXPECT_EQ(graph.data.GetReachedNode(), -1);
    // With no goal reached, the route is built to the best node instead, the one with the lowest f
    // among those expanded.
    EXPECT_EQ(graph.data.GetBestNode(), c);
    EXPECT_EQ(graph.Route(), (std::vector<int32_t>{b, c, -1, -1}));
}

// The search as it was written first: neighbours from GetNeighbours, every
// link asked through CanTraverse, the heuristic through GoalHeuristic.
bool FirstWrittenFindPath(NavData& data, int32_t start, Actor* who)
{
    // CanTraverse is not given the traveller, so it has to be stored in the graph before any link
    // is asked about.
    data.traveller = who;
    NavNode* first = data.GetNode(start);
    if (!first)
        return false;
    first->g = 0.0f;
    first->h = data.GoalHeuristic(start);
    first->f = first->h;
    // The start has no parent, which is where following the parents back ends.
    first->parent = -1;
    first->state = NavNode::kOpen;
    // The heap functions keep the greatest element in front; by calling the higher f "less" this
    // order puts the lowest f there, and the lower index among equal ones.
    auto later = [](const std::pair<float, int32_t>& a, const std::pair<float, int32_t>& b) {
        return a.first != b.first ? a.first > b.first : a.second > b.second;
    };
    std::vector<std::pair<float, int32_t>> open{{first->f, start}};
    for (;;) {
        int32_t current = -1;
        while (!open.empty()) {
            std::pop_heap(open.begin(), open.end(), later);
            auto [f, index] = open.back();
            open.pop_back();
            NavNode* node = data.GetNode(index);
            // A node whose cost improves is pushed again and its old entry stays in the heap. Such
            // an entry is passed over here because its f no longer matches or the node is not open
            // any more. A NaN f never equals itself, so a node with one is never expanded.
            if (node->state != NavNode::kOpen || node->f != f)
                continue;
            // The node is closed only after its neighbours are done, so a goal, which returns
            // before that, is left as not visited. The comparison of the states depends on this.
            node->state = NavNode::kNotVisited;
            current = index;
            break;
        }
        if (current < 0)
            return false;
        NavNode* node = data.GetNode(current);
        // A negative bestF counts as not set. Without goals the heuristic is -2.25, so a start
        // with f = -2.25 is replaced by the next node expanded even if that one has f = 100 - 2.25
        // = 97.75.
        if (node->f < data.bestF || data.bestF < 0.0f) {
            data.bestNode = current;
            data.bestF = node->f;
        }
        if (node->goal) {
            data.reachedNode = current;
            return true;
        }
        int32_t neighbours[2 * NavNode::kMaxConnections];
        int32_t via[2 * NavNode::kMaxConnections];
        int32_t count = data.GetNeighbours(current, neighbours, via);
        for (int32_t k = 0; k < count; ++k) {
            int32_t n = neighbours[k];
            if (n == current)
                continue;
            NavNode* next = data.GetNode(n);
            // Distances are squared and not rooted: a neighbour 10 away with an entry cost of 4
            // adds 100 + 16 = 116. Two steps of 10 therefore cost 200 where a single one of 20
            // costs 400, and routes favour short links.
            float step = (node->position - next->position).LengthSquared() + next->entryCost * next->entryCost;
            // A NaN step fails the comparison and counts as 0, so a node at a NaN place does not
            // pass a NaN on through g.
            float g = node->g + (step > 0.0f ? step : 0.0f);
            // The g of a node not visited may be left from an earlier search and is ignored.
            // Otherwise only a strictly lower cost goes on, so a tie keeps the first parent, while
            // a closed node can be opened again.
            if (next->state != NavNode::kNotVisited && next->g <= g)
                continue;
            // Asked after the cost test, so links that could not improve anything are never put to
            // the traveller. The number and order of these questions is part of what the test
            // compares.
            if (!data.CanTraverse(via[k], current, n))
                continue;
            next->g = g;
            next->parent = current;
            next->h = data.GoalHeuristic(n);
            next->f = next->h + g;
            next->state = NavNode::kOpen;
            // The old entry, if there is one, is not looked for; the check after popping skips it.
            open.emplace_back(next->f, n);
            std::push_heap(open.begin(), open.end(), later);
        }
        node->state = NavNode::kClosed;
    }
}

// A traveller that refuses every seventh link from odd nodes.
class Choosy : public Actor {
public:
    Choosy() : Actor("choosy", "", "") {}
    // Even nodes are let through without being counted. Since the answer depends on how many
    // questions came before, two searches agree only if they ask the same ones in the same order.
    bool CanUseNavLink(NavLink*, int32_t from) override { return from % 2 == 0 || ++asked % 7 != 0; }
    int32_t asked = 0;
};

// The search with its neighbours and their links gathered once keeps every
// field of every node, the route and the best node of the search as first
// written, bit for bit: random graphs on a coarse grid (ties of cost and of
// f), one-way, unusable and self links, entry costs, one to three goals,
// searches begun without a reset; in the last rounds also nodes at NaN and
// infinite places (NaN costs in the open list) and searches without a goal
// (negative f).
TEST_F(NavigationGraphSearch, GatheredLinksKeepEveryFieldOfTheFirstWrittenSearch)
{
    // A fixed seed, so a failing round and query can be run again.
    std::mt19937 random(11);
    for (int round = 0; round < 8; ++round) {
        Graph fast, first;
        const bool strays = round >= 6;
        const int32_t count = 150 + 50 * round;
        std::uniform_int_distribution<int32_t> cell(0, 12);
        for (int32_t i = 0; i < count; ++i) {
            // Only 13 * 3 * 13 = 507 places exist for 150 to 500 nodes, which makes equal
            // distances and nodes on the same spot common.
            float x = float(cell(random)) * 4.0f, y = float(cell(random) % 3), z = float(cell(random)) * 4.0f;
            if (strays && i % 37 == 5)
                x = std::numeric_limits<float>::quiet_NaN();
            if (strays && i % 37 == 11)
                z = std::numeric_limits<float>::infinity();
            fast.Node(x, y, z);
            first.Node(x, y, z);
        }
        std::uniform_int_distribution<int32_t> node(0, count - 1);
        const int32_t types[] = {0, 0, 0, 1, 6};
        for (int32_t i = 0; i < count * 3; ++i) {
            // Every fortieth link leads from a node to itself.
            const int32_t a = node(random), b = i % 40 == 0 ? a : node(random);
            const int32_t type = types[random() % 5];
            fast.Link(a, b, type);
            first.Link(a, b, type);
        }
        fast.data.PostLoad(nullptr);
        first.data.PostLoad(nullptr);
        for (int query = 0; query < 40; ++query) {
            // Every fifth search starts on the fields and goals the last left.
            if (query % 5 != 4) {
                fast.data.ResetSearch();
                first.data.ResetSearch();
                // The search as first written reads the node fields directly, so its nodes are
                // reset one by one as well.
                for (int32_t i = 0; i < count; ++i)
                    first.data.GetNode(i)->ResetSearch();
            }
            // The stray rounds take 0 to 3 goals, the others 1 to 3, so only the stray ones can
            // run without any.
            const int32_t goals = strays ? query % 4 : 1 + query % 3;
            for (int32_t k = 0; k < goals; ++k) {
                const int32_t goal = node(random);
                fast.data.AddGoalNode(goal);
                first.data.AddGoalNode(goal);
            }
            // Clears the costs of the previous query, so that at most ten nodes carry one; a node
            // drawn twice keeps the later cost.
            for (int32_t i = 0; i < count; ++i)
                fast.data.GetNode(i)->entryCost = first.data.GetNode(i)->entryCost = 0.0f;
            for (int32_t k = 0; k < 10; ++k) {
                const int32_t costly = node(random);
                const float cost = float(random() % 5);
                fast.data.GetNode(costly)->entryCost = cost;
                first.data.GetNode(costly)->entryCost = cost;
            }
            const int32_t start = node(random);
            // One traveller for each search, because its count of questions decides its answers.
            Choosy a, b;
            const bool found = fast.data.FindPath(start, &a);
            ASSERT_EQ(found, FirstWrittenFindPath(first.data, start, &b)) << round << "/" << query;
            EXPECT_EQ(a.asked, b.asked);
            EXPECT_EQ(fast.data.GetReachedNode(), first.data.GetReachedNode());
            EXPECT_EQ(fast.data.GetBestNode(), first.data.GetBestNode());
            EXPECT_EQ(fast.data.bestF, first.data.bestF);
            for (int32_t i = 0; i < count; ++i) {
                const NavNode& x = *fast.data.GetNode(i);
                const NavNode& y = *first.data.GetNode(i);
                // Compares the bytes of three floats lying one after another from g on, so that
                // field must stay the first of the three. An == would fail on NaN even where both
                // searches hold the same one.
                ASSERT_EQ(std::memcmp(&x.g, &y.g, sizeof(float) * 3), 0) << round << "/" << query << " node " << i;
                ASSERT_EQ(x.state, y.state);
                ASSERT_EQ(x.parent, y.parent);
            }
            EXPECT_EQ(fast.Route(12), first.Route(12));
        }
    }
}

TEST_F(NavigationGraphSearch, NearestNodeIgnoresNodesFarAway)
{
    // Distances are compared squared: 4000 away gives 16000000, which is not below the limit,
    // while the node at 3 gives 9.
    graph.Node(4000, 0, 0);
    graph.Node(0, 0, 4000);
    EXPECT_EQ(graph.data.FindNearestNode(Vec3{0, 0, 0}), -1);
    int32_t near = graph.Node(3, 0, 0);
    EXPECT_EQ(graph.data.FindNearestNode(Vec3{0, 0, 0}), near);
    EXPECT_EQ(graph.data.GoalHeuristic(near), -2.25f) << "no goals";
}

// The nearest node as a scan of every node finds it: the first of the
// nearest, below the limit.
int32_t ScannedNearestNode(const NavData& data, const Vec3& point)
{
    int32_t best = -1;
    float bestDistance = NavData::kNearestLimit;
    for (int32_t i = 0; i < data.GetNodeCount(); ++i) {
        const float d = (data.GetNode(i)->position - point).LengthSquared();
        // Strictly less, so the lowest index wins a tie, and a distance that is NaN or infinite is
        // never taken.
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

// A large graph's nearest node comes from a grid of its nodes: the answer
// stays the scan's on every kind of graph and point, ties (a lattice's
// midpoints, nodes on the same spot or at mirrored heights) going to the
// lower index, points far off the graph or not finite, stray nodes.
TEST_F(NavigationGraphSearch, NearestNodeFromTheGridIsTheScansOnEveryPoint)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Shape {
        const char* name;
        std::function<Vec3(int32_t, std::mt19937&)> node;
        int32_t count;
    };
    const Shape shapes[] = {
        {"lattice 10 apart, heights mirrored",
         [](int32_t i, std::mt19937&) { return Vec3{float(i % 30) * 10.0f, float(i % 3 - 1), float(i / 30) * 10.0f}; },
         900},
        {"pairs on the same spot",
         [](int32_t i, std::mt19937&) { return Vec3{float(i / 2 % 12) * 3.0f, 0.0f, float(i / 24) * 3.0f}; }, 240},
        {"random, clustered and spread",
         [](int32_t i, std::mt19937& r) {
             // Three of four nodes crowd within 20 of the origin and the fourth may lie up to 3000
             // away, so the nodes are spread very unevenly over any grid.
             std::uniform_real_distribution<float> near(-20.0f, 20.0f), far(-3000.0f, 3000.0f);
             return i % 4 ? Vec3{near(r), near(r) * 0.1f, near(r)} : Vec3{far(r), near(r), far(r)};
         },
         300},
        {"a line along z",
         [](int32_t i, std::mt19937&) { return Vec3{5.0f, 0.0f, float(i) * 0.5f}; }, 100},
        {"far apart, strays and one far away",
         [nan, inf](int32_t i, std::mt19937& r) {
             std::uniform_real_distribution<float> spread(-1e5f, 1e5f);
             if (i == 7)
                 return Vec3{nan, 0.0f, 0.0f};
             if (i == 11)
                 return Vec3{0.0f, 0.0f, -inf};
             // Squared, its distance from an ordinary point overflows to infinity, so it is never
             // the nearest there. The same place is also among the points asked, where the
             // difference is 0 and this node has to be found.
             if (i == 13)
                 return Vec3{1e30f, 0.0f, 1e30f};
             if (i == 17)
                 return Vec3{0.0f, nan, 0.0f};
             return Vec3{spread(r), 0.0f, spread(r)};
         },
         200},
    };
    std::mt19937 random(23);
    for (const Shape& shape : shapes) {
        Graph graph;
        for (int32_t i = 0; i < shape.count; ++i) {
            const Vec3 p = shape.node(i, random);
            graph.Node(p.x, p.y, p.z);
        }
        // Below this count the grid would not be used and the comparison would show nothing about
        // it; the smallest shape has 100 nodes.
        ASSERT_GE(size_t(shape.count), NavData::kNearestGridFrom) << shape.name;
        // Points over and around the nodes, on and between them, and far off.
        std::vector<Vec3> points = {{0, 0, 0},       {5, 0, 5},          {15, 0.5f, 5}, {-4000, 0, 0},
                                    {1e6f, 0, -1e6f}, {3e3f, 100, 3e3f}, {nan, 0, 0},   {0, inf, 0},
                                    {-inf, 0, 0},     {0, 0, nan},       {1e30f, 0, 1e30f}};
        std::uniform_real_distribution<float> around(-400.0f, 400.0f);
        for (int32_t k = 0; k < 1500; ++k) {
            const Vec3 node = graph.data.GetNode(int32_t(random() % uint32_t(shape.count)))->position;
            switch (k % 3) {
            case 0:
                points.push_back(node);
                break;
            case 1:
                // Halfway to another node (ties), and half of that.
                points.push_back((node + graph.data.GetNode(int32_t(random() % uint32_t(shape.count)))->position) *
                                 (k % 2 ? 0.5f : 0.25f));
                break;
            default:
                points.push_back(Vec3{around(random), around(random) * 0.05f, around(random)});
            }
        }
        for (const Vec3& point : points)
            ASSERT_EQ(graph.data.FindNearestNode(point), ScannedNearestNode(graph.data, point))
                << shape.name << " at " << point.x << ", " << point.y << ", " << point.z;
        // A node added afterwards counts at once, also for the point asked last.
        const Vec3 there{12340.0f, 0.0f, 12340.0f};
        // Asked once before the node is added, so an answer or a grid kept from this call would be
        // out of date at the next. The new node is 5 away on two axes, a squared distance of 50.
        EXPECT_EQ(graph.data.FindNearestNode(there), ScannedNearestNode(graph.data, there)) << shape.name;
        const int32_t added = graph.Node(12345.0f, 0.0f, 12345.0f);
        EXPECT_EQ(graph.data.FindNearestNode(there), added) << shape.name;
    }
}

TEST(NavigationGraphRecheck, EveryPassRetestsEachRetestedLinkOneAFrame)
{
    Tools::StaticGeometryWriter floor;
    MovementTest::AddFloor(floor, 0.0f, 50.0f);
    MovementTest::TestLevel world(floor);
    Graph graph;
    for (int i = 0; i < 3; ++i)
        graph.Node(float(i) * 10.0f, 0, 0);
    graph.Link(0, 1, 9);
    graph.Link(1, 2, 9);
    // An ordinary link that is not re-tested. It offers the way round later and keeps the list of
    // re-tested links at two.
    graph.Link(0, 2, 0);
    graph.data.PostLoad(&world.level);
    ASSERT_EQ(graph.data.recheckedLinks.Count(), 2u);
    EXPECT_EQ(graph.data.GetLink(0)->blocked, 0) << "clear at the start";
    // Stands halfway along link 0, which runs from x = 0 to x = 10, and clear of link 1, which
    // starts at x = 10.
    MovementTest::Recorder* wall = world.AddBall({5, 0.75f, 0}, 1.0f, 0.0f, 4);
    graph.data.Update(1.0f, &world.level);
    EXPECT_EQ(graph.data.GetLink(0)->blocked, 0) << "no pass before 2 seconds";
    // The time adds up to 1.0 + 1.5 = 2.5 and a pass begins. It tests one link in this call; the
    // short step after it tests the second and ends the pass, which sets the cursor back to -1.
    graph.data.Update(1.5f, &world.level);
    EXPECT_EQ(graph.data.GetLink(0)->blocked, 1) << "the first link this frame";
    EXPECT_EQ(graph.data.GetLink(1)->blocked, 0);
    graph.data.Update(0.1f, &world.level);
    EXPECT_EQ(graph.data.GetLink(1)->blocked, 0) << "tested, and clear";
    EXPECT_EQ(graph.data.recheckCursor, -1);
    Walker walker;
    graph.Search(0, 1, &walker);
    // The direct link would cost 100; the way over node 2 costs 400 + 100 = 500 and is taken only
    // because link 0 is blocked.
    EXPECT_EQ(graph.Route(2), (std::vector<int32_t>{2, 1})) << "around the blocked link";
    // Moved 20 to the side of the line the nodes lie on, so it blocks none of the links. The next
    // call is long enough to begin a new pass, and that pass starts with link 0 again.
    wall->SetPosition(Vec3{15, 0.75f, 20});
    graph.data.Update(2.5f, &world.level);
    EXPECT_EQ(graph.data.GetLink(0)->blocked, 0) << "a blocked link is re-tested and clears";
}

} // namespace
