/*
 * Builds small data folders on disk, loads levels from them and checks the actors, paths,
 * navigation data and log lines that come out. The parameterised tests run once with text files
 * and once with binary ones: DataFolder writes the same descriptions in the form under test, the
 * fixture points the game at that folder, and the test then makes a Level. Loading goes either
 * through LoadSync in one call or through StartAsyncLoad followed by an Update that finishes the
 * work, and both ways must reach the same result. The plain tests at the end cover spawns nested
 * in set-up, the default camera and listener, the binding of navigation data and the naming of
 * precache lists.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "Engine/Core/Data/BinaryPropertyReader.h"
#include "Engine/Core/Data/TextPropertyReader.h"
#include "Engine/Core/Files/FileHooks.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Actor/ActorCounter.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Simulation/Navigation/NavData.h"
#include "Shared/World/Simulation/Paths/Path.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/ActorTypes/ActorTypeCache.h"
#include "Shared/World/Core/Components/HealthInfo.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Paths/Path.h"
#include "Shared/World/Core/Game/PendingActorList.h"
#include "Shared/World/Events/Script/LinkList.h"
#include "Shared/World/Simulation/Collision/ActorGrid.h"
#include "Support/TempDir.h"
#include "Shared/World/Core/WorldTestSupport.h"
#include "tools/ActorTypeWriter.h"
#include "tools/InstanceFileWriter.h"

using namespace WorldTest;
using Tools::InstanceActor;
using Tools::PropertyNode;

namespace {

// A data folder with a level, its instance files and the types they use.
class DataFolder {
public:
    explicit DataFolder(Form form) : m_form(form) {}

    std::string Root() const { return m_dir.Path(); }

    // The file argument is relative to the folder's root, while type.name carries the same path
    // behind "$/". The two must agree, as in "types/crate.atr" and "$/types/crate.atr", or the
    // level looks for a file that was not written.
    void Type(const std::string& file, const Tools::ActorTypeDescription& type)
    {
        if (m_form == Form::Text)
            m_dir.Write(file, Tools::ActorTypeText({type}));
        else
            m_dir.Write(file, Tools::ActorTypeBinary({type}));
    }

    // One writer can give both forms, so a test describes its actors once and the form under test
    // decides what reaches the disk.
    void Instances(const std::string& file, const Tools::InstanceFileWriter& writer)
    {
        if (m_form == Form::Text)
            m_dir.Write(file, writer.Text());
        else
            m_dir.Write(file, writer.Binary());
    }

    // Bypasses the form under test, so the bytes are the same in both runs. It serves files that
    // no writer would produce, such as empty or cut ones.
    void Raw(const std::string& file, const std::vector<uint8_t>& bytes) { m_dir.Write(file, bytes); }

    // The standard level: two crates (one with a nested actor and a link),
    // a "Level" object, a path, navigation data and an unknown object.
    void StandardLevel()
    {
        Tools::ActorTypeDescription level;
        level.name = "$/levels/test.atr";
        level.instances = {"$/levels/test.ati"};
        Type("levels/test.atr", level);

        Tools::ActorTypeDescription crate;
        crate.name = "$/types/crate.atr";
        crate.code = "Object";
        crate.hasVariables = true;
        // Neither crate1 nor its instance entry gives a Health, so the 10 checked on crate1 can
        // come from this type default alone.
        crate.variables = {PropertyNode::Float("Health", 10.0f)};
        Type("types/crate.atr", crate);

        Tools::InstanceFileWriter writer;
        InstanceActor first;
        first.type = "$/types/crate.atr";
        first.properties = {PropertyNode::Text("Name", "crate1"), PropertyNode::Vector("Pos", {1, 2, 3}),
                            PropertyNode::Int("Id", 5)};
        Tools::LinkBlock link;
        link.cause = "Died";
        link.events.push_back(Tools::LinkEntry{"Turn invisible", {}});
        first.links = {link};
        InstanceActor inner;
        inner.type = "$/types/crate.atr";
        inner.properties = {PropertyNode::Text("Name", "inner")};
        first.nested = {inner};
        // The block's Id must differ from the 5 in the actor's own properties: if the block were
        // applied, crate1 would end up as 99 and the check on its id would notice.
        first.hasVariables = true;
        first.variables = {PropertyNode::Int("Id", 99)};
        writer.Actor(first);
        // Arrives in the level as worldSettings.flags == 1, a value that asks for no default
        // camera.
        writer.Object(PropertyNode::Int("Level", 1));
        InstanceActor second;
        // Spelled in another case than the first crate on purpose: both must resolve to one loaded
        // type, which the shared type pointer and the instance count then prove.
        second.type = "$/Types/Crate.atr";
        // "Wibble" is a property the actor does not know. It has to be rejected with a log line
        // while crate2 itself is still placed.
        second.properties = {PropertyNode::Text("Name", "crate2"), PropertyNode::Int("Wibble", 3)};
        writer.Actor(second);
        PropertyNode path = PropertyNode::Block("Path", "route");
        path.Add(PropertyNode::Int("Id", 4));
        path.Add(PropertyNode::Vector("Node", {1, 2, 3}));
        writer.Object(path);
        // The block holds an "Actor" property naming a real type. A reader that descended into
        // unknown objects would place a further crate and upset the actor count.
        PropertyNode unknown = PropertyNode::Block("Mystery", "x");
        unknown.Add(PropertyNode::Text("Actor", "$/types/crate.atr"));
        writer.Object(unknown);
        // The two graphs have one and two nodes, so the node count alone tells which of them the
        // level kept.
        PropertyNode nav = PropertyNode::Block("NavData", "first");
        nav.Add(PropertyNode::Block("NavNode"));
        writer.Object(nav);
        PropertyNode graph = PropertyNode::Block("NavData", "second");
        graph.Add(PropertyNode::Block("NavNode"));
        graph.Add(PropertyNode::Block("NavNode"));
        writer.Object(graph);
        Instances("levels/test.ati", writer);
    }

private:
    Form m_form;
    TestSupport::TempDir m_dir;
};

// Shared by the synchronous and asynchronous tests, so that both ways of loading are held to the
// same result. A failed ASSERT returns from this helper but not from the test that called it,
// which goes on to its own checks.
void ExpectStandardLevel(Level& level)
{
    ASSERT_NE(level.rootActor, nullptr);
    EXPECT_STREQ(level.rootActor->GetName(), "[Level]");
    EXPECT_EQ(level.rootActor->category, 2u);
    EXPECT_TRUE(level.rootActor->stateFlags & Actor::kStateRideable);
    EXPECT_TRUE(level.rootActor->stateFlags & Actor::kStateAlwaysUpdate);
    EXPECT_TRUE(level.rootActor->behaviourFlags & Actor::kBehaviourNoFade);
    EXPECT_EQ(level.worldSettings.flags, 1u);
    Actor* crate1 = level.FindActorByName("crate1");
    ASSERT_NE(crate1, nullptr);
    EXPECT_EQ(crate1->position.z, 3.0f);
    EXPECT_EQ(crate1->id, 5);  // the instance's "Actor_Variables" are skipped
    EXPECT_EQ(level.GetActorByIndex(5), crate1);
    ASSERT_NE(crate1->health, nullptr);
    EXPECT_EQ(crate1->health->health, 10.0f);
    ASSERT_NE(crate1->links, nullptr);
    EXPECT_EQ(crate1->links->Count(), 1u);
    // These two flags show that loading also initialised the actors and set them up, beyond
    // reading their properties.
    EXPECT_TRUE(crate1->behaviourFlags & Actor::kBehaviourInitialised);
    EXPECT_TRUE(crate1->behaviourFlags & Actor::kBehaviourSetUp);
    EXPECT_NE(level.FindActorByName("inner"), nullptr);
    EXPECT_NE(level.FindActorByName("crate2"), nullptr);
    EXPECT_EQ(crate1->GetType(), level.FindActorByName("crate2")->GetType());  // loaded once
    // Three instances are crate1, the nested "inner" and crate2. A second copy of the type, loaded
    // for the other spelling of its path, would split this count.
    EXPECT_EQ(crate1->GetType()->GetInstanceCount(), 3);
    ASSERT_EQ(level.GetPaths().Count(), 1u);
    EXPECT_STREQ(level.GetPaths()[0]->GetName(), "route");
    ASSERT_NE(level.GetNavData(), nullptr);
    EXPECT_EQ(level.GetNavData()->GetNodeCount(), 2) << "the second graph replaces the first";
    EXPECT_EQ(level.GetLoadState(), Level::kLoaded);
    // Four actors are the level's root, crate1, inner and crate2; the path, the navigation graphs
    // and the unknown block add none.
    int count = 0;
    level.ForEachActor([&count](Actor*) { ++count; });
    EXPECT_EQ(count, 4);
}

// Members are built in the order declared and destroyed in reverse, so the services exist before
// the game and outlast it. A Level local to a test body is gone before any of them.
class LevelLoading : public ::testing::TestWithParam<Form> {
protected:
    // Runs before the test body has written a file, so this hands over the folder's path and
    // nothing more. The files have to be in place by the time a test starts its load.
    void SetUp() override { game.SetDataPath(data.Root().c_str()); }

    ServicesScope services;
    TestGame game;
    // The parameter is already set when googletest constructs the fixture, so it can be read in a
    // member initialiser.
    DataFolder data{GetParam()};
};

// A file layer whose reads complete only when it is serviced.
std::deque<std::function<void()>> g_pending;

// Queues the request instead of reading. The callback and its user pointer are kept as they are,
// so whatever they refer to must live until DeferredService has run the entry.
void DeferredLoad(const char* name, FileLoadCallback callback, void* user, int32_t offset, int32_t size)
{
    // The name is copied because the read happens after this call has returned, when the caller's
    // string may no longer exist.
    std::string copy(name);
    g_pending.push_back([copy, callback, user, offset, size]() {
        FileHooks::DefaultLoadWithCallback(copy.c_str(), callback, user, offset, size);
    });
}

// Completes one read per call, oldest first, which lets a test look at the level between two
// completions. With nothing queued it does nothing.
void DeferredService()
{
    if (g_pending.empty())
        return;
    // The entry is copied and popped before it runs, because its callback may request further
    // reads and so push onto the same queue while it executes.
    std::function<void()> next = g_pending.front();
    g_pending.pop_front();
    next();
}

} // namespace

TEST_P(LevelLoading, SynchronousLoad)
{
    data.StandardLevel();
    LogLines log;
    Level level("$/levels/test.atr");
    level.LoadSync("$/levels/test.atr");
    ExpectStandardLevel(level);
    EXPECT_EQ(log.Count("Level Load Took."), 1);
    // The rejected name may be logged in either case, so both spellings are counted and their sum
    // has to be one.
    EXPECT_EQ(log.Count("Rejected: 'WIBBLE'") + log.Count("Rejected: 'Wibble'"), 1);
    EXPECT_EQ(log.Count("Actor property"), 1);
    EXPECT_GT(game.progress, 4);
    // No static geometry in the level: the grid stays off.
    EXPECT_FALSE(level.actorGrid->IsEnabled());
    EXPECT_EQ(level.GetCameraCount(), 0);  // flag word 1: no default camera
}

TEST_P(LevelLoading, AsynchronousLoadBuildsTheSameLevelOnce)
{
    data.StandardLevel();
    Level level("$/levels/test.atr");
    level.StartAsyncLoad();
    // With the default file hooks the reads have already completed when StartAsyncLoad returns, so
    // the level stands at this state. The Update that follows takes it to kLoaded.
    EXPECT_EQ(level.GetLoadState(), Level::kMeshesRequested);
    level.Update(0.1f);
    ExpectStandardLevel(level);
}

TEST_P(LevelLoading, AsynchronousLoadWithCompletionsDelivered)
{
    data.StandardLevel();
    // The hooks are global, so they are saved here and put back below. Between the two points the
    // test uses EXPECT and no ASSERT: an early return would leave the deferred hooks installed for
    // the tests that run afterwards.
    FileHooks saved = g_fileHooks;
    g_fileHooks.LoadWithCallback = DeferredLoad;
    g_fileHooks.Service = DeferredService;
    Level level("$/levels/test.atr");
    level.StartAsyncLoad();
    // The limit of 20 turns a load that stalls into a failed state check instead of an endless
    // loop. The comparison with < relies on the load states being numbered in the order they are
    // reached.
    for (int i = 0; i < 20 && level.GetLoadState() < Level::kMeshesRequested; ++i) {
        // Looked up before each service call: while reads are outstanding, no half-built level may
        // be visible.
        EXPECT_EQ(level.FindActorByName("crate1"), nullptr);
        g_fileHooks.Service();
    }
    g_fileHooks = saved;
    EXPECT_EQ(level.GetLoadState(), Level::kMeshesRequested);
    level.Update(0.1f);
    ExpectStandardLevel(level);
}

// Two actors have types that name the same instance file, so its one entry is placed twice. The
// group's copy must take over the group's position and scale; the zone's copy must be tied to the
// zone as its owner.
TEST_P(LevelLoading, ActorsPlacedInTheFrameOfTheActorThatNamesThem)
{
    Tools::ActorTypeDescription level;
    level.name = "$/levels/group.atr";
    level.instances = {"$/levels/group.ati"};
    data.Type("levels/group.atr", level);
    Tools::ActorTypeDescription group;
    group.name = "$/types/group.atr";
    group.instances = {"$/levels/members.ati"};
    data.Type("types/group.atr", group);
    Tools::ActorTypeDescription zone;
    zone.name = "$/types/zone.atr";
    // A type with a split region makes its actor the zoneOwner of what its instance file places,
    // marks those actors with kBehaviourSplitRegion and registers the region's name with the
    // level.
    zone.splitRegion = "north";
    zone.instances = {"$/levels/members.ati"};
    data.Type("types/zone.atr", zone);
    Tools::ActorTypeDescription plain;
    plain.name = "$/types/plain.atr";
    data.Type("types/plain.atr", plain);

    Tools::InstanceFileWriter top;
    top.Actor(InstanceActor{"$/types/group.atr",
                            {PropertyNode::Text("Name", "group"), PropertyNode::Vector("Pos", {10, 0, 0}),
                             PropertyNode::Vector("Scale", {2, 2, 2}), PropertyNode::Vector("Rot", {0, 0, 0})},
                            {}, {}, false, {}});
    top.Actor(InstanceActor{"$/types/zone.atr", {PropertyNode::Text("Name", "zone")}, {}, {}, false, {}});
    data.Instances("levels/group.ati", top);
    Tools::InstanceFileWriter members;
    members.Actor(InstanceActor{"$/types/plain.atr",
                                {PropertyNode::Text("Name", "member"), PropertyNode::Vector("Pos", {1, 0, 0})},
                                {}, {}, false, {}});
    data.Instances("levels/members.ati", members);

    Level loaded("$/levels/group.atr");
    loaded.LoadSync("$/levels/group.atr");
    Actor* groupActor = loaded.FindActorByName("group");
    ASSERT_NE(groupActor, nullptr);
    // Two members: the last one added is the zone's.
    Actor* zoneMember = loaded.FindActorByName("member");
    ASSERT_NE(zoneMember, nullptr);
    Actor* zoneActor = loaded.FindActorByName("zone");
    EXPECT_EQ(zoneMember->zoneOwner, zoneActor);
    EXPECT_TRUE(zoneMember->behaviourFlags & Actor::kBehaviourSplitRegion);
    EXPECT_NE(loaded.splitRegions->Find("north"), nullptr);
    // Actors of one name are chained from the newest to the oldest. The group stands before the
    // zone in the file, so its member was added first and comes second here.
    Actor* groupMember = zoneMember->nextSameName;
    ASSERT_NE(groupMember, nullptr);
    // The member's own x of 1 is scaled by the group's 2 and moved by its 10: 10 + 2 x 1 = 12.
    EXPECT_NEAR(groupMember->position.x, 12.0f, 1e-3);
    EXPECT_EQ(groupMember->scale.x, 2.0f);
    EXPECT_EQ(groupMember->zoneOwner, nullptr);
}

TEST_P(LevelLoading, InstanceFilesOfEveryShape)
{
    Tools::ActorTypeDescription level;
    level.name = "$/levels/odd.atr";
    // The three odd files stand before the good one, so finding the long-named actors also shows
    // that the load goes on after a file it cannot use in full.
    level.instances = {"$/levels/short.ati", "$/levels/empty.ati", "$/levels/cut.ati", "$/levels/long.ati"};
    data.Type("levels/odd.atr", level);
    // Type file names around the length that the reader copies in place.
    const int nameLengths[] = {127, 128, 200};
    Tools::InstanceFileWriter longNames;
    for (int length : nameLengths)
        longNames.Actor(InstanceActor{"$/types/" + std::string(size_t(length) - 12, 'x') + ".atr",
                                      {PropertyNode::Text("Name", "long" + std::to_string(length))}, {}, {}, false, {}});
    data.Instances("levels/long.ati", longNames);
    data.Raw("levels/short.ati", {0x01, 'a', 't'});  // three bytes: text
    data.Raw("levels/empty.ati", {});
    Tools::InstanceFileWriter writer;
    writer.Actor(InstanceActor{"$/types/none.atr", {PropertyNode::Text("Name", "whole")}, {}, {}, false, {}});
    writer.Actor(InstanceActor{"$/types/none.atr", {PropertyNode::Text("Name", "cut")}, {}, {}, false, {}});
    // Binary in both runs, including the one whose other files are text, so the reader has to tell
    // the form from the file's contents.
    std::vector<uint8_t> bytes = writer.Binary();
    // Six bytes off the end fall inside the last entry. The first actor stays complete and must be
    // placed, while the second entry now claims more data than there is.
    bytes.resize(bytes.size() - 6);
    data.Raw("levels/cut.ati", bytes);

    LogLines log;
    Level loaded("$/levels/odd.atr");
    loaded.LoadSync("$/levels/odd.atr");
    // The actor whose type file is missing is still made, keyed by the file.
    Actor* whole = loaded.FindActorByName("whole");
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->GetType(), nullptr);
    EXPECT_NE(std::string(whole->GetTypeKey()).find("types\\none.atr"), std::string::npos);
    for (int length : nameLengths) {
        Actor* placed = loaded.FindActorByName(("long" + std::to_string(length)).c_str());
        ASSERT_NE(placed, nullptr) << length;
        // The comparison runs from the separator to the extension, so a name shortened anywhere on
        // its way through the reader would fail it.
        EXPECT_NE(std::string(placed->GetTypeKey()).find("\\" + std::string(size_t(length) - 12, 'x') + ".atr"),
                  std::string::npos)
            << length;
    }
    EXPECT_EQ(log.Count("does not fit the data"), 1);
    EXPECT_EQ(loaded.GetLoadState(), Level::kLoaded);
}

// The two ways of loading differ here by design: LoadSync reports the file and exits, while the
// asynchronous load finishes with the root actor in place.
TEST_P(LevelLoading, AMissingInstanceFileIsFatalOnlyWhenLoadingSynchronously)
{
    Tools::ActorTypeDescription level;
    level.name = "$/levels/missing.atr";
    level.instances = {"$/levels/nowhere.ati"};
    data.Type("levels/missing.atr", level);
    Platform::HeadlessBackend& headless = Platform::UseHeadless();
    headless.ClearStdout();
    Level* sync = new Level("$/levels/missing.atr");
    // The headless backend turns the program's exit into a thrown HeadlessExit. It leaves the
    // level part way through its load, and the delete below has to cope with that state.
    EXPECT_THROW(sync->LoadSync("$/levels/missing.atr"), Platform::HeadlessExit);
    EXPECT_NE(headless.Stdout().find("Unable to load level actor instances file '"), std::string::npos);
    delete sync;

    Level async("$/levels/missing.atr");
    async.StartAsyncLoad();
    async.Update(0.1f);
    EXPECT_EQ(async.GetLoadState(), Level::kLoaded);
    EXPECT_NE(async.rootActor, nullptr);
}

TEST_P(LevelLoading, ATypeWhoseInstanceFilePlacesItselfIsPlacedOnce)
{
    Tools::ActorTypeDescription level;
    level.name = "$/levels/loop.atr";
    level.instances = {"$/levels/loop.ati"};
    data.Type("levels/loop.atr", level);
    Tools::ActorTypeDescription tower;
    tower.name = "$/types/tower.atr";
    tower.instances = {"$/levels/tower.ati"};
    data.Type("types/tower.atr", tower);
    Tools::InstanceFileWriter top;
    top.Actor(InstanceActor{"$/types/tower.atr", {PropertyNode::Text("Name", "tower")}, {}, {}, false, {}});
    data.Instances("levels/loop.ati", top);
    // The tower's own file places a tower (and the level type) again.
    Tools::InstanceFileWriter again;
    again.Actor(InstanceActor{"$/types/tower.atr", {PropertyNode::Text("Name", "tower")}, {}, {}, false, {}});
    again.Actor(InstanceActor{"$/levels/loop.atr", {PropertyNode::Text("Name", "level")}, {}, {}, false, {}});
    data.Instances("levels/tower.ati", again);

    for (bool async : {false, true}) {
        SCOPED_TRACE(async ? "asynchronous" : "synchronous");
        // Made anew in each pass, so the counts below belong to one way of loading and do not add
        // up over both.
        LogLines log;
        Level loaded("$/levels/loop.atr");
        if (async) {
            loaded.StartAsyncLoad();
            loaded.Update(0.1f);
        } else {
            loaded.LoadSync("$/levels/loop.atr");
        }
        EXPECT_EQ(loaded.GetLoadState(), Level::kLoaded);
        int towers = 0;
        loaded.ForEachActor([&towers](Actor* a) { towers += std::string(a->GetName()) == "tower"; });
        EXPECT_EQ(towers, 1);
        EXPECT_EQ(loaded.FindActorByName("level"), nullptr);
        // One line is for the tower placed inside the tower, the other for the level type placed
        // there. Both entries stand in tower.ati, which is why both lines name that file.
        EXPECT_EQ(log.Count("the repeated placement is skipped"), 2);
        EXPECT_EQ(log.Count("/levels/tower.ati"), 2) << "the instance file's path on disk";
    }
}

TEST_P(LevelLoading, ActorsNestedTooDeepAreSkippedWithOneLine)
{
    Tools::ActorTypeDescription level;
    level.name = "$/levels/deep.atr";
    level.instances = {"$/levels/deep.ati"};
    data.Type("levels/deep.atr", level);
    const int kLevels = Level::kMaxActorNesting + 40;
    InstanceActor chain{"$/types/none.atr", {PropertyNode::Text("Name", "n")}, {}, {}, false, {}};
    // Builds the chain from the inside out: each pass wraps what exists so far in a new outer
    // actor. It starts with one actor and runs kLevels - 1 times, which gives kLevels actors in
    // all, 40 more than may nest.
    for (int i = 1; i < kLevels; ++i) {
        InstanceActor outer{"$/types/none.atr", {PropertyNode::Text("Name", "n")}, {}, {}, false, {}};
        outer.nested = {chain};
        chain = outer;
    }
    Tools::InstanceFileWriter writer;
    writer.Actor(chain);
    data.Instances("levels/deep.ati", writer);

    LogLines log;
    Level loaded("$/levels/deep.atr");
    loaded.LoadSync("$/levels/deep.atr");
    int count = 0;
    loaded.ForEachActor([&count](Actor*) { ++count; });
    EXPECT_EQ(count, Level::kMaxActorNesting + 1);  // and the level's root
    // The 40 actors beyond the limit share a single line; one line for each would flood the log
    // when a file is nested far too deep.
    EXPECT_EQ(log.Count("are skipped"), 1);
    loaded.Update(0.1f);  // the tree walk of the frame stays shallow
}

TEST_P(LevelLoading, ANestedActorHangsUnderItsOwnOuterActorNotAnEarlierNamesake)
{
    Tools::ActorTypeDescription level;
    level.name = "$/levels/names.atr";
    level.instances = {"$/levels/names.ati"};
    data.Type("levels/names.atr", level);
    // Block k: "nk" holding "nk+1", so that every outer actor's name is
    // already taken by the nested actor of the block before.
    const int kBlocks = Level::kMaxActorNesting * 3;
    Tools::InstanceFileWriter writer;
    for (int k = 0; k < kBlocks; ++k) {
        InstanceActor outer{"$/types/none.atr", {PropertyNode::Text("Name", "n" + std::to_string(k))}, {}, {}, false, {}};
        outer.nested = {InstanceActor{"$/types/none.atr", {PropertyNode::Text("Name", "n" + std::to_string(k + 1))},
                                      {}, {}, false, {}}};
        writer.Actor(outer);
    }
    data.Instances("levels/names.ati", writer);

    Level loaded("$/levels/names.atr");
    loaded.LoadSync("$/levels/names.atr");
    int count = 0;
    int deepest = 0;
    loaded.ForEachActor([&](Actor* actor) {
        ++count;
        int depth = 0;
        for (Actor* a = actor->parent; a; a = a->parent)
            ++depth;
        deepest = std::max(deepest, depth);
        if (actor->parent) {
            // Skips the leading "n" and compares the numbers: the nested actor's must be one above
            // its parent's, as within a single block.
            EXPECT_EQ(std::stoi(actor->GetName() + 1), std::stoi(actor->parent->GetName() + 1) + 1);
        }
    });
    EXPECT_EQ(count, 2 * kBlocks + 1);
    // Nested actors have one parent above them and the outer actors have none; actors at the top
    // of the file do not hang under the level's root.
    EXPECT_EQ(deepest, 1);
    loaded.Update(0.1f);
}

// One entry read on its own: the actor hangs under the actor the given name
// finds, its nested actor under it, both placed in the relative-to frame.
TEST_P(LevelLoading, OneActorEntryReadUnderANamedParent)
{
    // parentName and relative are what the call is given, underHolder is what must come of it. An
    // unknown, empty or null parent name leaves the actor without a parent, and the relative-to
    // frame works independently of that.
    struct Case {
        const char* parentName;
        bool underHolder;
        bool relative;
    };
    const Case cases[] = {
        {"holder", true, false}, {"holder", true, true}, {"absent", false, false},
        {"", false, true},       {nullptr, false, false},
    };
    Tools::InstanceFileWriter writer;
    InstanceActor placed{"$/types/none.atr",
                         {PropertyNode::Text("Name", "placed"), PropertyNode::Vector("Pos", {1, 0, 0})},
                         {}, {}, false, {}};
    // Named like the parent: found only after the entry's actors are added.
    placed.nested = {InstanceActor{"$/types/none.atr", {PropertyNode::Text("Name", "holder")}, {}, {}, false, {}}};
    writer.Actor(placed);
    // Both forms are built outside the loop and stay alive through it, because the readers are
    // opened on this memory.
    const std::string text = writer.Text();
    const std::vector<uint8_t> binary = writer.Binary();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.parentName ? c.parentName : "(null)");
        Level level("$/levels/none.atr");
        Actor* holder = level.SpawnActor(nullptr, "holder", "$/types/none.atr", Vec3{0, 0, 0}, nullptr);
        Actor* frame = level.SpawnActor(nullptr, "frame", "$/types/none.atr", Vec3{10, 0, 0}, nullptr);
        ASSERT_NE(holder, nullptr);
        ASSERT_NE(frame, nullptr);
        TextPropertyReader textReader;
        BinaryPropertyReader binaryReader;
        PropertyReader* reader = &textReader;
        if (GetParam() == Form::Text) {
            ASSERT_TRUE(textReader.OpenMemory(text.data(), int32_t(text.size())));
        } else {
            // Attach takes the data that follows the signature, so the pointer moves forward by
            // the signature's size and the length shrinks by the same amount.
            ASSERT_TRUE(binaryReader.Attach(binary.data() + BinaryPropertyReader::kSignatureSize,
                                            int32_t(binary.size()) - BinaryPropertyReader::kSignatureSize));
            reader = &binaryReader;
        }
        // ReadInstanceActor works on the entry the reader stands on, so the reader must first be
        // moved to it.
        ASSERT_TRUE(reader->Next());
        level.ReadInstanceActor(*reader, c.parentName, c.relative ? frame : nullptr);

        Actor* actor = level.FindActorByName("placed");
        ASSERT_NE(actor, nullptr);
        EXPECT_EQ(actor->parent, c.underHolder ? holder : nullptr);
        // The frame stands at x = 10 and the entry says 1, which gives 11 in the frame and 1
        // without it.
        EXPECT_EQ(actor->position.x, c.relative ? 11.0f : 1.0f);
        ASSERT_NE(actor->firstChild, nullptr);
        EXPECT_STREQ(actor->firstChild->GetName(), "holder");
        EXPECT_EQ(actor->firstChild->firstChild, nullptr);
        // This is the holder spawned before the entry was read, not the nested actor of the same
        // name.
        EXPECT_EQ(holder->firstChild, c.underHolder ? actor : nullptr);
    }
}

// Unlike a missing instance file, a missing level file is not fatal to LoadSync. The level counts
// as loaded but has no actors, not even a root.
TEST_P(LevelLoading, AMissingLevelFileGivesAnEmptyLoadedLevel)
{
    Level level("$/levels/absent.atr");
    level.LoadSync("$/levels/absent.atr");
    EXPECT_EQ(level.rootActor, nullptr);
    EXPECT_EQ(level.GetLoadState(), Level::kLoaded);
    EXPECT_FALSE(level.HasActors());
}

// Many actors of several types, each type's defaults overridden by some of
// its actors: every actor ends up with its type's defaults under its own
// entries, in the order the file places them.
TEST_P(LevelLoading, EveryActorGetsItsTypesDefaultsUnderItsOwnEntries)
{
    // A zero in any of the number fields means that the type does not write that variable; "bare"
    // therefore has no variables block at all.
    struct TypeDefaults {
        const char* file;
        float health;  // 0: none
        int32_t category;
        int32_t collides;
        int32_t counters;
    };
    const TypeDefaults types[] = {
        {"$/types/heavy.atr", 10.0f, 0x10000, 3, 0},
        {"$/types/light.atr", 5.0f, 0, 0, 2},
        {"$/types/bare.atr", 0.0f, 0, 0, 0},
        {"$/types/mixed.atr", 7.5f, 0x20000, 12, 4},
    };
    Tools::ActorTypeDescription level;
    level.name = "$/levels/many.atr";
    level.instances = {"$/levels/many.ati"};
    data.Type("levels/many.atr", level);
    for (const TypeDefaults& type : types) {
        Tools::ActorTypeDescription description;
        description.name = type.file;
        description.code = "Object";
        description.hasVariables = type.health != 0.0f || type.category || type.collides || type.counters;
        if (type.health != 0.0f)
            description.variables.push_back(PropertyNode::Float("Health", type.health));
        if (type.category)
            description.variables.push_back(PropertyNode::Int("Type", type.category));
        if (type.collides)
            description.variables.push_back(PropertyNode::Int("Collides", type.collides));
        if (type.counters)
            description.variables.push_back(PropertyNode::Int("Counters", type.counters));
        // Dropping the first two characters, "$/", turns the type's name into the path relative to
        // the data folder.
        data.Type(std::string(type.file).substr(2), description);
    }

    // What one placed actor must look like. The list is filled in step with the file, an outer
    // actor first and its nested actor right after it, because the check below compares by
    // position with the order of ForEachActor.
    struct Expected {
        std::string name;
        const TypeDefaults* type;
        float health;
        int32_t category;
        int32_t collides;
        int32_t counters;
        int32_t id;
        float x;
    };
    std::vector<Expected> expected;
    Tools::InstanceFileWriter writer;
    const int kActors = 60;
    // The formula starts heavy, light, mixed, heavy, bare, bare, heavy, so the loader meets both a
    // repeat of the last type and a change of type.
    for (int i = 0; i < kActors; ++i) {
        // Runs of one type and switches between them.
        const TypeDefaults& type = types[(i / 2 + i % 5) % 4];
        Expected want{"actor" + std::to_string(i), &type, type.health, type.category, type.collides, type.counters,
                      i + 1, float(i)};
        InstanceActor actor;
        actor.type = type.file;
        actor.properties = {PropertyNode::Text("Name", want.name), PropertyNode::Vector("Pos", {float(i), 0, 1}),
                            PropertyNode::Int("Id", i + 1)};
        // The overrides repeat every 4, 5, 3 and 7 actors, which gives many different mixtures.
        // Actor 17 is of the bare type and sets its own Health of 117, category of 0x140000 and 2
        // counters, but keeps the type's collide mask of 0.
        if (i % 4 == 1) {
            want.health = 100.0f + float(i);
            actor.properties.push_back(PropertyNode::Float("Health", want.health));
        }
        if (i % 5 == 2) {
            want.category = 0x10000 * (i + 3);
            actor.properties.push_back(PropertyNode::Int("Type", want.category));
        }
        if (i % 3 == 0) {
            want.collides = 0x40 + i;
            actor.properties.push_back(PropertyNode::Int("Collides", want.collides));
        }
        // An actor's own number replaces the type's and is not added to it: actor 10 is of the
        // light type with 2 counters, asks for 1 + 10 % 4 = 3 and must end up with 3, not 5.
        if (i % 7 == 3) {
            want.counters = 1 + i % 4;
            actor.properties.push_back(PropertyNode::Int("Counters", want.counters));
        }
        expected.push_back(want);
        // Applies to 7 of the 60 actors, so 67 are expected in all. Their ids start at 1000 to
        // keep clear of the outer actors' 1 to 60, since each actor is also looked up by its id.
        if (i % 9 == 4) {
            // A nested actor of another type, with defaults of its own.
            Expected child{want.name + "inner", &types[0], types[0].health, types[0].category, 1, types[0].counters,
                           1000 + i, 0.0f};  // a child keeps the position it reads
            InstanceActor inner;
            inner.type = types[0].file;
            inner.properties = {PropertyNode::Text("Name", child.name), PropertyNode::Int("Collides", 1),
                                PropertyNode::Int("Id", child.id)};
            actor.nested = {inner};
            expected.push_back(child);
        }
        writer.Actor(actor);
    }
    data.Instances("levels/many.ati", writer);

    Level loaded("$/levels/many.atr");
    loaded.LoadSync("$/levels/many.atr");
    std::vector<Actor*> placed;
    loaded.ForEachActor([&](Actor* actor) {
        if (actor != loaded.rootActor)
            placed.push_back(actor);
    });
    // An ASSERT, because the loop below indexes the expected list with the positions of the placed
    // one.
    ASSERT_EQ(placed.size(), expected.size());
    for (size_t i = 0; i < placed.size(); ++i) {
        const Expected& want = expected[i];
        Actor* actor = placed[i];
        SCOPED_TRACE(want.name);
        EXPECT_STREQ(actor->GetName(), want.name.c_str());
        ASSERT_NE(actor->GetType(), nullptr);
        const std::string file(want.type->file);
        // Only the file name after the last slash is compared, so the check does not depend on how
        // the type spells the folders before it.
        EXPECT_NE(std::string(actor->GetType()->GetName().CStr()).find(file.substr(file.rfind('/') + 1)),
                  std::string::npos);
        if (want.health != 0.0f) {
            ASSERT_NE(actor->health, nullptr);
            EXPECT_EQ(actor->health->health, want.health);
        }
        EXPECT_EQ(actor->category, uint32_t(want.category));
        EXPECT_EQ(actor->collideMask, uint32_t(want.collides));
        // An actor without counters may have no extras at all, which counts as zero here.
        const Vector<ActorCounter>* counters = actor->extras ? actor->extras->counters : nullptr;
        EXPECT_EQ(counters ? int32_t(counters->Count()) : 0, want.counters);
        EXPECT_EQ(actor->id, want.id);
        EXPECT_EQ(loaded.GetActorByIndex(want.id), actor);
        EXPECT_NEAR(actor->position.x, want.x, 1e-4f);
        EXPECT_EQ(loaded.FindActorByName(want.name.c_str()), actor);
    }
}

// Runs each parameterised test once per form and adds the form's name to the test's name.
// Googletest requires these suffixes to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Forms, LevelLoading, ::testing::Values(Form::Text, Form::Binary),
                         [](const ::testing::TestParamInfo<Form>& info) { return std::string(FormName(info.param)); });

namespace {

// An actor whose set-up spawns another of its own type, as a creature armed
// with its own type does.
class SelfSpawner : public Actor {
public:
    SelfSpawner(const char* name, const char* typeKey, const char* meshFile) : Actor(name, typeKey, meshFile) {}
    void Initialise() override
    {
        // The base set-up runs first, then the actor spawns another of its type at its own place.
        // That spawn initialises the new actor in turn, so without a limit in the level the
        // recursion would not end.
        Actor::Initialise();
        if (level)
            level->SpawnActor(this, "again", "$/types/spawner.atr", position, nullptr);
    }
};

class SelfSpawningGame : public TestGame {
public:
    Actor* CreateActor(Level* level, const char* name, const char* typeKey, const char* meshFile) override
    {
        // The key compared is the code written in the type file, not the file's path. Null is
        // ruled out first because a std::string cannot be made from it; other keys go to the
        // ordinary test game.
        if (typeKey && std::string(typeKey) == "SelfSpawner")
            return new SelfSpawner(name, typeKey, meshFile);
        return TestGame::CreateActor(level, name, typeKey, meshFile);
    }
};

} // namespace

// Spawns made while a spawned actor is set up nest at most 4 deep: a type
// that spawns itself stops there with one line for each outermost spawn.
TEST(LevelSpawns, SpawnsMadeWhileSettingUpNestAtMostFourDeepWithOneLineEach)
{
    ServicesScope services;
    SelfSpawningGame game;
    DataFolder data(Form::Text);
    game.SetDataPath(data.Root().c_str());
    Tools::ActorTypeDescription spawner;
    spawner.name = "$/types/spawner.atr";
    spawner.code = "SelfSpawner";
    data.Type("types/spawner.atr", spawner);

    LogLines log;
    Level level("$/levels/none.atr");
    // The type file named as it is on disk, each time.
    const std::string onDisk = data.Root() + "/types/spawner.atr";
    // The second pass shows that the depth is counted back down after the first: a depth left over
    // would refuse its spawns too early. The log spans both passes, so its count grows with them.
    for (int outermost = 1; outermost <= 2; ++outermost) {
        SCOPED_TRACE(outermost);
        ASSERT_NE(level.SpawnActor(nullptr, "first", "$/types/spawner.atr", Vec3{0, 0, 0}, nullptr), nullptr);
        int count = 0;
        // Counted by type key because the names differ: the outermost actor is "first" and the
        // ones it leads to are "again".
        level.ForEachActor([&count](Actor* actor) { count += std::string(actor->GetTypeKey()) == "SelfSpawner"; });
        // The outermost spawn counts as the first of the four levels, followed by three nested
        // ones. The fifth is refused, yet the actors already made stay in the level.
        EXPECT_EQ(count, 4 * outermost);
        EXPECT_EQ(log.Count("'" + onDisk + "' not spawned: spawns made while setting up '" + onDisk +
                            "' nest deeper than 4 ('" + onDisk + "' at that depth"),
                  outermost);
    }
    EXPECT_EQ(Level::kMaxSpawnNesting, 4);
}

TEST(LevelDefaults, CameraAndListenerWhenTheFlagWordAsks)
{
    ServicesScope services;
    TestGame game;
    Level level("defaults");
    // 3 and the 1 used further down differ in the bit of value 2, so that bit is what asks for the
    // camera and the listener.
    level.worldSettings.flags = 3;
    level.OnLoaded();
    EXPECT_EQ(level.GetCameraCount(), 1);
    EXPECT_EQ(level.GetListenerCount(), 1);
    EXPECT_STREQ(level.GetListener(0)->GetName(), "[Microphone]");
    // A second call must find the camera and listener already there and add no others.
    level.OnLoaded();
    EXPECT_EQ(level.GetCameraCount(), 1);
    EXPECT_EQ(level.GetListenerCount(), 1);

    Level plain("plain");
    plain.worldSettings.flags = 1;
    plain.OnLoaded();
    EXPECT_EQ(plain.GetCameraCount(), 0);
    EXPECT_EQ(plain.GetListenerCount(), 0);
}

namespace {

// Notes, each time the level binds it, whether the watched actor had been
// initialised and set up by then.
class BindingProbe : public NavData {
public:
    explicit BindingProbe(const Actor* watched) : m_watched(watched) {}

    // Samples the watched actor's flags before handing on to the real binding, so it records the
    // state in which the binding found the actor. Both flags have to be set for it to count as
    // ready.
    void PostLoad(Level* level) override
    {
        ++binds;
        const uint32_t ready = Actor::kBehaviourInitialised | Actor::kBehaviourSetUp;
        watchedWasReady = (m_watched->behaviourFlags & ready) == ready;
        NavData::PostLoad(level);
    }

    int32_t binds = 0;
    bool watchedWasReady = false;

private:
    const Actor* m_watched;
};

} // namespace

TEST(LevelDefaults, NavigationDataIsBoundOnceAfterTheActorsAreSetUp)
{
    ServicesScope services;
    TestGame game;
    Level level("bound");
    Actor* door = new Actor("door", "", "");
    level.AddActor(door, nullptr);
    BindingProbe* probe = new BindingProbe(door);
    // Put in place directly, without any file, so that FinishLoad alone decides when the data is
    // bound. The probe is read after that call, so the level must still hold it then.
    level.navData = probe;
    level.FinishLoad();
    EXPECT_EQ(probe->binds, 1);
    EXPECT_TRUE(probe->watchedWasReady) << "the graph looks at the actors as their set-up left them";
}

TEST(LevelDefaults, PrecacheListNames)
{
    // The list's name is the last part of the path without its extension, put into a fixed folder;
    // the folders "levels" and "jungle" leave no trace.
    EXPECT_STREQ(Level::PrecacheListName("levels\\jungle\\temple.atr").CStr(),
                 "y:\\data\\precachelists\\autolists\\temple.pcl");
    EXPECT_STREQ(Level::PrecacheListName("temple").CStr(), "y:\\data\\precachelists\\autolists\\temple.pcl");
    // Forward slashes separate folders too. The dot in "b.c" belongs to a folder, so it must not
    // be taken for the start of the extension.
    EXPECT_STREQ(Level::PrecacheListName("a/b.c/name").CStr(), "y:\\data\\precachelists\\autolists\\name.pcl");
}
