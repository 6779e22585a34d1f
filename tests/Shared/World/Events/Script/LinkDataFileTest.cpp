/*
 * Checks that links written into actor type files and instance files load and fire in the right
 * order, with each test run once on text files and once on binary ones. A test describes a door
 * type and one or two doors, and Load writes both files to a temporary directory and reads the
 * instances into the level. The test then looks the doors up by name and fires causes on them. The
 * game's factory makes recording events for names that begin with "Rec"; these append to g_fired,
 * which is compared in order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Shared/World/Core/WorldTestSupport.h"
#include "Shared/World/Events/ScriptTestSupport.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Events/Causes/CauseId.h"
#include "Shared/World/Events/Causes/CauseRetriggerList.h"
#include "Shared/World/Events/Script/Event.h"
#include "Shared/World/Events/Script/EventTimerList.h"
#include "Shared/World/Events/Script/LinkList.h"
#include "Support/TempDir.h"
#include "tools/ActorTypeWriter.h"
#include "tools/InstanceFileWriter.h"

using ScriptTest::Format;
using Tools::LinkBlock;
using Tools::LinkKey;

namespace {

// Outlives the fixture, so the fixture's constructor clears it; otherwise the records of one test
// would show up in the next.
std::vector<std::string> g_fired;

// Records its name and the target's name.
class NamedRecordEvent : public Event {
public:
    explicit NamedRecordEvent(const char* name) : m_name(name) {}
    // The target must not be null, as its name goes into the record: RecLeftA aimed at left gives
    // "RecLeftA>left".
    void Execute(Actor*, Actor*, Actor* target) override { g_fired.push_back(m_name + ">" + target->GetName()); }

private:
    std::string m_name;
};

class FileGame : public WorldTest::TestGame {
public:
    Event* CreateEvent(const char* name) override
    {
        if (std::strncmp(name, "Rec", 3) == 0)
            return new NamedRecordEvent(name);
        return TestGame::CreateEvent(name);
    }
};

LinkBlock Link(const char* cause, std::vector<Tools::LinkEntry> events, std::vector<LinkKey> causeKeys = {})
{
    LinkBlock block;
    block.cause = cause;
    block.causeKeys = std::move(causeKeys);
    block.events = std::move(events);
    return block;
}

class LinkDataFiles : public ::testing::TestWithParam<Format> {
protected:
    LinkDataFiles()
    {
        g_fired.clear();
        // Names that begin with "$/" are found below this directory, which is where Load writes
        // its files.
        game.SetDataPath(dir.Path().c_str());
    }

    // Writes the type and instance files in the test's form and loads the
    // instances into the level.
    void Load(const Tools::ActorTypeDescription& type, const Tools::InstanceFileWriter& instances)
    {
        if (GetParam() == Format::Text) {
            dir.Write("types/door.atr", Tools::ActorTypeText({type}));
            dir.Write("levels/doors.ati", instances.Text());
        } else {
            dir.Write("types/door.atr", Tools::ActorTypeBinary({type}));
            dir.Write("levels/doors.ati", instances.Binary());
        }
        level.LoadInstanceFile("$/levels/doors.ati", nullptr);
    }

    // Members are destroyed in reverse order: the level goes first, while the game, the services
    // and the directory still exist.
    TestSupport::TempDir dir;
    WorldTest::ServicesScope services;
    FileGame game;
    Level level{"doors"};
};

INSTANTIATE_TEST_SUITE_P(Formats, LinkDataFiles, ::testing::Values(Format::Text, Format::Binary),
                         [](const auto& info) { return std::string(ScriptTest::FormatName(info.param)); });

Tools::InstanceActor Door(const char* name, std::vector<LinkBlock> links)
{
    Tools::InstanceActor actor;
    // Has to be the path under which Load writes the type file, or the door would not get the type
    // whose links are tested.
    actor.type = "$/types/door.atr";
    actor.properties = {Tools::PropertyNode::Text("Name", name)};
    actor.links = std::move(links);
    return actor;
}

TEST_P(LinkDataFiles, OwnLinksFireBeforeTheTypesInCauseOrder)
{
    Tools::ActorTypeDescription type;
    type.name = "$/types/door.atr";
    type.links = {Link("Died", {{"RecTypeDied", {}}}), Link("Collided", {{"RecTypeTouched", {}}}),
                  Link("Taken", {{"RecTypeTaken", {}}})};
    Tools::InstanceFileWriter instances;
    // The two cause names pair with the two events by position: Setup fires RecLeftA and Collided
    // fires RecLeftB. The expected list below shows this, as RecLeftB comes from the Collided
    // firing.
    instances.Actor(Door("left", {Link("Died", {{"RecLeftDied", {}}}), Link("<Setup><Collided>", {{"RecLeftA", {}},
                                                                                                {"RecLeftB", {}}})}));
    instances.Actor(Door("right", {}));
    Load(type, instances);

    Actor* left = level.FindActorByName("left");
    Actor* right = level.FindActorByName("right");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    // Both doors share one type object, so the type's links exist once and serve left and right
    // alike.
    ASSERT_EQ(left->GetType(), right->GetType());
    ASSERT_NE(left->links, nullptr);
    EXPECT_EQ(right->links, nullptr);  // made on the first "Link" block only
    EXPECT_EQ(left->links->GetMask(), (1u << CauseId::Collided) | (1u << CauseId::Died));  // 39 is past the mask
    // The type also links Taken, but its id 33 has no bit in a 32-bit mask. A clear mask therefore
    // does not prove that a high cause has no link, and Taken still has to fire below.
    EXPECT_EQ(left->GetType()->GetLinks()->GetMask(), (1u << CauseId::Collided) | (1u << CauseId::Died));

    g_fired.clear();
    left->FireCause(CauseId::Died, nullptr, nullptr);
    // Here right is the instigator, yet the records name left: without a selector the target is
    // the owner.
    left->FireCause(CauseId::Collided, right, nullptr);
    left->FireCause(CauseId::Setup, nullptr, nullptr);
    right->FireCause(CauseId::Died, nullptr, nullptr);
    right->FireCause(CauseId::Taken, nullptr, nullptr);  // 33: past the mask
    EXPECT_EQ(g_fired, (std::vector<std::string>{"RecLeftDied>left", "RecTypeDied>left", "RecLeftB>left",
                                                 "RecTypeTouched>left", "RecLeftA>left", "RecTypeDied>right",
                                                 "RecTypeTaken>right"}));
}

TEST_P(LinkDataFiles, RetriggerBlocksTheCauseObjectOfEitherList)
{
    Tools::ActorTypeDescription type;
    type.name = "$/types/door.atr";
    type.links = {Link("Died", {{"RecType", {}}}, {LinkKey::Float("cR", 1.0f)})};
    Tools::InstanceFileWriter instances;
    instances.Actor(Door("a", {Link("Died", {{"RecOwn", {}}}, {LinkKey::Float("cR", -1.0f)})}));
    instances.Actor(Door("b", {}));
    Load(type, instances);
    Actor* a = level.FindActorByName("a");
    Actor* b = level.FindActorByName("b");
    ASSERT_TRUE(a && b);

    // The first round fires all three events. The second adds nothing, because by then the own
    // cause and the type's cause are blocked on a, and the type's cause on b.
    for (int i = 0; i < 2; ++i) {
        a->FireCause(CauseId::Died, nullptr, nullptr);
        b->FireCause(CauseId::Died, nullptr, nullptr);
    }
    // The type's cause is blocked per actor: b's entry does not block a's.
    EXPECT_EQ(g_fired, (std::vector<std::string>{"RecOwn>a", "RecType>a", "RecType>b"}));
    ASSERT_NE(a->retriggerList, nullptr);
    // One second uses up the type's "cR" of 1, so RecType may fire on a again. The door's own
    // cause has -1, which does not run out, so RecOwn stays blocked.
    a->retriggerList->Update(1.0f);
    g_fired.clear();
    a->FireCause(CauseId::Died, nullptr, nullptr);
    EXPECT_EQ(g_fired, (std::vector<std::string>{"RecType>a"}));
}

TEST_P(LinkDataFiles, TimedEventsOfTypeLinksRunOnTheActorsTimers)
{
    Tools::ActorTypeDescription type;
    type.name = "$/types/door.atr";
    // A negative delay counts frames, 60 to the second, so -60 is one second. With three repeats
    // the firings are due at 0, 1 and 2 s.
    type.links = {Link("Died", {{"RecLater", {LinkKey::Float("eD", -60.0f), LinkKey::Int("eR", 3)}}})};
    Tools::InstanceFileWriter instances;
    instances.Actor(Door("a", {}));
    Load(type, instances);
    Actor* a = level.FindActorByName("a");
    ASSERT_NE(a, nullptr);
    a->FireCause(CauseId::Died, nullptr, nullptr);
    EXPECT_EQ(g_fired.size(), 1u);  // one now, two more a second apart
    ASSERT_NE(a->eventTimers, nullptr);
    // The link belongs to the type, but its timer sits on the actor that fired. The steps of 0.999
    // and 0.001 s together reach the first delay, and the next full second brings the last firing
    // and empties the list.
    a->eventTimers->Update(0.999f, &level, a);
    EXPECT_EQ(g_fired.size(), 1u);
    a->eventTimers->Update(0.001f, &level, a);
    EXPECT_EQ(g_fired.size(), 2u);
    a->eventTimers->Update(1.0f, &level, a);
    EXPECT_EQ(g_fired.size(), 3u);
    EXPECT_TRUE(a->eventTimers->IsEmpty());
}

} // namespace
