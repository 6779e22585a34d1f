// Route searches on a navigation graph of 10,000 nodes: a 100 x 100 lattice
// 10 units apart, linked to its four neighbours, with a wall after every
// tenth column that has a gap every twenty rows. The same 64 queries (fixed
// random pairs) run through NavData::FindPath, through a textbook A* with a
// binary heap over flat arrays on the same squared-distance costs and
// weighted heuristic (which must find the same routes at the same costs),
// and through a plain Dijkstra. The figure is microseconds per search.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Runtime/EngineRuntime.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Game/Shell/World/GameNavLink.h"
#include "Shared/World/Simulation/Navigation/NavData.h"
#include "Shared/World/Simulation/Navigation/NavNode.h"

namespace {

// Builds one lattice in two forms, a NavData graph and flat adjacency arrays, and searches both by
// the same node numbers. TheLattice makes it on first use, outside the timed loops, and the
// benchmarks share it. FindPath first checks each query against a Textbook search, comparing the
// found flag, route and cost, and times the graph only if all agree. The other two benchmarks go
// through RunTextbook and differ only in the heuristic weight.
constexpr int kSide = 100;
constexpr int kQueries = 64;

// Lets every link pass, because the flat arrays know only nodes and costs; a refused link would
// make the two searches see different graphs.
class Walker : public Actor {
public:
    Walker() : Actor("walker", "", "") {}
    bool CanUseNavLink(NavLink*, int32_t) override { return true; }
};

struct Edge {
    int32_t to;
    float cost;
};

// The lattice as a NavData and as plain flat adjacency arrays.
struct Lattice {
    NavData data;
    std::vector<Vec3> positions;
    // Node i's edges are edges[first[i]] up to edges[first[i + 1]].
    std::vector<int32_t> first;
    std::vector<Edge> edges;
    std::vector<std::pair<int32_t, int32_t>> queries;

    Lattice()
    {
        // Keeps the engine start-up to once per process, even if a second Lattice is built.
        static bool started = false;
        if (!started) {
            EngineRuntimeInit();
            started = true;
        }
        for (int z = 0; z < kSide; ++z)
            for (int x = 0; x < kSide; ++x) {
                // Nodes are added row by row, so column x of row z is node z * 100 + x: x 3, z 2
                // is 203. The positions, adjacency lists and queries rely on that number.
                NavNode* node = new NavNode;
                node->position = Vec3{float(x) * 10.0f, 0.0f, float(z) * 10.0f};
                positions.push_back(node->position);
                data.AddNode(node);
            }
        std::vector<std::vector<Edge>> adjacency(positions.size());
        for (int z = 0; z < kSide; ++z)
            for (int x = 0; x < kSide; ++x) {
                int32_t here = z * kSide + x;
                // Blocks the step from columns 9, 19, 29 and so on to the next, except in rows 5,
                // 25, 45, 65 and 85. Links along z stay, so a wall column can still be walked
                // lengthwise.
                bool wall = x % 10 == 9 && z % 20 != 5;
                if (x + 1 < kSide && !wall)
                    Link(adjacency, here, here + 1);
                if (z + 1 < kSide)
                    Link(adjacency, here, here + kSide);
            }
        for (const std::vector<Edge>& list : adjacency) {
            first.push_back(int32_t(edges.size()));
            edges.insert(edges.end(), list.begin(), list.end());
        }
        // One entry past the last node, so that first[i + 1] also exists for node 9,999.
        first.push_back(int32_t(edges.size()));
        std::mt19937 random(7);
        std::uniform_int_distribution<int32_t> pick(0, kSide * kSide - 1);
        for (int i = 0; i < kQueries; ++i)
            queries.emplace_back(pick(random), pick(random));
    }

    // Adds one two-way link to both forms. The positions of both nodes must already be stored, as
    // the cost comes from them: neighbours 10 units apart cost 10 * 10 = 100.
    void Link(std::vector<std::vector<Edge>>& adjacency, int32_t a, int32_t b)
    {
        GameNavLink* link = new GameNavLink;
        link->startNode = a;
        link->endNode = b;
        // The result of AddLink is taken as one more than the new link's index.
        int32_t index = data.AddLink(link) - 1;
        data.GetNode(a)->AddConnection(index);
        data.GetNode(b)->AddConnection(index);
        float cost = (positions[size_t(a)] - positions[size_t(b)]).LengthSquared();
        adjacency[size_t(a)].push_back(Edge{b, cost});
        adjacency[size_t(b)].push_back(Edge{a, cost});
    }
};

// Textbook best-first search with a binary heap over flat arrays; weight 0
// is Dijkstra. A search stamps the nodes it writes instead of clearing them.
class Textbook {
public:
    explicit Textbook(const Lattice& lattice)
        : m_lattice(lattice)
        , m_g(lattice.positions.size())
        , m_parent(lattice.positions.size())
        , m_stamp(lattice.positions.size(), 0)
        , m_closed(lattice.positions.size())
    {
    }

    // Expands the entry with the lowest f, the cost so far plus the weighted squared distance to
    // the goal, and stops when the goal is popped. Squared distance can exceed the cost left:
    // three links along a row cost 300, but their distance squared is 900. With a weight the route
    // found may therefore not be the cheapest.
    bool Search(int32_t start, int32_t goal, float weight)
    {
        const std::vector<Vec3>& positions = m_lattice.positions;
        // Stamp 0 means never written. When the counter wraps to 0 the stamps are wiped and
        // counting restarts at 1, or a stamp from an old search could pass for a current one.
        if (++m_search == 0) {
            std::fill(m_stamp.begin(), m_stamp.end(), 0u);
            m_search = 1;
        }
        m_open.clear();
        const Vec3 target = positions[size_t(goal)];
        Visit(start, 0.0f, -1);
        Push(weight * (positions[size_t(start)] - target).LengthSquared(), start);
        while (!m_open.empty()) {
            std::pop_heap(m_open.begin(), m_open.end(), std::greater<Entry>());
            const int32_t node = m_open.back().second;
            m_open.pop_back();
            // A node is pushed again whenever its cost drops, and its older entries stay in the
            // heap. The cheapest comes out first; the others are dropped here.
            if (m_closed[size_t(node)])
                continue;
            if (node == goal)
                return true;
            m_closed[size_t(node)] = 1;
            const float here = m_g[size_t(node)];
            for (int32_t e = m_lattice.first[size_t(node)]; e < m_lattice.first[size_t(node) + 1]; ++e) {
                const Edge& edge = m_lattice.edges[size_t(e)];
                const float cost = here + edge.cost;
                if (m_stamp[size_t(edge.to)] == m_search && m_g[size_t(edge.to)] <= cost)
                    continue;
                Visit(edge.to, cost, node);
                Push(cost + weight * (positions[size_t(edge.to)] - target).LengthSquared(), edge.to);
            }
        }
        return false;
    }

    // The route found, goal first, and its cost.
    std::vector<int32_t> Route(int32_t goal) const
    {
        // Valid only after Search returned true for this goal. The walk ends at the start node,
        // whose parent is -1.
        std::vector<int32_t> route;
        for (int32_t at = goal; at >= 0; at = m_parent[size_t(at)])
            route.push_back(at);
        return route;
    }
    float Cost(int32_t node) const { return m_g[size_t(node)]; }

private:
    using Entry = std::pair<float, int32_t>;
    // Clears the closed mark along with recording the cost, so a node already expanded is expanded
    // again when a cheaper way to it turns up.
    void Visit(int32_t node, float g, int32_t parent)
    {
        m_stamp[size_t(node)] = m_search;
        m_g[size_t(node)] = g;
        m_parent[size_t(node)] = parent;
        m_closed[size_t(node)] = 0;
    }
    void Push(float f, int32_t node)
    {
        m_open.emplace_back(f, node);
        // std::greater makes this a min-heap; on equal f the lower node number comes out first.
        std::push_heap(m_open.begin(), m_open.end(), std::greater<Entry>());
    }

    const Lattice& m_lattice;
    std::vector<float> m_g;
    std::vector<int32_t> m_parent;
    std::vector<uint32_t> m_stamp;
    std::vector<uint8_t> m_closed;
    std::vector<Entry> m_open;
    uint32_t m_search = 0;
};

Lattice& TheLattice()
{
    static Lattice lattice;
    return lattice;
}

void PerSearch(benchmark::State& state)
{
    // An inverted rate is elapsed time over the count: 10 passes in 0.064 s give 0.064 / (10 * 64
    // * 1e-6) = 100 microseconds.
    state.counters["us/search"] = benchmark::Counter(double(state.iterations()) * kQueries * 1e-6,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void FindPath(benchmark::State& state)
{
    Lattice& lattice = TheLattice();
    Walker walker;
    Textbook textbook(lattice);
    // The same routes at the same costs, not only the same "found".
    int32_t agree = 0;
    for (const auto& [from, to] : lattice.queries) {
        lattice.data.ResetSearch();
        lattice.data.AddGoalNode(to);
        const bool found = lattice.data.FindPath(from, &walker);
        // Both searches failing also counts as agreement.
        if (found != textbook.Search(from, to, NavData::kHeuristicWeight))
            continue;
        if (found) {
            std::vector<int32_t> route;
            for (int32_t at = lattice.data.GetReachedNode(); at >= 0; at = lattice.data.GetNode(at)->parent)
                route.push_back(at);
            // Exact comparison of costs works because each link adds 100 and a route's sum stays
            // below 1,000,000, which a float holds exactly.
            if (route != textbook.Route(to) || lattice.data.GetNode(to)->g != textbook.Cost(to))
                continue;
        }
        ++agree;
    }
    if (agree != kQueries) {
        state.SkipWithError("the graph's search and the textbook A* disagree on a route");
        return;
    }
    for (auto _ : state) {
        for (const auto& [from, to] : lattice.queries) {
            // The reset and the goal are timed with the search, as Textbook also does its set-up
            // inside Search.
            lattice.data.ResetSearch();
            lattice.data.AddGoalNode(to);
            benchmark::DoNotOptimize(lattice.data.FindPath(from, &walker));
        }
    }
    state.counters["same routes"] = agree;
    PerSearch(state);
}

void RunTextbook(benchmark::State& state, float weight)
{
    Lattice& lattice = TheLattice();
    Textbook textbook(lattice);
    for (auto _ : state)
        for (const auto& [from, to] : lattice.queries)
            benchmark::DoNotOptimize(textbook.Search(from, to, weight));
    PerSearch(state);
}

void TextbookAStar(benchmark::State& state)
{
    RunTextbook(state, NavData::kHeuristicWeight);
}

void Dijkstra(benchmark::State& state)
{
    // With weight 0, f is the cost alone, so the goal's first pop has the cheapest route.
    RunTextbook(state, 0.0f);
}

// The reported time is for a pass over all 64 queries; the us/search counter gives the time of
// one.
BENCHMARK(FindPath)->Name("NavSearch/FindPath")->Unit(benchmark::kMillisecond);
BENCHMARK(TextbookAStar)->Name("NavSearch/TextbookAStar")->Unit(benchmark::kMillisecond);
BENCHMARK(Dijkstra)->Name("NavSearch/Dijkstra")->Unit(benchmark::kMillisecond);

} // namespace
