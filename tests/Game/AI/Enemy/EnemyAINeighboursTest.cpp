// The target choice gathers its creatures from the level's actor grid or
// from the AI types' lists, not from a walk of every creature: each layout
// below is gathered both ways (allies crowding the cells make it read the
// lists; many creatures of the types in another level make it read the
// grid) and must give the walk's candidates in the walk's order (the
// list's, newest first), which settles ties between equally near ones.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Game/AI/Enemy/EnemyAI.h"
#include "Game/AI/Enemy/EnemyAINeighbours.h"
#include "Shared/World/Core/Components/HealthInfo.h"
#include "Shared/World/Simulation/Collision/ActorGrid.h"
#include "tools/StaticGeometryWriter.h"
#include "EnemyAITestSupport.h"

using AITest::Creature;
using GameTest::World;

namespace {

constexpr uint32_t kSeen = 0x21;

enum class Kind {
    kPlaced,
    kShapeless,     // no shape: in no cell of the grid
    kMovedInPlace,  // placed far off, then its position written and the grid's copy refreshed (a "Pos" key)
    kDead,
    kNoHealth,
    kOtherLevel,
};

struct Other {
    int32_t type;
    Vec3 at;
    Kind kind = Kind::kPlaced;
    bool targetsChooser = false;  // a type 5 that fights the chooser
};

struct Layout {
    std::string name;
    int32_t chooserType;
    Vec3 chooserAt;
    float sight;
    bool alert = false;
    bool cone = false;
    std::vector<Other> others;  // made in this order
    bool wideCone = false;      // sees all round within the cone's range
};

// The types each chooser may fight, a bit each.
uint32_t HostileTo(int32_t chooser)
{
    switch (chooser) {
    case 1:
        return 1u << 3 | 1u << 4;
    case 3:
        return 1u << 1 | 1u << 4;
    case 4:
        return 1u << 1 | 1u << 3 | 1u << 5;
    case 5:
        return 1u << 1 | 1u << 3 | 1u << 4;
    case 6:
        return 1u << 1 | 1u << 3 | 1u << 4 | 1u << 5;
    default:
        return 0;
    }
}

EnemyAI* MakeCreature(World& world, Level& into, int32_t type, const Vec3& at, bool shaped)
{
    auto* ai = new EnemyAI("creature", "EnemyAI", "");
    World::GiveHealth(ai, 100.0f);
    ai->SetKavanAIType(type);
    ai->m_sightRadius = 20.0f;
    ai->m_ignorePlayer = 1;
    world.AddTo(into, ai, at);
    ai->on = 1;
    ai->SetVisualAndBounds(nullptr);
    if (shaped)
        world.GiveSphere(ai, 0.5f, kSeen);
    return ai;
}

// Whom the walk of every creature gives the chooser, in its order.
std::vector<Actor*> Walked(EnemyAI* chooser)
{
    std::vector<Actor*> out;
    for (EnemyAI* ai = EnemyAI::GetFirst(); ai; ai = ai->GetNext()) {
        if (ai == chooser || ai->level != chooser->level || !ai->alive || !ai->health || !(ai->health->health > 0.0f))
            continue;
        const int32_t type = ai->GetKavanAIType();
        if (type < 0 || type >= 32 || !(HostileTo(chooser->GetKavanAIType()) >> type & 1))
            continue;
        if (chooser->GetKavanAIType() == 6 && type == 5 && ai->GetTarget() != chooser)
            continue;
        if (chooser->CanSee(ai))
            out.push_back(ai);
    }
    return out;
}

std::vector<Actor*> Gathered(EnemyAI* chooser)
{
    chooser->m_selectPhase = 0;
    chooser->SelectTarget();
    std::vector<Actor*> out;
    for (TargetCandidate& candidate : chooser->m_targetCandidates)
        out.push_back(candidate.actor.Get());
    return out;
}

std::string Describe(const std::vector<Actor*>& actors)
{
    std::string text;
    for (Actor* a : actors)
        text += a ? a->name.CStr() + std::string(" ") : std::string("null ");
    return text;
}

// Points at the sight's edge: a unit in the last place inside, on it and
// beyond, along the axes and two slants.
std::vector<Other> AtTheEdge(int32_t type, float reach)
{
    const Vec3 directions[] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}, {0, 1, 0}, {0.6f, 0, 0.8f}, {-0.8f, 0.0f, -0.6f}};
    std::vector<Other> others;
    for (const Vec3& d : directions)
        for (float length : {std::nextafter(reach, 0.0f), reach, std::nextafter(reach, 1e9f)})
            others.push_back({type, d * length});
    return others;
}

std::vector<Layout> Layouts()
{
    std::vector<Layout> layouts;
    // Made west to east, north to south and back: the cells' order is not
    // the list's.
    layouts.push_back({"across cells", 1, {0, 0, 0}, 20.0f, false, false,
                       {{3, {15, 0, -12}}, {4, {-15, 0, 3}}, {3, {4, 0, 17}}, {3, {-6, 0, -6}}, {4, {11, 0, 11}},
                        {3, {-14, 0, 13}}, {4, {0, 0, -19}}, {3, {19, 0, 0}}}});
    // Four at the same distance: the newest is met first and kept.
    layouts.push_back({"ties", 1, {0, 0, 0}, 20.0f, false, false,
                       {{3, {5, 0, 0}}, {4, {0, 0, -5}}, {3, {-3, 0, 4}}, {4, {-5, 0, 0}}, {3, {4, 0, 3}}}});
    layouts.push_back({"in no cell or moved in place", 4, {2, 0, 2}, 20.0f, false, false,
                       {{3, {8, 0, 0}, Kind::kShapeless},
                        {1, {-10, 0, 5}, Kind::kMovedInPlace},
                        {5, {0, 0, 12}, Kind::kPlaced},
                        {3, {-6, 0, -14}, Kind::kShapeless},
                        {1, {12, 0, -3}, Kind::kMovedInPlace}}});
    layouts.push_back({"not candidates", 1, {0, 0, 0}, 20.0f, false, false,
                       {{3, {3, 0, 0}, Kind::kDead},
                        {3, {0, 0, 3}, Kind::kNoHealth},
                        {3, {-3, 0, 0}, Kind::kOtherLevel},
                        {1, {0, 0, -3}},
                        {5, {2, 0, 2}},
                        {4, {-2, 0, -2}}}});
    layouts.push_back({"at the sight's edge", 1, {0, 0, 0}, 16.0f, false, false, AtTheEdge(3, 16.0f)});
    layouts.push_back({"at the alert sight's edge", 1, {0, 0, 0}, 9.0f, true, false, AtTheEdge(4, 18.0f)});
    layouts.push_back({"at the cone's edge", 3, {0, 0, 0}, 16.0f, false, true, AtTheEdge(1, 16.0f)});
    // Just past the chooser's x plus or minus its range, yet the cone's
    // distance (a rounded square root) is not over the range.
    layouts.push_back({"the cone's rounded reach, above", 1, {-9.69665909f, 0, 0}, 12.8743038f, false, true,
                       {{3, {3.17764497f, 0, 0}}}, true});
    layouts.push_back({"the cone's rounded reach, below", 1, {26.438942f, 0, 0}, 37.3360138f, false, true,
                       {{4, {-10.8970728f, 0, 0}}}, true});
    // Past the grid's edge (the floor ends at 60): the edge cells hold them.
    layouts.push_back({"beyond the grid", 5, {52, 0, 52}, 20.0f, false, false,
                       {{1, {66, 0, 52}}, {3, {52, 0, 70}}, {4, {63, 0, 63}}, {1, {52, 15, 52}}, {3, {-70, 0, 0}}}});
    // A mixed crowd: every kind, every type, a type 6 chooser.
    for (int32_t chooser : {1, 3, 4, 5, 6}) {
        Layout crowd{"crowd, chooser " + std::to_string(chooser), chooser, {3, 0, -4}, 18.0f, chooser == 5, chooser == 3, {}};
        uint32_t seed = 12345u + uint32_t(chooser);
        auto next = [&seed](uint32_t range) {
            seed = seed * 1664525u + 1013904223u;
            return (seed >> 8) % range;
        };
        for (int i = 0; i < 160; ++i) {
            Other o;
            o.type = int32_t(1 + next(5));
            o.at = Vec3{float(int32_t(next(1400)) - 700) * 0.1f, float(int32_t(next(40)) - 20) * 0.1f,
                        float(int32_t(next(1400)) - 700) * 0.1f};
            const uint32_t kind = next(12);
            o.kind = kind < 7 ? Kind::kPlaced : Kind(kind - 6);
            o.targetsChooser = o.type == 5 && next(2) == 0;
            crowd.others.push_back(o);
        }
        layouts.push_back(crowd);
    }
    return layouts;
}

} // namespace

TEST(EnemyAINeighbours, GatherTheWalksCandidatesInTheWalksOrderFromTheGridAndTheLists)
{
    const Tools::StaticGeometryWriter ground = AITest::Ground();
    for (const Layout& layout : Layouts()) {
        for (bool fromTheGrid : {false, true}) {
            World world(&ground);
            Level& elsewhere = world.AddLevel("elsewhere");
            EnemyAI* chooser = MakeCreature(world, world.level, layout.chooserType, layout.chooserAt, true);
            chooser->m_ignorePlayer = 0;
            chooser->m_sightRadius = layout.sight;
            chooser->m_alertLevel = layout.alert ? 1 : 0;
            chooser->m_coneVision = layout.cone ? 1 : 0;
            chooser->m_sightXZAngle = layout.wideCone ? 3.2f : 1.2f;
            chooser->m_sightYAngle = layout.wideCone ? 1.6f : 1.0f;
            chooser->SetRotationEuler(Vec3{0.0f, 0.7f, 0.0f});
            const uint32_t hostile = HostileTo(layout.chooserType);
            int32_t made = 0;
            for (const Other& o : layout.others) {
                Level& into = o.kind == Kind::kOtherLevel ? elsewhere : world.level;
                const bool moved = o.kind == Kind::kMovedInPlace;
                EnemyAI* ai = MakeCreature(world, into, o.type, moved ? Vec3{-45, 0, 45} : o.at, o.kind != Kind::kShapeless);
                ai->name = ("c" + std::to_string(made++)).c_str();
                if (moved) {
                    ai->position = o.at;
                    world.level.actorGrid->Refresh(ai, ai->spatialHandle);
                }
                if (o.kind == Kind::kDead)
                    ai->alive = 0;
                if (o.kind == Kind::kNoHealth)
                    ai->SetHealth(0.0f, false, false);
                if (o.kind == Kind::kShapeless) {
                    ASSERT_EQ(ai->spatialHandle, 0u) << "in no cell";
                }
                if (o.targetsChooser)
                    ai->SetTarget(chooser);
            }
            if (fromTheGrid) {
                // Many of the types, in no cell this level's grid reads.
                for (int i = 0; i < 300; ++i)
                    for (int32_t type = 1; type <= 5; ++type)
                        if (hostile >> type & 1)
                            MakeCreature(world, elsewhere, type, Vec3{float(i % 20), 0, float(i / 20)}, true);
            } else {
                // Allies that nobody fights crowd the cells around.
                for (int i = 0; i < 600; ++i)
                    MakeCreature(world, world.level, 2,
                                 layout.chooserAt + Vec3{float(i % 30) * 0.5f - 7.5f, 0.5f, float(i / 30) * 0.5f - 5.0f},
                                 true);
            }
            std::vector<EnemyAI*> near;
            const auto source =
                EnemyAINeighbours::Gather(&world.level, chooser->position, chooser->SightReach(), hostile, near);
            EXPECT_EQ(source, fromTheGrid ? EnemyAINeighbours::Source::kGrid : EnemyAINeighbours::Source::kLists)
                << layout.name;
            const std::vector<Actor*> walked = Walked(chooser);
            if (layout.wideCone) {
                EXPECT_EQ(walked.size(), layout.others.size()) << layout.name << ": seen";
            }
            const std::vector<Actor*> gathered = Gathered(chooser);
            EXPECT_EQ(gathered, walked) << layout.name << (fromTheGrid ? ", from the grid" : ", from the lists")
                                        << "\n  gathered: " << Describe(gathered) << "\n  walked:   " << Describe(walked);
            // (The allies would stand in the lines of sight.)
            if (layout.name == "ties" && fromTheGrid) {
                for (int i = 0; i < 10 && chooser->SelectTarget() == 0; ++i) {
                }
                chooser->ChooseTarget();
                ASSERT_NE(chooser->GetTarget(), nullptr);
                EXPECT_EQ(std::string(chooser->GetTarget()->name.CStr()), "c4") << "the newest of the nearest";
            }
        }
    }
}

TEST(EnemyAINeighbours, AStrayThatJoinsTheLevelOrLeavesTheGridIsFoundAgain)
{
    const Tools::StaticGeometryWriter ground = AITest::Ground();
    World world(&ground);
    Level& elsewhere = world.AddLevel("elsewhere");
    EnemyAI* chooser = MakeCreature(world, world.level, 1, {0, 0, 0}, true);
    for (int i = 0; i < 300; ++i)
        MakeCreature(world, elsewhere, 3, Vec3{float(i % 20), 0, float(i / 20)}, true);
    EnemyAI* placed = MakeCreature(world, world.level, 3, {5, 0, 0}, true);
    EnemyAI* mover = MakeCreature(world, elsewhere, 3, {-4, 0, 0}, false);
    std::vector<EnemyAI*> near;
    ASSERT_EQ(EnemyAINeighbours::Gather(&world.level, chooser->position, 20.0f, 1u << 3, near),
              EnemyAINeighbours::Source::kGrid);
    EXPECT_EQ(near, std::vector<EnemyAI*>{placed});
    // Out of the grid (its shapes gone), still in the level and in sight.
    world.level.actorGrid->Remove(placed, &placed->spatialHandle);
    EnemyAINeighbours::Gather(&world.level, chooser->position, 20.0f, 1u << 3, near);
    EXPECT_EQ(near, std::vector<EnemyAI*>{placed}) << "a creature that left the grid";
    // One of the other level's moves into this one, unplaced.
    elsewhere.RemoveActor(mover);
    world.level.AddActor(mover, nullptr);
    EnemyAINeighbours::Gather(&world.level, chooser->position, 20.0f, 1u << 3, near);
    EXPECT_EQ(near, (std::vector<EnemyAI*>{mover, placed})) << "a creature that joined the level";
}
