// Route searches on a navigation graph of 10,000 nodes: a 100 x 100 lattice
// 10 units apart, linked to its four neighbours, with a wall after every
// tenth column that has a gap every twenty rows. The same 64 queries (fixed
// random pairs) run through NavData::FindPath, through a textbook A* with a
// binary heap on the same squared-distance costs and weighted heuristic,
// and through a plain Dijkstra. The figure is microseconds per search.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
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

constexpr int kSide = 100;
constexpr int kQueries = 64;

class Walker : public Actor {
public:
    Walker() : Actor("walker", "", "") {}
    bool CanUseNavLink(NavLink*, int32_t) override { return true; }
};

struct Edge {
    int32_t to;
    float cost;
};

// The lattice as a NavData and as plain adjacency lists.
struct Lattice {
    NavData data;
    std::vector<Vec3> positions;
    std::vector<std::vector<Edge>> adjacency;
    std::vector<std::pair<int32_t, int32_t>> queries;

    Lattice()
    {
        static bool started = false;
        if (!started) {
            EngineRuntimeInit();
            started = true;
        }
        for (int z = 0; z < kSide; ++z)
            for (int x = 0; x < kSide; ++x) {
                NavNode* node = new NavNode;
                node->position = Vec3{float(x) * 10.0f, 0.0f, float(z) * 10.0f};
                positions.push_back(node->position);
                data.AddNode(node);
            }
        adjacency.resize(positions.size());
        for (int z = 0; z < kSide; ++z)
            for (int x = 0; x < kSide; ++x) {
                int32_t here = z * kSide + x;
                bool wall = x % 10 == 9 && z % 20 != 5;
                if (x + 1 < kSide && !wall)
                    Link(here, here + 1);
                if (z + 1 < kSide)
                    Link(here, here + kSide);
            }
        std::mt19937 random(7);
        std::uniform_int_distribution<int32_t> pick(0, kSide * kSide - 1);
        for (int i = 0; i < kQueries; ++i)
            queries.emplace_back(pick(random), pick(random));
    }

    void Link(int32_t a, int32_t b)
    {
        GameNavLink* link = new GameNavLink;
        link->startNode = a;
        link->endNode = b;
        int32_t index = data.AddLink(link) - 1;
        data.GetNode(a)->AddConnection(index);
        data.GetNode(b)->AddConnection(index);
        float cost = (positions[size_t(a)] - positions[size_t(b)]).LengthSquared();
        adjacency[size_t(a)].push_back(Edge{b, cost});
        adjacency[size_t(b)].push_back(Edge{a, cost});
    }

    // Textbook best-first search with a binary heap; weight 0 is Dijkstra.
    bool Search(int32_t start, int32_t goal, float weight, std::vector<float>& g, std::vector<uint8_t>& closed) const
    {
        using Entry = std::pair<float, int32_t>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
        g.assign(positions.size(), -1.0f);
        closed.assign(positions.size(), 0);
        const Vec3& target = positions[size_t(goal)];
        g[size_t(start)] = 0.0f;
        open.emplace(weight * (positions[size_t(start)] - target).LengthSquared(), start);
        while (!open.empty()) {
            int32_t node = open.top().second;
            open.pop();
            if (closed[size_t(node)])
                continue;
            if (node == goal)
                return true;
            closed[size_t(node)] = 1;
            for (const Edge& e : adjacency[size_t(node)]) {
                float cost = g[size_t(node)] + e.cost;
                float& known = g[size_t(e.to)];
                if (known >= 0.0f && known <= cost)
                    continue;
                known = cost;
                closed[size_t(e.to)] = 0;
                open.emplace(cost + weight * (positions[size_t(e.to)] - target).LengthSquared(), e.to);
            }
        }
        return false;
    }
};

Lattice& TheLattice()
{
    static Lattice lattice;
    return lattice;
}

void PerSearch(benchmark::State& state)
{
    state.counters["us/search"] = benchmark::Counter(double(state.iterations()) * kQueries * 1e-6,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void FindPath(benchmark::State& state)
{
    Lattice& lattice = TheLattice();
    Walker walker;
    std::vector<float> g;
    std::vector<uint8_t> closed;
    for (const auto& [from, to] : lattice.queries) {
        lattice.data.ResetSearch();
        lattice.data.AddGoalNode(to);
        if (lattice.data.FindPath(from, &walker) != lattice.Search(from, to, NavData::kHeuristicWeight, g, closed)) {
            state.SkipWithError("the graph's search and the textbook A* disagree on a route");
            return;
        }
    }
    for (auto _ : state) {
        for (const auto& [from, to] : lattice.queries) {
            lattice.data.ResetSearch();
            lattice.data.AddGoalNode(to);
            benchmark::DoNotOptimize(lattice.data.FindPath(from, &walker));
        }
    }
    PerSearch(state);
}

void Textbook(benchmark::State& state, float weight)
{
    Lattice& lattice = TheLattice();
    std::vector<float> g;
    std::vector<uint8_t> closed;
    for (auto _ : state)
        for (const auto& [from, to] : lattice.queries)
            benchmark::DoNotOptimize(lattice.Search(from, to, weight, g, closed));
    PerSearch(state);
}

void TextbookAStar(benchmark::State& state)
{
    Textbook(state, NavData::kHeuristicWeight);
}

void Dijkstra(benchmark::State& state)
{
    Textbook(state, 0.0f);
}

BENCHMARK(FindPath)->Name("NavSearch/FindPath")->Unit(benchmark::kMillisecond);
BENCHMARK(TextbookAStar)->Name("NavSearch/TextbookAStar")->Unit(benchmark::kMillisecond);
BENCHMARK(Dijkstra)->Name("NavSearch/Dijkstra")->Unit(benchmark::kMillisecond);

} // namespace
