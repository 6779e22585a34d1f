#include "Shared/World/Simulation/Collision/ActorGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <set>
#include <vector>

#include "Engine/Core/Memory/EngineAllocator.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Collision/ActorGridLevel.h"
#include "Shared/World/Simulation/Collision/ActorQueryResult.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"
#include "Shared/World/Simulation/Collision/GridList.h"
#include "Shared/World/Simulation/SimulationTestSupport.h"
#include "Shared/World/Core/WorldTestSupport.h"

using SimulationTest::TestActor;
using SimulationTest::TestHost;

namespace {

std::vector<float> CellSizes(const ActorGrid& grid)
{
    std::vector<float> sizes;
    const GridList* grids = grid.GetGrids();
    for (size_t i = 0; grids && i < grids->Count(); ++i)
        sizes.push_back((*grids)[i]->m_cellSize);
    return sizes;
}

// A colliding actor with shapes of the radius.
void MakeCandidate(TestActor& a, const Vec3& at, float radius, uint32_t category = 1)
{
    a.category = category;
    a.collisionShapes = new CollisionShapeList();
    a.stateFlags |= Actor::kStateCollides;
    a.SetPosition(at);
    a.boundingRadius = radius;
}

} // namespace

TEST(ActorGrid, GridsFromTheLevelExtent)
{
    ActorGrid grid;
    grid.Build(Vec3{0, 0, 0}, Vec3{500, 10, 300});
    EXPECT_EQ(CellSizes(grid), (std::vector<float>{10, 20, 40, 80, 500}));
    EXPECT_EQ((*grid.GetGrids())[0]->m_number, 1);
    EXPECT_EQ((*grid.GetGrids())[4]->m_number, 5);
    EXPECT_EQ((*grid.GetGrids())[0]->m_columns, 50);
    EXPECT_EQ((*grid.GetGrids())[0]->m_rows, 30);
    grid.Build(Vec3{0, 0, 0}, Vec3{60, 0, 20});  // at most 100: as if 100 wide
    EXPECT_EQ(CellSizes(grid), (std::vector<float>{10, 20, 100}));
    grid.Build(Vec3{0, 0, 0}, Vec3{1500, 0, 10});  // 20 for an extent below 2000
    EXPECT_EQ(CellSizes(grid).front(), 20.0f);
    EXPECT_EQ(CellSizes(grid).back(), 1500.0f);
}

TEST(ActorGrid, PlacementByRadiusAndMovesWithinACell)
{
    TestHost host;
    ActorGrid grid;
    grid.Build(Vec3{0, 0, 0}, Vec3{100, 0, 100});
    TestActor a, b, big, far;
    MakeCandidate(a, {15, 0, 15}, 4.0f);
    MakeCandidate(b, {16, 0, 14}, 6.0f);
    MakeCandidate(big, {50, 0, 50}, 80.0f);
    MakeCandidate(far, {-500, 0, 1e6f}, 1.0f);
    uint32_t ka = 0, kb = 0, kbig = 0, kfar = 0;
    grid.Place(&a, &ka);
    grid.Place(&b, &kb);
    grid.Place(&big, &kbig);
    grid.Place(&far, &kfar);
    EXPECT_EQ(ka, (1u << 24) | (1 * 10 + 1));  // cell size 10: half cell 5 holds 4
    EXPECT_EQ(kb, (2u << 24) | (0 * 5 + 0));    // cell size 20
    EXPECT_EQ(kbig >> 24, 3u);                  // beyond every half cell: the coarsest
    EXPECT_EQ(kfar, (1u << 24) | (9 * 10 + 0)); // clamped into the border cell

    // Within its cell the actor keeps its key and its place in the list.
    TestActor c;
    MakeCandidate(c, {12, 0, 12}, 1.0f);
    uint32_t kc = 0;
    grid.Place(&c, &kc);
    EXPECT_EQ(kc, ka);
    EXPECT_EQ(c.gridNext, &a);  // pushed at the head
    a.SetPosition({18, 0, 18});
    grid.Place(&a, &ka);
    EXPECT_EQ(c.gridNext, &a);
    a.SetPosition({25, 0, 18});
    grid.Place(&a, &ka);
    EXPECT_EQ(ka, (1u << 24) | (1 * 10 + 2));
    EXPECT_EQ(c.gridNext, nullptr);

    grid.Remove(&a, &ka);
    EXPECT_EQ(ka, 0u);
    grid.Remove(&a, &ka);  // a key of 0 does nothing
    grid.Remove(&b, &kb);
    grid.Remove(&big, &kbig);
    grid.Remove(&far, &kfar);
    grid.Remove(&c, &kc);
}

TEST(ActorGrid, DisabledGridPlacesNothing)
{
    TestHost host;
    ActorGrid grid;
    TestActor a;
    MakeCandidate(a, {1, 0, 1}, 1.0f);
    uint32_t key = 0;
    grid.Place(&a, &key);
    EXPECT_EQ(key, 0u);
    key = 77;
    grid.Remove(&a, &key);
    EXPECT_EQ(key, 77u);
    // A level without static geometry leaves it disabled.
    Level level("empty");
    grid.Rebuild(&level);
    EXPECT_FALSE(grid.IsEnabled());
}

TEST(ActorGrid, QueriesFindEachCandidateOnce)
{
    TestHost host;
    ActorGrid grid;
    grid.Build(Vec3{0, 0, 0}, Vec3{100, 0, 100});
    std::vector<TestActor> actors(40);
    std::vector<uint32_t> keys(actors.size(), 0);
    for (size_t i = 0; i < actors.size(); ++i) {
        float x = float(i % 8) * 12.0f + 3.0f;
        float z = float(i / 8) * 12.0f + 3.0f;
        MakeCandidate(actors[i], {x, 0, z}, i % 8 == 7 ? 12.0f : 2.0f);
        grid.Place(&actors[i], &keys[i]);
    }
    // Not candidates: another category, not colliding, a volume switched off.
    actors[1].category = 4;
    actors[2].stateFlags &= ~Actor::kStateCollides;
    actors[3].stateFlags &= ~Actor::kStateCollides;
    actors[3].category = Actor::kCategoryVolume | 1;
    actors[4].stateFlags &= ~Actor::kStateCollides;
    actors[4].category = Actor::kCategoryVolume | 1;
    actors[4].on = 1;

    Actor* storage[100];
    ActorQueryResult all(storage, 100);
    grid.QueryBox(all, Vec3{-10, -10, -10}, Vec3{110, 10, 110}, 1);
    std::set<Actor*> unique(all.begin, all.write);
    EXPECT_EQ(unique.size(), all.Count());
    EXPECT_EQ(all.Count(), actors.size() - 3);
    EXPECT_TRUE(unique.count(&actors[4]));

    // The box test is strict on all three axes.
    ActorQueryResult box(storage, 100);
    grid.QueryBox(box, Vec3{13, -1, 13}, Vec3{14, 1, 14}, 1);
    ASSERT_EQ(box.Count(), 1u);  // actors[9] at (15, 15), radius 2
    EXPECT_EQ(box[0], &actors[9]);
    ActorQueryResult above(storage, 100);
    grid.QueryBox(above, Vec3{13, 2, 13}, Vec3{14, 3, 14}, 1);
    EXPECT_EQ(above.Count(), 0u);
    // The same box as one record.
    ActorQueryResult record(storage, 100);
    grid.QueryBox(record, Bounds{{13, -1, 13}, {14, 1, 14}}, 1);
    ASSERT_EQ(record.Count(), 1u);
    EXPECT_EQ(record[0], &actors[9]);

    // The output stops at its end.
    ActorQueryResult few(storage, 3);
    grid.QueryBox(few, Vec3{-10, -10, -10}, Vec3{110, 10, 110}, 1);
    EXPECT_EQ(few.Count(), 3u);

    // A near query in a corner cell visits that cell and three neighbours
    // of each grid.
    ActorQueryResult near(storage, 100);
    grid.QueryNear(near, Vec3{1, 0, 1}, 1);
    std::set<Actor*> nearSet(near.begin, near.write);
    EXPECT_TRUE(nearSet.count(&actors[0]));   // (3, 3)
    EXPECT_TRUE(nearSet.count(&actors[9]));   // (15, 15): the diagonal neighbour
    EXPECT_FALSE(nearSet.count(&actors[10])); // (27, 15): two cells away
    for (size_t i = 0; i < actors.size(); ++i)
        grid.Remove(&actors[i], &keys[i]);
}

TEST(ActorGrid, BoxQueryOrderByGridRowColumnAndLatestFirst)
{
    TestHost host;
    ActorGrid grid;
    grid.Build(Vec3{0, 0, 0}, Vec3{100, 0, 100});
    TestActor a, b, c, big;
    MakeCandidate(a, {15, 0, 5}, 1.0f);   // finest grid, row 0, column 1
    MakeCandidate(b, {5, 0, 15}, 1.0f);   // finest grid, row 1, column 0
    MakeCandidate(c, {16, 0, 6}, 1.0f);   // a's cell, placed later
    MakeCandidate(big, {5, 0, 5}, 8.0f);  // the grid of cell size 20
    grid.Place(&a, &a.spatialHandle);
    grid.Place(&b, &b.spatialHandle);
    grid.Place(&c, &c.spatialHandle);
    grid.Place(&big, &big.spatialHandle);
    Actor* storage[8];
    ActorQueryResult out(storage, 8);
    grid.QueryBox(out, Vec3{0, -5, 0}, Vec3{30, 5, 30}, 1);
    EXPECT_EQ(std::vector<Actor*>(out.begin, out.write), (std::vector<Actor*>{&c, &a, &b, &big}));
    for (TestActor* t : {&a, &b, &c, &big})
        grid.Remove(t, &t->spatialHandle);
}

TEST(ActorGrid, NewGridsForgetEveryPlacement)
{
    TestHost host;
    ActorGrid grid;
    grid.Build(Vec3{0, 0, 0}, Vec3{100, 0, 100});
    TestActor a, b;
    MakeCandidate(a, {15, 0, 15}, 1.0f);
    MakeCandidate(b, {16, 0, 16}, 1.0f);
    grid.Place(&a, &a.spatialHandle);
    grid.Place(&b, &b.spatialHandle);
    ASSERT_EQ(b.gridNext, &a);
    // The keys named cells of the grids that are gone: they are cleared,
    // and placing again links into the new grids only.
    grid.Build(Vec3{0, 0, 0}, Vec3{300, 0, 300});
    EXPECT_EQ(a.spatialHandle, 0u);
    EXPECT_EQ(b.spatialHandle, 0u);
    EXPECT_EQ(b.gridNext, nullptr);
    EXPECT_EQ(a.gridPrevious, nullptr);
    grid.Place(&a, &a.spatialHandle);
    EXPECT_EQ(a.spatialHandle, (1u << 24) | (1 * 30 + 1));
    EXPECT_EQ(a.gridNext, nullptr);
    grid.Clear();
    EXPECT_FALSE(grid.IsEnabled());
    EXPECT_EQ(a.spatialHandle, 0u);
    grid.Place(&a, &a.spatialHandle);  // disabled: nothing
    EXPECT_EQ(a.spatialHandle, 0u);
}

namespace {

// Refuses the second grid object it is asked for; everything else goes to
// the usual heap.
class SecondGridRefused : public EngineAllocator {
public:
    void* AllocTagged(size_t size, const char*, uint32_t) override { return Alloc(size); }
    void* Alloc(size_t size) override
    {
        if (size == sizeof(ActorGridLevel) && ++grids == 2)
            return nullptr;
        return std::malloc(size);
    }
    void Free(void* block) override { std::free(block); }
    void Report() override {}
    void ReleaseEmptyChunks() override {}
    int grids = 0;
};

} // namespace

TEST(ActorGrid, AGridThatCouldNotBeMadeLeavesTheOthersFoundByNumber)
{
    SecondGridRefused allocator;
    EngineAllocator* previous = GetEngineAllocator();
    SetEngineAllocator(&allocator);
    {
        GridList grids;
        grids.Build(Vec3{0, 0, 0}, Vec3{100, 10, 100}, 4.0f);  // 4, 8 (refused), 16, then 100
        ASSERT_EQ(grids.Count(), 3u);
        EXPECT_EQ(grids.FindByNumber(2), nullptr);
        for (uint32_t number : {1u, 3u, 4u}) {
            ActorGridLevel* grid = grids.FindByNumber(number);
            ASSERT_NE(grid, nullptr) << number;
            EXPECT_EQ(grid->m_number, number);
        }
        EXPECT_EQ(grids.FindByNumber(5), nullptr);
    }
    SetEngineAllocator(previous);
}

namespace {

// The box query read from the cells' lists and the actors themselves, each
// grid's box grown by a whole cell: what the cells' copies must answer.
std::vector<Actor*> ListedQuery(const ActorGrid& grid, const Vec3& lower, const Vec3& upper, uint32_t mask,
                                size_t capacity)
{
    std::vector<Actor*> found;
    const GridList* grids = grid.GetGrids();
    for (size_t g = 0; grids && g < grids->Count(); ++g) {
        const ActorGridLevel* level = (*grids)[g];
        float s = level->m_cellSize;
        GridCell from = level->CellOf(lower.x - s, lower.z - s);
        GridCell to = level->CellOf(upper.x + s, upper.z + s);
        for (int32_t row = from.row; row <= to.row; ++row)
            for (int32_t column = from.column; column <= to.column; ++column)
                for (Actor* a = level->m_cells[level->IndexOf(GridCell{column, row})]; a; a = a->gridNext) {
                    if (found.size() == capacity)
                        return found;
                    const Vec3& p = a->position;
                    float r = a->boundingRadius;
                    if (p.x - r < upper.x && p.x + r > lower.x && p.z - r < upper.z && p.z + r > lower.z &&
                        p.y - r < upper.y && p.y + r > lower.y && ActorGridLevel::IsCandidate(a, mask))
                        found.push_back(a);
                }
    }
    return found;
}

std::vector<Actor*> GridQuery(const ActorGrid& grid, const Vec3& lower, const Vec3& upper, uint32_t mask,
                              size_t capacity)
{
    std::vector<Actor*> storage(capacity);
    ActorQueryResult out(storage.data(), capacity);
    grid.QueryBox(out, lower, upper, mask);
    return std::vector<Actor*>(out.begin, out.write);
}

// The near query read from the cells' lists: what the copies must answer.
std::vector<Actor*> ListedNear(const ActorGrid& grid, const Vec3& point, uint32_t mask, size_t capacity)
{
    std::vector<Actor*> found;
    const GridList* grids = grid.GetGrids();
    for (size_t g = 0; grids && g < grids->Count(); ++g) {
        const ActorGridLevel* level = (*grids)[g];
        float s = level->m_cellSize;
        GridCell from = level->CellOf(point.x - s, point.z - s);
        GridCell to = level->CellOf(point.x + s, point.z + s);
        bool full = false;
        for (int32_t row = from.row; row <= to.row && !full; ++row)
            for (int32_t column = from.column; column <= to.column && !full; ++column)
                for (Actor* a = level->m_cells[level->IndexOf(GridCell{column, row})]; a && !full; a = a->gridNext) {
                    full = found.size() == capacity;
                    if (!full && ActorGridLevel::IsCandidate(a, mask))
                        found.push_back(a);
                }
    }
    return found;
}

std::vector<Actor*> GridNear(const ActorGrid& grid, const Vec3& point, uint32_t mask, size_t capacity)
{
    std::vector<Actor*> storage(capacity);
    ActorQueryResult out(storage.data(), capacity);
    grid.QueryNear(out, point, mask);
    return std::vector<Actor*>(out.begin, out.write);
}

// Boxes of every size about the grid and beyond it, and a few that no
// sphere meets in arithmetic of their own; near queries at their corners.
void ExpectQueriesAsListed(const ActorGrid& grid, std::mt19937& random, const char* when)
{
    std::uniform_real_distribution<float> at(-90.0f, 190.0f);
    std::uniform_real_distribution<float> size(0.0f, 30.0f);
    std::vector<std::pair<Vec3, Vec3>> boxes;
    for (int i = 0; i < 60; ++i) {
        Vec3 lower{at(random), -5.0f, at(random)};
        float w = i % 10 == 0 ? 150.0f : size(random);
        boxes.push_back({lower, lower + Vec3{w, 10.0f, size(random)}});
    }
    const float huge = 1e8f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    boxes.push_back({Vec3{-huge, -huge, -huge}, Vec3{huge, huge, huge}});
    boxes.push_back({Vec3{huge, 0, huge}, Vec3{huge * 2, 1, huge * 2}});
    boxes.push_back({Vec3{nan, 0, 10}, Vec3{20, 1, 20}});
    boxes.push_back({Vec3{10, 0, 10}, Vec3{10, 0, 10}});
    for (const auto& [lower, upper] : boxes)
        for (size_t capacity : {size_t(200), size_t(3)})
            ASSERT_EQ(GridQuery(grid, lower, upper, 1, capacity), ListedQuery(grid, lower, upper, 1, capacity))
                << when << ": box " << lower.x << " " << lower.z << " .. " << upper.x << " " << upper.z
                << ", room " << capacity;
    for (const auto& [lower, upper] : boxes)
        for (const Vec3& point : {lower, upper})
            for (size_t capacity : {size_t(200), size_t(2)})
                ASSERT_EQ(GridNear(grid, point, 1, capacity), ListedNear(grid, point, 1, capacity))
                    << when << ": near " << point.x << " " << point.z << ", room " << capacity;
}

// Refuses the blocks of more than two entries of a cell while asked to;
// everything else goes to the usual heap.
class EntryBlocksRefused : public EngineAllocator {
public:
    void* AllocTagged(size_t size, const char*, uint32_t) override { return Alloc(size); }
    void* Alloc(size_t size) override
    {
        if (refuse && size == 4 * sizeof(GridEntry))
            return nullptr;
        return std::malloc(size);
    }
    void Free(void* block) override { std::free(block); }
    void Report() override {}
    void ReleaseEmptyChunks() override {}
    bool refuse = false;
};

} // namespace

TEST(ActorGrid, BoxQueriesFromTheCellsCopiesAnswerAsTheListsDo)
{
    // Actors of every grid (the largest wider than any half cell), inside
    // and outside the grids, placed, moved, grown, switched and removed in
    // turn; after each round every query answers as the lists do, in
    // their order, and stops where the room ends.
    TestHost host;
    ActorGrid grid;
    grid.Build(Vec3{-50, -10, -50}, Vec3{150, 10, 150});
    std::mt19937 random(7);
    std::uniform_real_distribution<float> at(-80.0f, 180.0f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    auto radius = [&]() {
        float u = unit(random);
        return u < 0.6f ? 0.2f + 4.0f * unit(random) : u < 0.9f ? 5.0f + 15.0f * unit(random) : 30.0f + 100.0f * unit(random);
    };
    std::vector<TestActor> actors(120);
    for (TestActor& a : actors) {
        MakeCandidate(a, {at(random), 4.0f * unit(random) - 2.0f, at(random)}, radius());
        grid.Place(&a, &a.spatialHandle);
    }
    ExpectQueriesAsListed(grid, random, "placed");
    for (int round = 0; round < 6; ++round) {
        for (TestActor& a : actors) {
            float u = unit(random);
            if (u < 0.4f) {
                // A step, mostly within the cell.
                a.SetPosition(a.position + Vec3{6.0f * unit(random) - 3.0f, 0.0f, 6.0f * unit(random) - 3.0f});
            } else if (u < 0.55f) {
                a.SetPosition({at(random), 0.0f, at(random)});
            } else if (u < 0.7f) {
                a.boundingRadius = radius();
            } else if (u < 0.8f) {
                a.category = a.category == 1 ? 4 : 1;
            } else if (u < 0.9f) {
                grid.Remove(&a, &a.spatialHandle);
                continue;
            }
            grid.Place(&a, &a.spatialHandle);
        }
        ExpectQueriesAsListed(grid, random, "moved");
    }
    for (TestActor& a : actors)
        grid.Remove(&a, &a.spatialHandle);
    ExpectQueriesAsListed(grid, random, "emptied");

    // Spheres of almost half a cell just inside a cell's edge, and boxes
    // just beyond their reach or within it across the edge.
    std::vector<TestActor> edge(40);
    std::uniform_int_distribution<int> cell(-4, 14);
    for (TestActor& a : edge) {
        float x = 10.0f * float(cell(random)) + (unit(random) < 0.5f ? 0.05f : -0.05f) * unit(random);
        MakeCandidate(a, {x, 0.0f, 10.0f * float(cell(random)) + 5.0f}, 5.0f - 0.02f * unit(random));
        grid.Place(&a, &a.spatialHandle);
    }
    for (const TestActor& a : edge)
        for (float side : {-1.0f, 1.0f})
            for (float gap : {-0.01f, 0.01f}) {
                float x = a.position.x + side * (a.boundingRadius + gap);
                Vec3 lower{side > 0 ? x : x - 0.5f, -1, a.position.z - 1};
                Vec3 upper{side > 0 ? x + 0.5f : x, 1, a.position.z + 1};
                ASSERT_EQ(GridQuery(grid, lower, upper, 1, 50), ListedQuery(grid, lower, upper, 1, 50))
                    << "edge box at " << x;
            }
    for (TestActor& a : edge)
        grid.Remove(&a, &a.spatialHandle);
}

TEST(ActorGrid, BoxQueriesReachAsFarAsTheWidestSphereInTheGrid)
{
    // Only narrow spheres: the query looks no further than the widest of
    // them, which grows as one is widened and stays until the grid empties.
    TestHost host;
    ActorGrid grid;
    grid.Build(Vec3{-50, -10, -50}, Vec3{150, 10, 150});
    std::mt19937 random(13);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_int_distribution<int> cell(-4, 14);
    std::vector<TestActor> actors(60);
    auto edgeBoxes = [&](const char* when) {
        for (const TestActor& a : actors) {
            if (!a.spatialHandle)
                continue;
            for (float side : {-1.0f, 1.0f})
                for (float gap : {-0.01f, 0.01f, 0.3f}) {
                    float x = a.position.x + side * (a.boundingRadius + gap);
                    float z = a.position.z + side * (a.boundingRadius + gap);
                    Vec3 lower{side > 0 ? x : x - 0.2f, -1, side > 0 ? z : z - 0.2f};
                    Vec3 upper{side > 0 ? x + 0.2f : x, 1, side > 0 ? z + 0.2f : z};
                    ASSERT_EQ(GridQuery(grid, lower, upper, 1, 50), ListedQuery(grid, lower, upper, 1, 50))
                        << when << ": box at " << x << " " << z;
                }
            // Boxes whose edge is the float next to the sphere's reach, on
            // either side of it.
            for (int step = -2; step <= 2; ++step) {
                float right = a.position.x + a.boundingRadius;
                float left = a.position.x - a.boundingRadius;
                for (int i = 0; i < std::abs(step); ++i) {
                    right = std::nextafter(right, step > 0 ? 1e30f : -1e30f);
                    left = std::nextafter(left, step > 0 ? -1e30f : 1e30f);
                }
                Vec3 beyondRight{right, -1, a.position.z - 0.1f};
                Vec3 beyondLeft{left, 1, a.position.z + 0.1f};
                ASSERT_EQ(GridQuery(grid, beyondRight, beyondRight + Vec3{0.3f, 2, 0.2f}, 1, 50),
                          ListedQuery(grid, beyondRight, beyondRight + Vec3{0.3f, 2, 0.2f}, 1, 50))
                    << when << ": box from " << right;
                ASSERT_EQ(GridQuery(grid, beyondLeft - Vec3{0.3f, 2, 0.2f}, beyondLeft, 1, 50),
                          ListedQuery(grid, beyondLeft - Vec3{0.3f, 2, 0.2f}, beyondLeft, 1, 50))
                    << when << ": box to " << left;
            }
        }
        ExpectQueriesAsListed(grid, random, when);
    };
    for (TestActor& a : actors) {
        // Centres just either side of a cell's edge in both directions.
        float x = 10.0f * float(cell(random)) + (unit(random) - 0.5f) * 0.1f;
        float z = 10.0f * float(cell(random)) + (unit(random) - 0.5f) * 0.1f;
        MakeCandidate(a, {x, 0.0f, z}, 0.2f + 0.4f * unit(random));
        grid.Place(&a, &a.spatialHandle);
    }
    edgeBoxes("narrow");
    // Widened in place (the copy refreshed), then the widest removed.
    actors[5].boundingRadius = 4.5f;
    grid.Place(&actors[5], &actors[5].spatialHandle);
    actors[9].boundingRadius = 2.0f;
    grid.Refresh(&actors[9], actors[9].spatialHandle);
    edgeBoxes("widened");
    grid.Remove(&actors[5], &actors[5].spatialHandle);
    edgeBoxes("widest removed");
    for (TestActor& a : actors)
        grid.Remove(&a, &a.spatialHandle);
    TestActor late;
    MakeCandidate(late, {19.99f, 0.0f, 20.01f}, 0.3f);
    grid.Place(&late, &late.spatialHandle);
    Vec3 lower{20.28f, -1, 20.0f};
    Vec3 upper{20.5f, 1, 20.2f};
    EXPECT_EQ(GridQuery(grid, lower, upper, 1, 4), (std::vector<Actor*>{&late}));
    grid.Remove(&late, &late.spatialHandle);
}

TEST(ActorGrid, TheOneCellGridsScanAnswersAsTheListsDo)
{
    // The coarsest grid of a small level is one cell, found without a
    // division: wide spheres inside it, astride its edges and far outside,
    // met by boxes of every kind with room for all, three or one.
    TestHost host;
    ActorGrid grid;
    grid.Build(Vec3{0, -10, 0}, Vec3{100, 10, 100});
    const GridList& grids = *grid.GetGrids();
    const ActorGridLevel* coarsest = grids[grids.Count() - 1];
    ASSERT_EQ(coarsest->m_columns, 1);
    ASSERT_EQ(coarsest->m_rows, 1);
    std::mt19937 random(29);
    std::uniform_real_distribution<float> at(-150.0f, 250.0f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<TestActor> wide(24);
    for (TestActor& a : wide) {
        MakeCandidate(a, {at(random), 6.0f * unit(random) - 3.0f, at(random)}, 11.0f + 60.0f * unit(random),
                      unit(random) < 0.8f ? 1u : 4u);
        grid.Place(&a, &a.spatialHandle);
        ASSERT_EQ(a.spatialHandle >> 24, uint32_t(coarsest->m_number));
    }
    ExpectQueriesAsListed(grid, random, "wide");
    for (const TestActor& a : wide)
        for (size_t capacity : {size_t(1), size_t(2)}) {
            Vec3 lower = a.position - Vec3{a.boundingRadius, 1.0f, 0.5f};
            Vec3 upper = a.position + Vec3{0.01f, 1.0f, 0.5f};
            ASSERT_EQ(GridQuery(grid, lower, upper, 1 | 4, capacity),
                      ListedQuery(grid, lower, upper, 1 | 4, capacity))
                << "box at " << a.position.x << " " << a.position.z << ", room " << capacity;
        }
    for (TestActor& a : wide)
        grid.Remove(&a, &a.spatialHandle);
}

TEST(ActorGrid, WithoutRoomForTheCopiesTheQueriesReadTheLists)
{
    EntryBlocksRefused allocator;
    EngineAllocator* previous = GetEngineAllocator();
    SetEngineAllocator(&allocator);
    {
        TestHost host;
        ActorGrid grid;
        grid.Build(Vec3{0, 0, 0}, Vec3{100, 0, 100});
        TestActor a, b, c, d;
        MakeCandidate(a, {11, 0, 11}, 1.0f);
        MakeCandidate(b, {12, 0, 12}, 1.0f);
        MakeCandidate(c, {13, 0, 13}, 1.0f);
        MakeCandidate(d, {45, 0, 45}, 1.0f);
        grid.Place(&a, &a.spatialHandle);
        grid.Place(&b, &b.spatialHandle);
        allocator.refuse = true;
        grid.Place(&c, &c.spatialHandle);  // a third in the cell finds no room
        allocator.refuse = false;
        grid.Place(&d, &d.spatialHandle);
        EXPECT_FALSE((*grid.GetGrids())[0]->HasEntries());
        Actor* storage[8];
        ActorQueryResult out(storage, 8);
        grid.QueryBox(out, Vec3{0, -5, 0}, Vec3{50, 5, 50}, 1);
        EXPECT_EQ(std::vector<Actor*>(out.begin, out.write), (std::vector<Actor*>{&c, &b, &a, &d}));
        c.SetPosition({14, 0, 30});
        grid.Place(&c, &c.spatialHandle);
        ActorQueryResult moved(storage, 8);
        grid.QueryBox(moved, Vec3{13, -5, 29}, Vec3{15, 5, 31}, 1);
        EXPECT_EQ(std::vector<Actor*>(moved.begin, moved.write), (std::vector<Actor*>{&c}));
        for (TestActor* t : {&a, &b, &c, &d})
            grid.Remove(t, &t->spatialHandle);
    }
    SetEngineAllocator(previous);
}

TEST(ActorGrid, APositionReadFromPropertiesKeepsTheCellsCopy)
{
    // The actor keeps its cell; the box query sees where it now is.
    TestHost host;
    Level level("grid");
    level.actorGrid->Build(Vec3{0, -10, 0}, Vec3{100, 10, 100});
    auto* a = new TestActor();
    level.AddActor(a, nullptr);
    a->collideMask = 1;
    a->category = 1;
    a->SetBoundingRadius(1.0f, true);
    a->SetPosition({15, 0, 15});
    uint32_t key = a->spatialHandle;
    ASSERT_NE(key, 0u);
    WorldTest::EntryReader pos(WorldTest::Form::Text, Tools::PropertyNode::Vector("Pos", {15, 0, 18}));
    ASSERT_TRUE(a->ReadPropertySteps(pos.Reader()));
    EXPECT_EQ(a->spatialHandle, key);
    Actor* storage[4];
    ActorQueryResult there(storage, 4);
    level.actorGrid->QueryBox(there, Vec3{14, -1, 17.5f}, Vec3{16, 1, 18.5f}, 1);
    EXPECT_EQ(std::vector<Actor*>(there.begin, there.write), (std::vector<Actor*>{a}));
    ActorQueryResult before(storage, 4);
    level.actorGrid->QueryBox(before, Vec3{14, -1, 14.5f}, Vec3{16, 1, 15.5f}, 1);
    EXPECT_EQ(before.Count(), 0u);

    // Out of its cell, and still found from the cells next to it.
    a->SetBoundingRadius(4.0f, true);
    WorldTest::EntryReader out(WorldTest::Form::Text, Tools::PropertyNode::Vector("Pos", {27, 0, 15}));
    ASSERT_TRUE(a->ReadPropertySteps(out.Reader()));
    ActorQueryResult beside(storage, 4);
    level.actorGrid->QueryBox(beside, Vec3{26, -1, 14}, Vec3{26.5f, 1, 16}, 1);
    EXPECT_EQ(std::vector<Actor*>(beside.begin, beside.write), (std::vector<Actor*>{a}));
    level.RemoveActor(a);
    delete a;
}

TEST(ActorGrid, VolumeLookupsAnswerAsTheListsDoInACrowd)
{
    // A crowd of creatures with a few volumes among them, moved, switched
    // into and out of the volume category, and removed in turn: every near
    // query answers as the lists do, for the volume mask alone (which
    // reads only the cells that may hold a volume) and for the masks that
    // read every cell.
    TestHost host;
    ActorGrid grid;
    grid.Build(Vec3{-50, -10, -50}, Vec3{150, 10, 150});
    constexpr uint32_t kCreature = 0x20;
    constexpr uint32_t kVolume = Actor::kCategoryVolume;
    std::mt19937 random(29);
    std::uniform_real_distribution<float> at(-60.0f, 160.0f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<TestActor> actors(400);
    for (size_t i = 0; i < actors.size(); ++i) {
        TestActor& a = actors[i];
        const bool volume = i % 25 == 0;
        MakeCandidate(a, {at(random), 0.0f, at(random)}, volume ? 2.0f + 40.0f * unit(random) : 0.5f,
                      volume ? kVolume : kCreature);
        // A volume that is off and collides with nothing is no candidate.
        if (volume && i % 50 == 0)
            a.stateFlags &= ~Actor::kStateCollides;
        a.on = i % 100 != 0;
        grid.Place(&a, &a.spatialHandle);
    }
    const uint32_t masks[] = {kVolume, kVolume | kCreature, kCreature, kVolume | 1, 0};
    auto expectAsListed = [&](const char* when) {
        for (int i = 0; i < 80; ++i) {
            const Vec3 point{at(random), 0.0f, at(random)};
            for (uint32_t mask : masks)
                for (size_t capacity : {size_t(500), size_t(1)})
                    ASSERT_EQ(GridNear(grid, point, mask, capacity), ListedNear(grid, point, mask, capacity))
                        << when << ": near " << point.x << " " << point.z << ", mask " << mask << ", room "
                        << capacity;
        }
    };
    expectAsListed("placed");
    for (int round = 0; round < 6; ++round) {
        for (TestActor& a : actors) {
            float u = unit(random);
            if (u < 0.4f) {
                a.SetPosition(a.position + Vec3{8.0f * unit(random) - 4.0f, 0.0f, 8.0f * unit(random) - 4.0f});
                grid.Place(&a, &a.spatialHandle);
            } else if (u < 0.5f) {
                // Into or out of the volume category where it stands.
                a.category ^= kVolume;
                if (a.spatialHandle)
                    grid.Refresh(&a, a.spatialHandle);
            } else if (u < 0.6f) {
                if (a.spatialHandle)
                    grid.Remove(&a, &a.spatialHandle);
                else
                    grid.Place(&a, &a.spatialHandle);
            }
        }
        expectAsListed("moved");
    }
    for (TestActor& a : actors)
        grid.Remove(&a, &a.spatialHandle);
    expectAsListed("emptied");
}

TEST(ActorGrid, AVolumeCategoryReadFromPropertiesIsFoundWhereTheActorStands)
{
    TestHost host;
    Level level("grid");
    level.actorGrid->Build(Vec3{0, -10, 0}, Vec3{100, 10, 100});
    auto* a = new TestActor();
    level.AddActor(a, nullptr);
    a->collideMask = 1;
    a->category = 0x20;
    a->on = 1;
    a->SetBoundingRadius(1.0f, true);
    a->SetPosition({15, 0, 15});
    ASSERT_NE(a->spatialHandle, 0u);
    Actor* storage[4];
    ActorQueryResult before(storage, 4);
    level.actorGrid->QueryNear(before, Vec3{15, 0, 15}, Actor::kCategoryVolume);
    EXPECT_EQ(before.Count(), 0u);
    for (WorldTest::Form form : {WorldTest::Form::Text, WorldTest::Form::Binary}) {
        a->category = 0x20;
        level.actorGrid->Refresh(a, a->spatialHandle);
        WorldTest::EntryReader type(form, Tools::PropertyNode::Int("Type", int32_t(Actor::kCategoryVolume)));
        ASSERT_TRUE(a->ReadPropertySteps(type.Reader()));
        ASSERT_EQ(a->category, uint32_t(Actor::kCategoryVolume));
        ActorQueryResult after(storage, 4);
        level.actorGrid->QueryNear(after, Vec3{15, 0, 15}, Actor::kCategoryVolume);
        EXPECT_EQ(std::vector<Actor*>(after.begin, after.write), (std::vector<Actor*>{a}));
    }
    // The binary entries' straight store leaves a placed actor's category
    // to the dispatch (a record of whole numbers: type 7).
    const uint8_t volume[4] = {uint8_t(Actor::kCategoryVolume), 0, 0, 0};
    EXPECT_FALSE(a->TakeBinaryValue(Actor::BinarySetterFor("Type"), volume, nullptr, 7, 4));
    level.RemoveActor(a);
    delete a;
}
