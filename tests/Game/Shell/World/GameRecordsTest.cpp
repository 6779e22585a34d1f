// The game's records: surface types, paths and path nodes read the game's
// keys before the engine's, the path answers its turn and spline switches by
// time, and the navigation records are the game's classes.
#include <gtest/gtest.h>

#include <memory>

#include "Game/Shell/CreateGame.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/World/GameNavData.h"
#include "Game/Shell/World/GameNavLink.h"
#include "Game/Shell/World/GameNavNode.h"
#include "Game/Shell/World/GamePath.h"
#include "Game/Shell/World/GamePathNode.h"
#include "Game/Shell/World/GameSurfaceType.h"
#include "Engine/Core/Data/PropertyReader.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/World/Core/WorldTestSupport.h"
#include "Shared/World/Simulation/Paths/ReadPath.h"
#include "tools/PathDataWriter.h"

using Tools::PropertyNode;
using WorldTest::EntryReader;
using WorldTest::Form;

namespace {

// Fixture of the tests that read keys: the game makes a record, ReadAll feeds it a list of keys,
// and the test compares the count taken and the fields. The parameter is the form of the document,
// so the same expectations must hold for text and binary.
class GameRecords : public ::testing::TestWithParam<Form> {
protected:
    // The backend is declared before the game, so UseHeadless runs before CreateGame; members are
    // initialised in the order of their declaration, not in the order written here.
    GameRecords() : backend(Platform::UseHeadless()), game(static_cast<KavanGame*>(CreateGame(nullptr))) {}
    // Records made in a test body sit in unique_ptrs local to it, so they are gone before the game
    // that made them is deleted.
    ~GameRecords() override { delete game; }

    // Every entry of the document offered to the record; the keys it took.
    template <class Record>
    int ReadAll(Record& record, const std::vector<PropertyNode>& nodes)
    {
        // The loop offers the current entry before it calls Next, so the first entry needs no
        // advance. An empty list would still cause one ReadProperty call; the callers here pass at
        // least two keys.
        EntryReader entry(GetParam(), nodes);
        int taken = 0;
        do
            taken += record.ReadProperty(entry.Reader()) ? 1 : 0;
        while (entry.Reader().Next());
        return taken;
    }

    Platform::HeadlessBackend& backend;
    KavanGame* game;
};

TEST_P(GameRecords, TheGamesSurfaceDamageIsItsOwnAndTheEnginesKeysStillReadTheirs)
{
    std::unique_ptr<SurfaceType> made(game->CreateSurfaceType("mud"));
    auto* surface = dynamic_cast<GameSurfaceType*>(made.get());
    ASSERT_NE(surface, nullptr);
    // Three keys are offered and two taken: "Unknown" must be answered with false, or the count
    // would be 3.
    EXPECT_EQ(ReadAll(*surface, {PropertyNode::Float("Damage", 5.0f), PropertyNode::Float("Friction", 0.25f),
                                 PropertyNode::Int("Unknown", 1)}),
              2);
    // Exact comparison is fine here: 5.0 and 0.25 have exact float values, so neither form of the
    // document can round them.
    EXPECT_EQ(surface->GetGameDamage(), 5.0f);
    EXPECT_EQ(surface->GetValues().damage, 0.0f) << "the damage per second applied by the engine stays 0";
    EXPECT_EQ(surface->GetFriction(), 0.25f);
    EXPECT_STREQ(surface->GetName().CStr(), "mud");
}

TEST_P(GameRecords, APathNodeReadsTheGamesKeysAndTheEnginesKeysReachTheBase)
{
    std::unique_ptr<PathNode> made(game->CreatePathNode());
    auto* node = dynamic_cast<GamePathNode*>(made.get());
    ASSERT_NE(node, nullptr);
    // Bound once and read both before and after ReadAll, so it has to refer to the node's own
    // fields; a copy would still show the zeros.
    const GamePathNode::GameFields& fields = node->GetGameFields();
    EXPECT_EQ(fields.ptp180, 0);
    EXPECT_EQ(fields.shotsToFire, 0);
    EXPECT_TRUE(fields.lookAt.IsEmpty());
    // Seven of the nine keys land in the game's fields; "Pos" and "StopTime" pass on to the base's
    // position and stopTime and still count as taken.
    EXPECT_EQ(ReadAll(*node, {PropertyNode::Int("ShotsToFire", 3), PropertyNode::Text("LookAt", "gate"),
                              PropertyNode::Int("Ptp180", 1), PropertyNode::Int("PtSpln", 1),
                              PropertyNode::Text("StopMode", "Wait"), PropertyNode::Text("ForwardMode", "Walk"),
                              PropertyNode::Text("ReverseMode", "Back"), PropertyNode::Vector("Pos", {1, 2, 3}),
                              PropertyNode::Float("StopTime", 1.5f)}),
              9);
    EXPECT_EQ(fields.shotsToFire, 3);
    EXPECT_STREQ(fields.lookAt.CStr(), "gate");
    EXPECT_EQ(fields.ptp180, 1);
    EXPECT_EQ(fields.ptSpln, 1);
    EXPECT_STREQ(fields.stopMode.CStr(), "Wait");
    EXPECT_STREQ(fields.forwardMode.CStr(), "Walk");
    EXPECT_STREQ(fields.reverseMode.CStr(), "Back");
    EXPECT_EQ(node->position.y, 2.0f);
    EXPECT_EQ(node->stopTime, 1.5f);
}

TEST_P(GameRecords, APathReadsPteranPathBeforeTheEnginesKeys)
{
    std::unique_ptr<Path> made(game->CreatePath());
    auto* path = dynamic_cast<GamePath*>(made.get());
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(ReadAll(*path, {PropertyNode::Int("PteranPath", 1), PropertyNode::Int("Id", 7)}), 2);
    EXPECT_EQ(path->GetGameFields().pteranPath, 1);
    EXPECT_EQ(path->GetId(), 7);
}

// Runs the three parameterised tests once for each form, six runs in all. The plain TESTs that
// follow are outside it.
INSTANTIATE_TEST_SUITE_P(Forms, GameRecords, ::testing::Values(Form::Text, Form::Binary));

// A path read from its object: nodes 0 to 3 entered at 0, 1, 2 and 3 s.
TEST(GameRecordsPath, TheSwitchesAtATimeAreThoseOfTheNodeStartingItsStretch)
{
    Platform::UseHeadless();
    std::unique_ptr<KavanGame> game(static_cast<KavanGame*>(CreateGame(nullptr)));
    Tools::PathDescription d;
    d.name = "flight";
    d.id = 1;
    d.nodes.resize(4);
    // A node's time is the step from the node before it: 0, 1, 1, 1 add up to entry times of 0, 1,
    // 2 and 3 s.
    for (size_t i = 0; i < d.nodes.size(); ++i) {
        d.nodes[i].position = {float(i) * 10.0f, 0.0f, 0.0f};
        d.nodes[i].time = i ? 1.0f : 0.0f;
    }
    // Each stretch gets its own pair of switches: 0 to 1 s has (1, 0), 1 to 2 s has (0, 1), 2 to 3
    // s has (1, 1). Node 3 starts no stretch and is given none.
    d.nodes[0].extra = {PropertyNode::Int("Ptp180", 1)};
    d.nodes[1].extra = {PropertyNode::Int("PtSpln", 1)};
    d.nodes[2].extra = {PropertyNode::Int("Ptp180", 1), PropertyNode::Int("PtSpln", 1)};
    EntryReader entry(Form::Text, Tools::PathObject(d));
    std::unique_ptr<Path> read(ReadPath(entry.Reader()));
    auto* path = dynamic_cast<GamePath*>(read.get());
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(path->GetSpline().GetNodeCount(), 4);
    // Guards the table of cases: if the times did not add up, the cases would probe the wrong
    // stretches.
    ASSERT_EQ(path->GetSpline().GetNode(2)->enterTime, 2.0f);
    struct Case {
        float time;
        int32_t ptp180;
        int32_t ptSpln;
    };
    // Both ends of a stretch belong to it. At 1.0 two stretches qualify and the earlier answers
    // (1, 0); at 3.0 the last one still answers (1, 1); -0.5 and 3.5 lie off the path and give
    // zeros.
    const Case cases[] = {{-0.5f, 0, 0}, {0.0f, 1, 0}, {0.5f, 1, 0}, {1.0f, 1, 0} /* the first pair holding it */,
                          {1.5f, 0, 1},  {2.5f, 1, 1}, {3.0f, 1, 1}, {3.5f, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(path->GetPtp180At(c.time), c.ptp180) << c.time;
        EXPECT_EQ(path->GetPtSplnAt(c.time), c.ptSpln) << c.time;
    }
}

TEST(GameRecordsNavigation, TheGamesLinksAnswerByTheirType)
{
    struct Case {
        int32_t type;
        bool twoWay, enabled, rechecked, usesActor;
    };
    // Types 6, 8 and 9 each differ from the plain two-way link in one answer: disabled, using an
    // actor, rechecked. 11 and -1 lie outside 0 to 10 and answer like the one-way types 1, 2 and
    // 4.
    const Case cases[] = {
        {0, true, true, false, false},  {1, false, true, false, false}, {2, false, true, false, false},
        {3, true, true, false, false},  {4, false, true, false, false}, {5, true, true, false, false},
        {6, true, false, false, false}, {7, true, true, false, false},  {8, true, true, false, true},
        {9, true, true, true, false},   {10, true, true, false, false}, {11, false, true, false, false},
        {-1, false, true, false, false},
    };
    for (const Case& c : cases) {
        GameNavLink link;
        link.linkType = c.type;
        EXPECT_EQ(link.IsTwoWay(), c.twoWay) << c.type;
        EXPECT_EQ(link.IsEnabled(), c.enabled) << c.type;
        EXPECT_EQ(link.IsRechecked(), c.rechecked) << c.type;
        EXPECT_EQ(link.UsesActor(), c.usesActor) << c.type;
        // The highest type stays 10 whatever the link's own type, even for 11 and -1.
        EXPECT_EQ(link.GetMaxLinkType(), 10) << c.type;
    }
}

TEST(GameRecordsNavigation, TheFactoriesMakeTheGamesRecords)
{
    Platform::UseHeadless();
    // Declared before the records, so it is destroyed after them.
    std::unique_ptr<KavanGame> game(static_cast<KavanGame*>(CreateGame(nullptr)));
    std::unique_ptr<NavNode> node(game->CreateNavNode());
    std::unique_ptr<NavLink> link(game->CreateNavLink());
    std::unique_ptr<NavData> data(game->CreateNavData());
    EXPECT_NE(dynamic_cast<GameNavNode*>(node.get()), nullptr);
    EXPECT_NE(dynamic_cast<GameNavLink*>(link.get()), nullptr);
    EXPECT_NE(dynamic_cast<GameNavData*>(data.get()), nullptr);
}

} // namespace
