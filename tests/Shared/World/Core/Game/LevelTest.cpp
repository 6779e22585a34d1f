#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "Engine/Core/Managers/ManagerRegistry.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Core/Game/LevelTask.h"
#include "Shared/World/Core/Game/PendingActorList.h"
#include "Shared/World/Core/Game/TimeOfDay.h"
#include "Shared/World/Events/Causes/CauseArguments.h"
#include "Shared/World/Events/Causes/CauseId.h"
#include "Shared/World/Core/BehaviourTestSupport.h"
#include "Shared/World/Core/WorldTestSupport.h"
#include "Support/TempDir.h"
#include "tools/KeyValueTableWriter.h"

using namespace WorldTest;

namespace {

// Entries read "tick name", "draw name" or "delete name", so one list shows the order across
// actors and across kinds of event. Actors deleted with a level at the end of a test still append
// here, so the list has to be cleared before the next test.
std::vector<std::string> g_events;
// The time-of-day causes as fired, by actor name, across all actors.
std::vector<std::string> g_timeOfDayFirings;

// Records its updates, draws, causes and destruction.
class RecordingActor : public Actor {
public:
    // The second string is what the directory's key lookup matches: FindByKey("recording") finds
    // these actors. With a null clock the elapsed time is not summed.
    RecordingActor(const char* name, float* clock = nullptr) : Actor(name, "Recording", ""), m_clock(clock) {}
    // GetName can still be called here because the Actor part is destroyed only after this body
    // has run.
    ~RecordingActor() override { g_events.push_back(std::string("delete ") + GetName()); }
    void Update(float dt) override
    {
        g_events.push_back(std::string("tick ") + GetName());
        // The clock sums the dt handed to this actor, which differs from the dt given to the level
        // while time is scaled.
        if (m_clock)
            *m_clock += dt;
        // One-shot: the actor gives itself an order below 0 in the middle of an update. It has
        // been ticked in its old place by then, so the new order can only show from the next
        // update on.
        if (turnEarly) {
            updateOrder = -1;
            turnEarly = false;
        }
        Actor::Update(dt);
    }
    void Draw() override { g_events.push_back(std::string("draw ") + GetName()); }
    // Records the id first, then copies the argument for the two kinds read here: Focus points to
    // an int32_t, History to a HistoryCauseArgument. With a null argument the id is still kept but
    // no value is. The base call at the end keeps the actor's normal reaction to causes.
    void FireCause(int32_t id, Actor* other, const void* argument) override
    {
        causes.push_back(id);
        // These two also go to a shared list, because the per-actor list cannot show how the
        // firings of different actors interleave.
        if (id == CauseId::Tod || id == CauseId::Todr)
            g_timeOfDayFirings.push_back(std::string(id == CauseId::Tod ? "Tod " : "Todr ") + GetName());
        if (id == CauseId::Focus && argument)
            focusValues.push_back(*static_cast<const int32_t*>(argument));
        if (id == CauseId::History && argument)
            history.push_back(*static_cast<const HistoryCauseArgument*>(argument));
        Actor::FireCause(id, other, argument);
    }
    std::vector<int32_t> causes;
    std::vector<int32_t> focusValues;
    std::vector<HistoryCauseArgument> history;
    bool turnEarly = false;

private:
    // Not owned and may be null. It is written during Update, so it must stay valid through the
    // actor's last update.
    float* m_clock;
};

// Reduces the event log to the names of the updated actors, in order. rfind with position 0 tests
// for the prefix, and substr(5) drops the five characters of "tick ", so "tick late" gives "late"
// while draws and deletions are skipped.
std::vector<std::string> Ticks()
{
    std::vector<std::string> ticks;
    for (const std::string& e : g_events)
        if (e.rfind("tick ", 0) == 0)
            ticks.push_back(e.substr(5));
    return ticks;
}

class LevelFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_events.clear();
        // The particles write to the same log as the render services, so a test can check where
        // the particle step falls among the other drawing steps.
        particles.log = &services.render.log;
        GetWorldServices().particles = &particles;
    }
    // Ownership passes to the level; the returned pointer is only for setting fields and
    // comparing. Fields that AddActor itself reads, such as id, category and splitRegionGroup,
    // must be set before adding, so tests that need them build the actor by hand.
    RecordingActor* Add(Level& level, const char* name, Actor* parent = nullptr)
    {
        RecordingActor* actor = new RecordingActor(name);
        level.AddActor(actor, parent);
        return actor;
    }

    // Members are destroyed in reverse order of declaration, so the services outlast the particles
    // and the game.
    ServicesScope services;
    FakeParticles particles;
    TestGame game;
};

// A task that finishes after a fixed number of steps. Its counters live in the test, since the
// queue deletes the task and the test could not ask it afterwards.
class CountingTask : public LevelTask {
public:
    explicit CountingTask(int* steps, int* deleted, int doneAfter) : m_steps(steps), m_deleted(deleted), m_doneAfter(doneAfter) {}
    ~CountingTask() override { ++*m_deleted; }
    void Step(float) override
    {
        // Counts first, then compares: with doneAfter 2 the second step sets done, not a third.
        if (++*m_steps >= m_doneAfter)
            done = true;
    }

private:
    int* m_steps;
    int* m_deleted;
    int m_doneAfter;
};

} // namespace

// Names and keys are matched without regard to case, so "twin" and "Twin" collide. The newer actor
// hides the older one, and removing it brings the older one back into view.
TEST_F(LevelFixture, DirectoryFindsTheLastAddedOfAName)
{
    Level level("dir");
    RecordingActor* first = Add(level, "twin");
    RecordingActor* second = Add(level, "Twin");
    EXPECT_EQ(level.FindActorByName("TWIN"), second);
    EXPECT_EQ(level.GetDirectory().FindByKey("recording"), second);
    level.RemoveActor(second);
    EXPECT_EQ(level.FindActorByName("twin"), first);
    level.RemoveActor(first);
    EXPECT_EQ(level.FindActorByName("twin"), nullptr);
    EXPECT_EQ(level.GetDirectory().FindByKey("Recording"), nullptr);
    EXPECT_EQ(level.GetDirectory().GetCount(), 0);
    // RemoveActor ended the level's ownership, so these two have to be deleted here.
    delete first;
    delete second;

    RecordingActor* parent = Add(level, "parent");
    RecordingActor* child = Add(level, "child", parent);
    EXPECT_EQ(level.FindActorByName("child"), child);
    // Only the parent is linked at the top of the directory, yet the child can be found by name:
    // lookup covers nested actors while the sibling list does not.
    EXPECT_EQ(level.GetDirectory().GetHead(), parent);
    EXPECT_EQ(parent->siblingNext, nullptr);  // the child is not in the list
    EXPECT_EQ(child->parent, parent);
    // Removing the child keeps it in its parent's child list.
    level.RemoveActor(child);
    EXPECT_EQ(level.FindActorByName("child"), nullptr);
    EXPECT_EQ(parent->firstChild, child);
}

TEST_F(LevelFixture, IdTableAndCategoryLists)
{
    // Captures log lines from the start, so the count at the end of the test covers the whole of
    // it.
    LogLines log;
    Level level("ids");
    EXPECT_EQ(level.GetActorByIndex(0), nullptr);
    RecordingActor* unnumbered = new RecordingActor("no id");
    unnumbered->id = 0;  // never registered
    level.AddActor(unnumbered, nullptr);
    EXPECT_EQ(level.GetActorByIndex(0), nullptr);
    RecordingActor* a = new RecordingActor("a");
    a->id = 7;
    // Three category bits at once: a single AddActor must enter the actor in the player, light and
    // portal lists, and the removal below is checked for the player and light lists.
    a->category = Actor::kCategoryPlayer | Actor::kCategoryLight | Actor::kCategoryPortal;
    level.AddActor(a, nullptr);
    EXPECT_EQ(level.GetActorByIndex(7), a);
    EXPECT_EQ(level.GetActorByIndex(8), nullptr);
    EXPECT_GE(level.idTable.Capacity(), 1000u);
    EXPECT_EQ(level.GetPlayer(0), a);
    EXPECT_EQ(services.simulation.lights.size(), 1u);
    EXPECT_EQ(services.simulation.portals.size(), 1u);

    RecordingActor* b = new RecordingActor("b");
    b->id = 7;  // takes the id
    level.AddActor(b, nullptr);
    EXPECT_EQ(level.GetActorByIndex(7), b);
    level.RemoveActor(a);  // the slot holds b: it stays
    EXPECT_EQ(level.GetActorByIndex(7), b);
    EXPECT_EQ(level.GetPlayer(0), nullptr);
    EXPECT_TRUE(services.simulation.lights.empty());
    delete a;

    // An id out of range costs the actor its table entry, not its place in the level: it is added,
    // logged as not registered and looked up as null.
    for (int32_t bad : {-1, 65536, 2000000000}) {
        RecordingActor* c = new RecordingActor("c");
        c->id = bad;
        level.AddActor(c, nullptr);
        EXPECT_EQ(level.GetActorByIndex(bad), nullptr);
    }
    // One line for each of the three bad ids, so the actor with id 0 must have been passed over
    // without such a line. The small count shows that the table was not stretched to reach 65536
    // or beyond.
    EXPECT_EQ(log.Count("not registered"), 3);
    EXPECT_LT(level.idTable.Count(), 10u);
}

TEST_F(LevelFixture, SplitRegionGroupsAndTheTreeWalk)
{
    Level level("regions");
    RecordingActor* plain = Add(level, "plain");
    RecordingActor* grouped = new RecordingActor("grouped");
    // Set before AddActor, which reads the group to choose the region: group 3 becomes the region
    // named "3".
    grouped->splitRegionGroup = 3;
    level.AddActor(grouped, nullptr);
    ASSERT_NE(grouped->zoneOwner, nullptr);
    // A grouped actor hangs under the region's root, its zoneOwner, but its parent stays null.
    // Code that looks at parent alone would take it for a top-level actor.
    EXPECT_EQ(grouped->parent, nullptr);
    EXPECT_TRUE(grouped->behaviourFlags & Actor::kBehaviourSplitRegion);
    PendingActor* region = level.splitRegions->Find("3");
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->root, grouped->zoneOwner);
    EXPECT_EQ(level.CreateSplitRegion(nullptr, "3", "", true), 1);  // found again

    std::vector<Actor*> walked;
    level.ForEachActor([&walked](Actor* actor) { walked.push_back(actor); });
    // Two actors were added but three are walked: the root made for the region counts as an actor
    // and comes just before the one grouped under it.
    ASSERT_EQ(walked.size(), 3u);
    EXPECT_EQ(walked[0], plain);
    EXPECT_EQ(walked[1], region->root);
    EXPECT_EQ(walked[2], grouped);
    level.RemoveActor(grouped);
    // Unlike an ordinary child, which stays in its parent's child list after RemoveActor, a
    // grouped actor is unlinked from the region root, so the delete below leaves no stale link
    // there.
    EXPECT_EQ(region->root->firstChild, nullptr);
    delete grouped;
}

TEST_F(LevelFixture, DeletingALevelDeletesTheLastAddedFirst)
{
    {
        Level level("order");
        RecordingActor* a = Add(level, "a");
        Add(level, "b");
        Add(level, "child", a);
    }
    // Top-level actors go from the last added to the first, so b precedes a. The child was added
    // last of all but goes with its parent, and the parent's entry comes first. The inner block
    // ends the level's life before this check.
    EXPECT_EQ(g_events, (std::vector<std::string>{"delete b", "delete a", "delete child"}));
}

TEST_F(LevelFixture, DeleteListDeletesEachActorOnce)
{
    Level level("deletes");
    RecordingActor* parent = Add(level, "parent");
    RecordingActor* child = Add(level, "child", parent);
    Add(level, "stays");
    child->Destroy();
    parent->Destroy();
    // The parent is put up for deletion twice, and the child both by itself and through its
    // parent. The counts of 1 below show that neither overlap leads to a second delete.
    level.ScheduleDelete(parent);
    level.Update(0.1f);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "delete child"), 1);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "delete parent"), 1);
    EXPECT_EQ(level.FindActorByName("child"), nullptr);
    EXPECT_NE(level.FindActorByName("stays"), nullptr);

    // A child deleted alone leaves its parent's child list.
    RecordingActor* other = Add(level, "other");
    RecordingActor* lone = Add(level, "lone", other);
    // Here the parent survives, so the deletion has to unlink the child and lower childCount, or
    // the parent would keep a pointer to freed memory.
    lone->Destroy();
    level.Update(0.1f);
    EXPECT_EQ(other->firstChild, nullptr);
    EXPECT_EQ(other->childCount, 0u);
}

TEST_F(LevelFixture, EarlyLateAndDirectoryOrder)
{
    Level level("order");
    RecordingActor* a = Add(level, "a");
    RecordingActor* late = Add(level, "late");
    late->updateOrder = 5;
    RecordingActor* later = Add(level, "later");
    later->updateOrder = 9;
    RecordingActor* early = Add(level, "early");
    early->updateOrder = -1;
    RecordingActor* turning = Add(level, "turning");
    turning->turnEarly = true;

    level.Update(0.1f);
    // "early" is missing from the first update: its order was set after it was added, and this
    // update only moves it to the early list. "turning" still had its default order when reached,
    // so it ticks in directory place. Orders 5 and 9 run after the directory walk, lowest first.
    EXPECT_EQ(Ticks(), (std::vector<std::string>{"a", "turning", "late", "later"}));
    g_events.clear();
    level.Update(0.1f);
    // Both actors below 0 are now on the early list and run before the directory walk, in the
    // order they joined it. The third update repeats this, which shows that the list carries over
    // and that nobody is entered or ticked twice.
    EXPECT_EQ(Ticks(), (std::vector<std::string>{"early", "turning", "a", "late", "later"}));
    g_events.clear();
    level.Update(0.1f);
    EXPECT_EQ(Ticks(), (std::vector<std::string>{"early", "turning", "a", "late", "later"}));
    (void)a;
    EXPECT_EQ(level.frameCount, 3);
}

// An actor that updates first (order below 0) stays on the early list from
// one update to the next; destroyed between them from outside its own
// update, the delete list takes it off that list too, so the next update
// never ticks the freed actor. Deleted by the next update's own pass or by
// a flush of the delete list before it.
TEST_F(LevelFixture, AnEarlyActorDestroyedBetweenUpdatesIsNotTickedAgain)
{
    for (bool flushFirst : {false, true}) {
        SCOPED_TRACE(flushFirst);
        g_events.clear();
        Level level("early deletes");
        RecordingActor* early = Add(level, "early");
        early->updateOrder = -1;
        Add(level, "stays");
        level.Update(0.1f);
        ASSERT_EQ(level.earlyActors.Count(), 1u);
        ASSERT_EQ(level.earlyActors[0], early);

        early->Destroy();
        if (flushFirst) {
            level.FlushDeleteList();
            EXPECT_EQ(level.earlyActors.Count(), 0u);
        }
        // Cleared after the optional flush, so the deletion is counted below only when the update
        // itself performs it: 0 entries with the flush, 1 without.
        g_events.clear();
        level.Update(0.1f);
        EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "delete early"), flushFirst ? 0 : 1);
        EXPECT_EQ(Ticks(), (std::vector<std::string>{"stays"}));
        EXPECT_EQ(level.earlyActors.Count(), 0u);
    }
}

TEST_F(LevelFixture, SlowMotionAndTimeClasses)
{
    Level level("slow");
    float clocks[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        // The three actors share a name because they are told apart by their clocks: index i
        // belongs to time class i.
        RecordingActor* actor = new RecordingActor("t", &clocks[i]);
        actor->timeClass = uint8_t(i);
        level.AddActor(actor, nullptr);
    }
    // Two real seconds of slow motion. The level's own time and class 0 run at the third argument,
    // 0.5, class 1 at the second, 0.25, and class 2 at full speed. Twenty updates of 0.1 are 2
    // seconds, giving 1.0, 0.5 and 2.0 on the clocks.
    level.SetTimeScale(2.0f, 0.25f, 0.5f);
    for (int i = 0; i < 20; ++i)
        level.Update(0.1f);
    EXPECT_NEAR(level.time, 1.0f, 1e-4);
    EXPECT_NEAR(clocks[0], 1.0f, 1e-4);
    EXPECT_NEAR(clocks[1], 0.5f, 1e-4);
    EXPECT_NEAR(clocks[2], 2.0f, 1e-4);
    EXPECT_EQ(level.slowMotionTime, 0.0f);
    level.Update(0.1f);  // full speed again
    EXPECT_NEAR(level.time, 1.1f, 1e-4);

    // A negative duration does not run out: 50 updates of 0.1 are 5 seconds, halved to 2.5 on top
    // of the 1.1 reached before, and slowMotionTime keeps its -1.
    level.SetTimeScale(-1.0f, 1.0f, 0.5f);
    for (int i = 0; i < 50; ++i)
        level.Update(0.1f);
    EXPECT_NEAR(level.time, 1.1f + 2.5f, 1e-3);
    EXPECT_EQ(level.slowMotionTime, -1.0f);
}

TEST_F(LevelFixture, DeferredCreatorsRunWhileTheLevelIsEmpty)
{
    Level level("deferred");
    // Static so that the lambdas can use it without a capture. It would keep its contents if the
    // test were repeated in the same process, hence the clear.
    static std::vector<std::string> made;
    made.clear();
    level.AddDeferredCreator([](Level*) -> Actor* {
        made.push_back("first");
        return new RecordingActor("made by first");
    });
    level.AddDeferredCreator([](Level*) -> Actor* {
        made.push_back("second");
        return nullptr;
    });
    level.Update(0.1f);
    // The creator added last runs first. It returns null, which adds no actor and leaves the level
    // empty, so the next one still gets its turn.
    EXPECT_EQ(made, (std::vector<std::string>{"second", "first"}));
    Actor* actor = level.FindActorByName("made by first");
    ASSERT_NE(actor, nullptr);
    EXPECT_TRUE(actor->behaviourFlags & Actor::kBehaviourSetUp);
    level.Update(0.1f);
    // The level now holds an actor, so a further update runs no creator again.
    EXPECT_EQ(made.size(), 2u);
}

TEST_F(LevelFixture, TasksRunOneAtATimeAndDropWithTheirActor)
{
    Level level("tasks");
    int steps1 = 0, steps2 = 0, deleted = 0;
    RecordingActor* bound = Add(level, "bound");
    level.QueueTask(new CountingTask(&steps1, &deleted, 2), nullptr, true, false);
    // With 100 steps to go this task cannot finish by itself here, so its later deletion can only
    // come from the loss of its actor.
    level.QueueTask(new CountingTask(&steps2, &deleted, 100), bound, true, true);
    level.Update(0.1f);
    // The second task waits without a step while the first is at the front of the queue.
    EXPECT_EQ(steps1, 1);
    EXPECT_EQ(steps2, 0);
    level.Update(0.1f);  // done after its second step: leaves and is deleted
    EXPECT_EQ(deleted, 1);
    // The second task gets its first step in the update after the one that removed the finished
    // task.
    level.Update(0.1f);
    EXPECT_EQ(steps2, 1);
    bound->Destroy();
    level.Update(0.1f);  // the actor is gone: dropped without a step
    EXPECT_EQ(steps2, 1);
    EXPECT_EQ(deleted, 2);
    EXPECT_TRUE(level.taskQueue.IsEmpty());
}

TEST_F(LevelFixture, DrawOrderAndOverlayLayers)
{
    Level level("draw");
    RecordingActor* back = Add(level, "back");
    back->drawLayer = -3;
    Add(level, "middle");
    RecordingActor* front = Add(level, "front");
    front->drawLayer = 4;
    RecordingActor* far = Add(level, "far overlay");
    far->drawLayer = 112;
    // Within an overlay layer the smaller z is drawn first, so z 1 comes before z 9 although the
    // actor with z 9 was added first.
    far->position.z = 9;
    RecordingActor* near = Add(level, "near overlay");
    near->drawLayer = 112;
    near->position.z = 1;
    RecordingActor* hidden = Add(level, "hidden");
    // Clearing the visible bit keeps the actor out of the drawing; its name must not appear in the
    // expected list.
    hidden->stateFlags &= ~Actor::kStateVisible;
    // The overlay layers are 112 to 118; their neighbours belong to the scene.
    for (int32_t layer : {111, 118, 119}) {
        RecordingActor* edge = Add(level, ("layer " + std::to_string(layer)).c_str());
        edge->drawLayer = layer;
        edge->position.z = 5;
    }
    // Needed before Render: the layers were set after adding, and the ordered list is built during
    // the update.
    level.Update(0.1f);
    g_events.clear();
    level.Render();  // no camera: the scene, then the overlays
    EXPECT_EQ(g_events, (std::vector<std::string>{"draw back", "draw middle", "draw front", "draw layer 111",
                                                  "draw layer 119", "draw near overlay", "draw far overlay",
                                                  "draw layer 118"}));
}

// The layered actors are ordered once an update, as inserting them one by
// one in the order of the update would: by layer, the later first within a
// layer; in an overlay layer by depth, the later first at equal depths; in
// an overlay layer with a depth of no number, as the insertions leave it.
TEST_F(LevelFixture, LayeredActorsStandAsInsertingThemOneByOneWould)
{
    const float nan = std::nanf("");
    // Has no 0, so each live actor belongs in the layered list and its count can be compared
    // directly. The values surround the overlay range: 111 and 119 lie just outside, 112 and 118
    // are its ends.
    const int8_t layers[] = {-5, -1, 3, 7, 111, 112, 113, 115, 118, 119};
    for (bool withNoNumber : {false, true}) {
        SCOPED_TRACE(withNoNumber);
        Level level("layers");
        // The fixed seed makes each pass repeatable. The two passes still draw different numbers,
        // because the extra next(3) below is only reached with withNoNumber set and layer 113
        // chosen.
        uint32_t seed = 12345;
        auto next = [&seed](uint32_t n) {
            seed = seed * 1664525u + 1013904223u;
            // Drops the low eight bits, which repeat with a short period in a generator of this
            // kind, before reducing to the range 0 to n - 1.
            return (seed >> 8) % n;
        };
        std::vector<Actor*> inserted;
        for (int i = 0; i < 400; ++i) {
            RecordingActor* actor = Add(level, ("a" + std::to_string(i)).c_str());
            actor->drawLayer = layers[next(10)];
            // Only four depths for 400 actors, so equal depths within a layer are common and the
            // tie rule is really put to use.
            actor->position.z = float(next(4));
            if (withNoNumber && actor->drawLayer == 113 && next(3) == 0)
                actor->position.z = nan;
            // About one actor in nine is marked dead. These stay out of the reference list, so the
            // level must leave them out as well.
            if (next(9) == 0)
                actor->alive = 0;
            else
                inserted.push_back(actor);
        }
        // The rule, one by one.
        std::vector<Actor*> expected;
        // Passing only lower layers puts a newcomer ahead of its own layer. In an overlay layer it
        // also passes smaller depths: with 1 and 3 present, a new 3 lands between them, ahead of
        // the older 3. Comparisons with NaN are false, so a NaN newcomer stops at the front of its
        // layer, and a NaN already listed stops a later one that would otherwise pass. The result
        // then depends on insertion order and need not be sorted by depth.
        for (Actor* actor : inserted) {
            size_t at = 0;
            while (at < expected.size() && expected[at]->drawLayer < actor->drawLayer)
                ++at;
            if (actor->drawLayer >= 112 && actor->drawLayer <= 118)
                while (at < expected.size() && expected[at]->drawLayer == actor->drawLayer &&
                       expected[at]->position.z < actor->position.z)
                    ++at;
            expected.insert(expected.begin() + std::ptrdiff_t(at), actor);
        }
        level.Update(0.1f);
        ASSERT_EQ(level.layeredActors.Count(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(level.layeredActors[i], expected[i]) << "entry " << i;

        // Deleted between the update and the drawing, none is left listed.
        for (size_t i = 0; i < inserted.size(); i += 2)
            inserted[i]->Destroy();
        // Without an update in between, this flush alone has to take the deleted actors off the
        // layered list before Render walks it.
        level.FlushDeleteList();
        EXPECT_EQ(level.layeredActors.Count(), expected.size() - (inserted.size() + 1) / 2);
        for (size_t i = 0; i < level.layeredActors.Count(); ++i)
            EXPECT_NE(std::find(inserted.begin(), inserted.end(), level.layeredActors[i]), inserted.end());
        g_events.clear();
        level.Render();
        // The prefix test leaves other events out, and the cast matches the signed type that
        // count_if returns.
        EXPECT_EQ(std::count_if(g_events.begin(), g_events.end(),
                                [](const std::string& e) { return e.rfind("draw ", 0) == 0; }),
                  std::ptrdiff_t(inserted.size() / 2))
            << "the layered actors left, each drawn once";
    }
}

TEST_F(LevelFixture, SceneStepsInOrder)
{
    Level level("scene");
    RecordingActor* back = Add(level, "back");
    back->drawLayer = -3;
    Add(level, "middle");
    level.Update(0.1f);
    // Rendering does not use up the lists built by the update, so one update serves both settings.
    for (uint32_t flags : {0u, 2u}) {
        SCOPED_TRACE(flags);
        level.worldSettings.flags = flags;
        services.render.log.clear();
        g_events.clear();
        level.Render();  // no camera: the scene, then the overlays
        // Each drawing step flushes: the first two when they drew, the
        // positive layers always; then the particles and the translucent
        // triangles; the scene-end hook only with flag bit 1 clear.
        std::vector<std::string> expected = {"FogStart", "Reset", "Flush", "Reset", "Flush", "Reset", "Flush",
                                             "Reset", "Particles 1", "Flush", "Translucent", "FogEnd"};
        if (flags == 0)
            expected.push_back("FogSceneEnd");
        expected.push_back("FogEnd");  // the overlay pass
        EXPECT_EQ(services.render.log, expected);
        EXPECT_EQ(g_events, (std::vector<std::string>{"draw back", "draw middle"}));
    }
}

namespace {

// Asks its level for the matrix of the camera being drawn.
class CameraMatrixProbe : public Actor {
public:
    CameraMatrixProbe() : Actor("probe", "", "") {}
    // The question has to be asked from inside Draw, since the answer depends on whether a
    // camera's pass is running. The level pointer is the actor's own, so the probe must be added
    // to a level before it is drawn.
    void Draw() override { answers.push_back(level->GetCurrentCameraMatrix(matrix)); }
    Matrix matrix;
    std::vector<bool> answers;
};

} // namespace

TEST_F(LevelFixture, CurrentCameraMatrixWhileACameraDraws)
{
    Level level("matrix");
    CameraMatrixProbe* probe = new CameraMatrixProbe;
    level.AddActor(probe, nullptr);
    Matrix out;
    level.Render();  // no camera
    EXPECT_EQ(probe->answers, (std::vector<bool>{false}));
    Camera* camera = new Camera("view", "", "");
    level.AddActor(camera, nullptr);
    // Adding the actor gives the level ownership; it does not make the camera a view. AddCamera
    // does that, and Render goes by the camera list.
    level.AddCamera(camera);
    // This value leaves out the registry passes; no manager registry is created in this test.
    level.worldSettings.flags = 2;
    probe->answers.clear();
    level.Render();
    EXPECT_EQ(probe->answers, (std::vector<bool>{true}));
    EXPECT_FALSE(level.GetCurrentCameraMatrix(out));  // after the passes
}

TEST_F(LevelFixture, CamerasAndListenersLeaveWithTheirActors)
{
    Level level("views");
    level.worldSettings.flags = 3;
    // The test adds no camera or listener itself: after OnLoaded the level has one of each.
    level.OnLoaded();
    ASSERT_EQ(level.GetCameraCount(), 1);
    ASSERT_EQ(level.GetListenerCount(), 1);
    Camera* camera = level.GetCamera(0);
    Actor* listener = level.GetListener(0);
    static_cast<Actor*>(camera)->Destroy();
    listener->Destroy();
    // Carrying out the deletions must also drop the two from the view lists, which hold plain
    // pointers.
    level.Update(0.1f);
    EXPECT_EQ(level.GetCameraCount(), 0);
    EXPECT_EQ(level.GetListenerCount(), 0);
    services.render.log.clear();
    level.Render();  // drawn without a camera, nothing left pointing at the deleted ones
    EXPECT_EQ(std::count(services.render.log.begin(), services.render.log.end(), "Particles 1"), 1);
}

TEST_F(LevelFixture, OnLoadTheTimeOfDayCausesComeBeforeHistory)
{
    TestSupport::TempDir dir;
    game.SetDataPath(dir.Path().c_str());
    Tools::KeyValueTableWriter::History("Score", {"S1 <10>"}).WriteFile(dir.Write("Data/History/Score.hst", ""));
    Tools::NameListWriter().Add("Data\\History\\Score.hst").WriteFile(dir.Write("Data/History/history.txt", ""));
    // The data path and both files must be in place before this call, and the history must be
    // loaded before OnLoaded for the level to have a value to announce.
    game.LoadHistory();
    Level level("loaded");
    RecordingActor* a = Add(level, "a");
    level.OnLoaded();
    std::vector<int32_t> order;
    for (int32_t id : a->causes)
        if (id == CauseId::Tod || id == CauseId::Todr || id == CauseId::History)
            order.push_back(id);
    EXPECT_EQ(order, (std::vector<int32_t>{CauseId::Tod, CauseId::Todr, CauseId::History}));
}

TEST_F(LevelFixture, OnLoadEveryActorGetsBothTimeOfDayCausesOnceInTreeOrder)
{
    // More actors than the walk reads ahead, nested up to three deep.
    Level level("tree");
    std::vector<RecordingActor*> actors;
    for (int i = 0; i < 30; ++i) {
        RecordingActor* parent = nullptr;
        // Each block of five has the same shape: for 5 to 9, actor 5 is at the top, 6 under 5, 7
        // under 6, 8 under 5 and 9 at the top. A parent's index is smaller than its child's, so
        // the parent exists already.
        if (i % 5 == 1 || i % 5 == 2)
            parent = actors[size_t(i - 1)];
        else if (i % 5 == 3)
            parent = actors[size_t(i - 3)];
        actors.push_back(Add(level, ("a" + std::to_string(i)).c_str(), parent));
    }
    // The fixture's SetUp does not clear this list, so it is emptied here, after the actors are
    // added and just before loading.
    g_timeOfDayFirings.clear();
    level.OnLoaded();
    std::vector<std::string> expected;
    // The expected order comes from the level's own walk, with both causes for one actor before
    // the next actor. The check for 60 entries guards against a walk that misses actors, which
    // would otherwise shorten both lists alike.
    level.ForEachActor([&](Actor* actor) {
        expected.push_back(std::string("Tod ") + actor->GetName());
        expected.push_back(std::string("Todr ") + actor->GetName());
    });
    EXPECT_EQ(expected.size(), size_t(2 * 30));
    EXPECT_EQ(g_timeOfDayFirings, expected);
}

TEST_F(LevelFixture, PerformancesByResolvedName)
{
    game.SetDataPath("c:\\Game");
    Level level("performances");
    level.StartPerformance("$/Perf/Run.PFM");
    level.StopPerformance("perf/walk.pfm");
    // "$/" stands for the data path, and a relative name without it is resolved there too. Slashes
    // become backslashes and the result is in lower case, data path included, so different
    // spellings lead to the same name.
    EXPECT_EQ(services.render.log, (std::vector<std::string>{"Start c:\\game\\perf\\run.pfm",
                                                             "Stop c:\\game\\perf\\walk.pfm"}));
}

TEST_F(LevelFixture, ScreenPassesOncePerFrameAroundTheMainCamera)
{
    // Render calls the two registry passes in this test, so the registry has to exist first. It is
    // destroyed at the end so that it does not carry over into the next test.
    CreateManagerRegistry();
    Level level("cameras");
    Camera* main = new Camera("main", "", "");
    Camera* second = new Camera("second", "", "");
    level.AddActor(main, nullptr);
    level.AddActor(second, nullptr);
    level.AddCamera(main);
    level.AddCamera(second);
    RecordingActor* overlay = Add(level, "overlay");
    overlay->drawLayer = 115;
    level.Update(0.1f);
    services.render.log.clear();
    g_events.clear();
    main->AddShake(0.5f, 0.25f);
    second->AddShake(1.0f, 0.0f);
    level.Render();
    // Each camera's shake lasts one pass.
    EXPECT_EQ(main->lookOffset.x, 0.0f);
    EXPECT_EQ(main->lookOffset.y, 0.0f);
    EXPECT_EQ(second->lookOffset.x, 0.0f);
    std::vector<std::string> views;
    for (const std::string& line : services.render.log)
        if (line.rfind("View ", 0) == 0)
            views.push_back(line.substr(5));
    // Scene per camera (last first), registry pass A on the main camera,
    // overlays per camera, particles per camera, registry pass B.
    EXPECT_EQ(views, (std::vector<std::string>{"second", "main", "main", "second", "main", "second", "main", "main"}));
    // The overlay actor is drawn once for each of the two cameras.
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "draw overlay"), 2);
    // Each camera's portals update in an inner translucent frame, before
    // its translucent triangles are drawn.
    std::vector<std::string> translucent;
    for (const std::string& line : services.render.log)
        if (line.find("Translucent") != std::string::npos)
            translucent.push_back(line);
    EXPECT_EQ(translucent, (std::vector<std::string>{"PushTranslucent", "PopTranslucent", "Translucent",
                                                     "PushTranslucent", "PopTranslucent", "Translucent"}));

    level.worldSettings.flags = 2;  // no registry passes
    services.render.log.clear();
    level.Render();
    views.clear();
    for (const std::string& line : services.render.log)
        if (line.rfind("View ", 0) == 0)
            views.push_back(line.substr(5));
    // The same sequence without the two registry passes on the main camera: 8 - 2 = 6.
    EXPECT_EQ(views.size(), 6u);
    DestroyManagerRegistry();
}

TEST_F(LevelFixture, TheInnerTranslucentFrameBracketsTheCamerasPortalsEvenWithoutSimulation)
{
    Level level("frames");
    Camera* camera = new Camera("eye", "", "");
    level.AddActor(camera, nullptr);
    // The level must still push and pop the frame with no simulation to ask for portals; an
    // unpaired push would upset the drawing that follows.
    GetWorldServices().simulation = nullptr;
    services.render.log.clear();
    level.DrawScene(camera);
    level.DrawScene(nullptr); // no camera: no inner frame
    // Put back before the level is destroyed at the end of the test, so its teardown finds the
    // service again.
    GetWorldServices().simulation = &services.simulation;
    std::vector<std::string> translucent;
    for (const std::string& line : services.render.log)
        if (line.find("Translucent") != std::string::npos)
            translucent.push_back(line);
    EXPECT_EQ(translucent, (std::vector<std::string>{"PushTranslucent", "PopTranslucent", "Translucent", "Translucent"}));
}

TEST_F(LevelFixture, AFreshLevelAndItsViewLists)
{
    Level level("levels\\fresh.atr");
    EXPECT_EQ(level.update, 1);
    EXPECT_EQ(level.visible, 1);
    // The bitwise or is 0 only if all four switches are 0, so one check covers them.
    EXPECT_EQ(level.passUpdate | level.drawBelow | level.unload | level.park, 0);
    EXPECT_STREQ(level.worldSettings.firstName.CStr(), "levels\\fresh.atr");
    EXPECT_EQ(level.worldSettings.flags, 0u);
    EXPECT_EQ(level.timeOfDayRate, 1.0f);
    ASSERT_NE(level.timeOfDay, nullptr);
    const TimeOfDay& clock = *level.timeOfDay;
    EXPECT_EQ(clock.hoursPerDay, 24);
    EXPECT_EQ(clock.minutesPerHour, 60);
    EXPECT_EQ(clock.secondsPerMinute, 60);
    EXPECT_EQ(clock.seconds + float(clock.minutes + clock.hours + clock.days), 0.0f);
    EXPECT_EQ(level.ambientColour.r + level.ambientColour.g + level.ambientColour.b, 3.0f);
    for (Form form : {Form::Text, Form::Binary}) {
        EntryReader reader(form, Tools::PropertyNode::Int("iTyp", 3));
        EXPECT_FALSE(level.ReadProperty(reader.Reader()));  // the level's table is empty
    }

    Camera* first = new Camera("first", "", "");
    Camera* second = new Camera("second", "", "");
    level.AddActor(first, nullptr);
    level.AddActor(second, nullptr);
    // Null and an already listed camera are both ignored, so four calls leave two entries.
    level.AddCamera(nullptr);
    level.AddCamera(first);
    level.AddCamera(second);
    level.AddCamera(first);  // listed already
    EXPECT_EQ(level.GetCameraCount(), 2);
    EXPECT_EQ(level.GetCamera(1), second);
    EXPECT_EQ(level.GetCamera(2), nullptr);
    EXPECT_EQ(level.GetCamera(-1), nullptr);
    EXPECT_TRUE(level.RemoveCamera(first));
    EXPECT_FALSE(level.RemoveCamera(first));
    // Removal closes the gap: the second camera moves from index 1 to 0, so indices must not be
    // kept across a removal.
    EXPECT_EQ(level.GetCamera(0), second);

    level.AddListener(nullptr);
    // The listener list takes plain actors; cameras serve here because they are at hand.
    level.AddListener(first);
    level.AddListener(second);
    level.AddListener(first);
    EXPECT_EQ(level.GetListenerCount(), 2);
    // Replaces the whole list, so the other listener is dropped.
    level.SetOnlyListener(second);
    EXPECT_EQ(level.GetListenerCount(), 1);
    EXPECT_EQ(level.GetListener(0), second);
    EXPECT_EQ(level.GetListener(1), nullptr);
    EXPECT_EQ(level.GetPlayer(0), nullptr);
}

TEST_F(LevelFixture, FocusHistoryAndTimeOfDayNotifications)
{
    Level level("notify");
    RecordingActor* a = Add(level, "a");
    RecordingActor* b = Add(level, "b");
    level.SetFocus(a, true);
    level.SetFocus(b, true);
    EXPECT_EQ(level.GetFocus(0), b);
    EXPECT_EQ(level.GetPreviousFocus(0), a);
    // The old holder is told 0 when another actor takes the focus, so a sees 1 and then 0 while b
    // sees only 1.
    EXPECT_EQ(a->focusValues, (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(b->focusValues, (std::vector<int32_t>{1}));
    level.SetNamedSlot(3, a);
    EXPECT_EQ(level.GetNamedSlot(3), a);
    EXPECT_EQ(level.GetNamedSlot(6), nullptr);

    level.BroadcastHistoryChange(HistoryCauseArgument{0x10002, 5, 0});
    ASSERT_EQ(b->history.size(), 1u);
    EXPECT_EQ(b->history[0].valueId, 0x10002u);

    // Drops the causes received so far, so that the counts below cover the clock alone.
    a->causes.clear();
    for (int i = 0; i < 10; ++i)
        level.Update(5.0f);  // 50 seconds: no new minute yet
    EXPECT_EQ(std::count(a->causes.begin(), a->causes.end(), CauseId::Tod), 0);
    // 50 + 15 = 65 seconds, which is 1 minute and 5 seconds. Passing the minute mark fires each of
    // the two causes once.
    level.Update(15.0f);
    EXPECT_EQ(std::count(a->causes.begin(), a->causes.end(), CauseId::Tod), 1);
    EXPECT_EQ(std::count(a->causes.begin(), a->causes.end(), CauseId::Todr), 1);
    EXPECT_EQ(level.timeOfDay->minutes, 1);
}

// The add calls report the largest unit reached: 0 for no change, 1 seconds, 2 minutes, 3 hours, 4
// days. 125 seconds is 2 minutes 5 seconds, so the first call returns 2.
TEST(TimeOfDayClock, CarriesAndBorrows)
{
    TimeOfDay clock;
    EXPECT_EQ(clock.AddSeconds(125.0f), 2);
    EXPECT_EQ(clock.minutes, 2);
    EXPECT_FLOAT_EQ(clock.seconds, 5.0f);
    EXPECT_EQ(clock.AddSeconds(1.0f), 1);
    TimeOfDay early;
    early.seconds = 30.0f;
    // Borrowing runs up through hours to days and reports 4, yet days stay at 0 because they
    // cannot go below it. The time wraps to 23:59 with the seconds untouched.
    EXPECT_EQ(early.AddMinutes(-1), 4);
    EXPECT_EQ(early.days, 0);
    EXPECT_EQ(early.hours, 23);
    EXPECT_EQ(early.minutes, 59);
    EXPECT_FLOAT_EQ(early.seconds, 30.0f);
    TimeOfDay late;
    EXPECT_EQ(late.AddSeconds(-10.0f), 4);
    EXPECT_EQ(late.hours, 23);
    EXPECT_FLOAT_EQ(late.seconds, 50.0f);
    // From hour 23, 49 more make 72, exactly 3 days with 0 hours left.
    EXPECT_EQ(late.AddHours(49), 4);
    EXPECT_EQ(late.days, 3);
    EXPECT_EQ(late.AddSeconds(0.0f), 0);
}

TEST(TimeOfDayClock, CarryAndBorrowTable)
{
    enum Op { kSeconds, kMinutes, kHours, kDays, kAdvance, kSetSeconds, kSetHours };
    struct Clock {
        int32_t days, hours, minutes;
        float seconds;
    };
    struct Case {
        const char* what;
        int32_t perMinute, perHour, perDay;
        float rate;
        Clock start;
        Op op;
        float value;
        int32_t result;  // -1: a setter, no result
        Clock end;
    };
    // Columns: description, units per minute, hour and day, rate, start, operation, value, result,
    // end. Going back 60.5 seconds from zero borrows two minutes: 120 - 60.5 leaves 59.5 at 23:58.
    // With 100 seconds to a minute, 250 make 2 minutes 50. At rate 2, a step of 45 counts as 90
    // seconds. The setters carry only above a full unit: 60 seconds are stored as 60, while 60.5
    // become one more minute and 0.5.
    const Case cases[] = {
        {"a fraction past a whole minute borrows one more", 60, 60, 24, 1.0f, {0, 0, 0, 0.0f}, kSeconds, -60.5f, 4,
         {0, 23, 58, 59.5f}},
        {"whole minutes back", 60, 60, 24, 1.0f, {1, 0, 0, 0.0f}, kSeconds, -120.0f, 4, {0, 23, 58, 0.0f}},
        {"back within the minute", 60, 60, 24, 1.0f, {0, 0, 0, 30.0f}, kSeconds, -10.0f, 1, {0, 0, 0, 20.0f}},
        {"up to the minute exactly", 60, 60, 24, 1.0f, {0, 0, 0, 59.5f}, kSeconds, 0.5f, 2, {0, 0, 1, 0.0f}},
        {"minutes below the hour", 60, 60, 24, 1.0f, {0, 0, 0, 0.0f}, kMinutes, 59.0f, 2, {0, 0, 59, 0.0f}},
        {"minutes borrow two hours", 60, 60, 24, 1.0f, {0, 2, 0, 0.0f}, kMinutes, -61.0f, 3, {0, 0, 59, 0.0f}},
        {"hours borrow two days", 60, 60, 24, 1.0f, {3, 0, 0, 0.0f}, kHours, -25.0f, 4, {1, 23, 0, 0.0f}},
        {"days stop at 0", 60, 60, 24, 1.0f, {2, 0, 0, 0.0f}, kDays, -5.0f, 4, {0, 0, 0, 0.0f}},
        {"no days", 60, 60, 24, 1.0f, {2, 0, 0, 0.0f}, kDays, 0.0f, 0, {2, 0, 0, 0.0f}},
        {"own seconds per minute", 100, 10, 5, 1.0f, {0, 0, 0, 0.0f}, kSeconds, 250.0f, 2, {0, 0, 2, 50.0f}},
        {"own minutes per hour", 100, 10, 5, 1.0f, {0, 0, 0, 0.0f}, kMinutes, 25.0f, 3, {0, 2, 5, 0.0f}},
        {"own hours per day", 100, 10, 5, 1.0f, {0, 0, 0, 0.0f}, kHours, 11.0f, 4, {2, 1, 0, 0.0f}},
        {"a step runs at the rate", 60, 60, 24, 2.0f, {0, 0, 0, 0.0f}, kAdvance, 45.0f, 2, {0, 0, 1, 30.0f}},
        {"a minute's worth of seconds is stored", 60, 60, 24, 1.0f, {0, 0, 5, 10.0f}, kSetSeconds, 60.0f, -1,
         {0, 0, 5, 60.0f}},
        {"more than a minute carries", 60, 60, 24, 1.0f, {0, 0, 5, 10.0f}, kSetSeconds, 60.5f, -1,
         {0, 0, 6, 0.5f}},
        {"a day's worth of hours is stored", 60, 60, 24, 1.0f, {0, 5, 0, 0.0f}, kSetHours, 24.0f, -1,
         {0, 24, 0, 0.0f}},
        {"more than a day carries", 60, 60, 24, 1.0f, {0, 5, 0, 0.0f}, kSetHours, 25.0f, -1, {1, 1, 0, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TimeOfDay clock(c.perMinute, c.perHour, c.perDay, c.rate);
        // The start is written straight to the fields, so no carry happens before the operation
        // under test.
        clock.days = c.start.days;
        clock.hours = c.start.hours;
        clock.minutes = c.start.minutes;
        clock.seconds = c.start.seconds;
        // Stays -1 for the two setters, matching the table. The integer operations convert their
        // float value, which is whole in each of those rows, so nothing is cut off.
        int32_t result = -1;
        switch (c.op) {
        case kSeconds: result = clock.AddSeconds(c.value); break;
        case kMinutes: result = clock.AddMinutes(int32_t(c.value)); break;
        case kHours: result = clock.AddHours(int32_t(c.value)); break;
        case kDays: result = clock.AddDays(int32_t(c.value)); break;
        case kAdvance: result = clock.Advance(c.value); break;
        case kSetSeconds: clock.SetSeconds(c.value); break;
        case kSetHours: clock.SetHours(int32_t(c.value)); break;
        }
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(clock.days, c.end.days);
        EXPECT_EQ(clock.hours, c.end.hours);
        EXPECT_EQ(clock.minutes, c.end.minutes);
        EXPECT_FLOAT_EQ(clock.seconds, c.end.seconds);
    }
}
