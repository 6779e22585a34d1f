/*
 * Exercises the level's bookkeeping: the clock and its causes, effect and request lists, split
 * regions, timed controllers and the chains of actors sharing a name. Small doubles stand in for
 * real collaborators and count or log what reaches them, so a test can check both the resulting
 * state and the exact order of calls. The request and controller tests write to globals in the
 * unnamed namespaces, which must be cleared before the step being measured. Several tests put the
 * list in an inner scope, because what its destructor deletes is part of the expectation.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Engine/Core/Files/FileHooks.h"
#include "Engine/Core/Managers/ManagerRegistry.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Math/ColorRGB.h"
#include "Shared/World/Core/Game/ActorDirectory.h"
#include "Shared/World/Core/Game/EffectList.h"
#include "Shared/World/Core/Game/FrameCounters.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Game/NamedRequestList.h"
#include "Shared/World/Core/Game/PendingActor.h"
#include "Shared/World/Core/Game/PendingActorList.h"
#include "Shared/World/Core/Game/TimeOfDay.h"
#include "Shared/World/Core/Actor/TimedController.h"
#include "Shared/World/Core/Actor/TimedControllerList.h"
#include "Shared/World/Events/Causes/CauseId.h"
#include "Support/TempDir.h"
#include "Shared/World/Core/BehaviourTestSupport.h"
#include "Shared/World/Core/WorldTestSupport.h"
#include "tests/Engine/Core/ResourceTestDoubles.h"

using namespace WorldTest;

namespace {

// Counts the two clock causes as they arrive, which turns the number of minutes walked by the
// level's clock into something a test can compare.
class ClockWatcher : public Actor {
public:
    ClockWatcher() : Actor("watcher", "Test", "") {}
    void FireCause(int32_t id, Actor* other, const void* argument) override
    {
        if (id == CauseId::Tod)
            ++tod;
        if (id == CauseId::Todr)
            ++todr;
        // The base class still gets the cause, so counting adds to the normal handling and does
        // not replace it.
        Actor::FireCause(id, other, argument);
    }
    int32_t tod = 0;
    int32_t todr = 0;
};

// Gives each test a fresh level with one watcher in it. The watcher is added through AddActor and
// the fixture keeps only a plain pointer, which it does not delete.
class Clock : public ::testing::Test {
protected:
    Clock()
    {
        watcher = new ClockWatcher;
        level.AddActor(watcher, nullptr);
    }
    // Writes the fields directly instead of going through the setters, so nothing is carried and
    // the values stand exactly as given. The counters are zeroed last, so a later check sees only
    // the causes of the call under test.
    void SetTime(int32_t days, int32_t hours, int32_t minutes, float seconds)
    {
        TimeOfDay& clock = *level.timeOfDay;
        clock.days = days;
        clock.hours = hours;
        clock.minutes = minutes;
        clock.seconds = seconds;
        watcher->tod = watcher->todr = 0;
    }

    // Declaration order matters here: services and game are built before the level and destroyed
    // after it.
    ServicesScope services;
    TestGame game;
    Level level{"clock"};
    ClockWatcher* watcher = nullptr;
};

} // namespace

TEST(TimeOfDaySetters, StoreOrCarry)
{
    TimeOfDay clock;
    // Exactly 60 is stored as it stands; the carry starts above it, so 61 becomes 1 hour and 1
    // minute.
    clock.SetMinutes(60);
    EXPECT_EQ(clock.minutes, 60);
    EXPECT_EQ(clock.hours, 0);
    clock.SetMinutes(61);
    EXPECT_EQ(clock.minutes, 1);
    EXPECT_EQ(clock.hours, 1);
    // 125 seconds are 2 minutes and 5 seconds; the 2 are added to the 1 minute already there,
    // giving 3.
    clock.SetSeconds(125.0f);
    EXPECT_FLOAT_EQ(clock.seconds, 5.0f);
    EXPECT_EQ(clock.minutes, 3);
    // 49 hours are 2 days and 1 hour. The hour field is replaced, not added to, while the days
    // receive the carry.
    clock.SetHours(49);
    EXPECT_EQ(clock.hours, 1);
    EXPECT_EQ(clock.days, 2);
    clock.SetHours(7);
    EXPECT_EQ(clock.hours, 7);
    // The 2 days carried above do not count: the fraction covers the time within the day only,
    // here 25385 / 86400, about 0.294.
    EXPECT_NEAR(clock.DayFraction(), (7 * 3600 + 3 * 60 + 5) / 86400.0f, 1e-6f);
}

TEST_F(Clock, FractionWalksForwardMinuteByMinute)
{
    // A quarter day is 360 minutes, and both causes are expected once for each minute walked from
    // midnight, not once per call.
    level.SetTimeOfDayFraction(0.25f);
    EXPECT_EQ(level.timeOfDay->hours, 6);
    EXPECT_EQ(level.timeOfDay->minutes, 0);
    EXPECT_EQ(level.timeOfDay->seconds, 0.0f);
    EXPECT_EQ(watcher->tod, 360);
    EXPECT_EQ(watcher->todr, 360);

    // 0.9 to 0.1: forward across midnight, a fifth of a day.
    SetTime(0, 21, 36, 0.0f);
    // 21:36 is minute 1296 and the target is minute 144. Going forward takes 144 minutes to
    // midnight and 144 after it, 288 in all, against 1152 going back, so the shorter way is taken
    // and a day is added.
    level.SetTimeOfDayFraction(0.1f);
    EXPECT_EQ(level.timeOfDay->days, 1);
    EXPECT_EQ(level.timeOfDay->hours, 2);
    EXPECT_EQ(level.timeOfDay->minutes, 24);
    EXPECT_EQ(watcher->tod, 288);

    // Seconds left over, and the fraction of a second.
    SetTime(0, 0, 0, 0.0f);
    level.SetTimeOfDayFraction(90.5f / 86400.0f);
    EXPECT_EQ(level.timeOfDay->minutes, 1);
    EXPECT_NEAR(level.timeOfDay->seconds, 30.5f, 0.01f);
    EXPECT_EQ(watcher->tod, 1);  // one minute walked; the 30 seconds after it reach no new minute
}

TEST_F(Clock, FractionBorrowsBackward)
{
    // 0.1 to 0.9: backward across midnight; the days never go below 0.
    SetTime(2, 2, 24, 0.0f);
    // The mirror case: 144 minutes back from 2:24 to midnight and 144 more to 21:36. Crossing
    // midnight backward takes one day off, 2 to 1, and the minutes walked backward fire the cause
    // too.
    level.SetTimeOfDayFraction(0.9f);
    EXPECT_EQ(level.timeOfDay->days, 1);
    EXPECT_EQ(level.timeOfDay->hours, 21);
    EXPECT_EQ(level.timeOfDay->minutes, 36);
    EXPECT_EQ(watcher->tod, 288);

    // The day count is already 0, so crossing midnight backward has nothing to borrow and leaves
    // it at 0. The walk is 10 minutes to midnight plus 360 to 18:00, which gives the 370 below.
    SetTime(0, 0, 10, 0.0f);
    level.SetTimeOfDayFraction(-0.25f);  // 0.75: 18:00, backward 6 hours 10 minutes
    EXPECT_EQ(level.timeOfDay->days, 0);
    EXPECT_EQ(level.timeOfDay->hours, 18);
    EXPECT_EQ(level.timeOfDay->minutes, 0);
    EXPECT_EQ(watcher->tod, 370);

    SetTime(0, 12, 0, 0.0f);
    level.SetTimeOfDayFraction(0.5f);  // already there
    EXPECT_EQ(watcher->tod, 0);
    level.SetTimeOfDayFraction(std::numeric_limits<float>::infinity());  // not a time: nothing
    EXPECT_EQ(level.timeOfDay->hours, 12);
}

TEST(FrameCounterStack, PushesAndPopsReachTheTranslucentSorterThroughRendering)
{
    // The two saved levels are the sorter's (see the game's render services'
    // tests); here only the road to it.
    FrameCounters::Push(); // no services: nothing happens
    FrameCounters::Pop();
    ServicesScope services;
    FrameCounters::Push();
    FrameCounters::Push();
    FrameCounters::Pop();
    // Comparing the whole log also proves that the first push and pop, made before the services
    // existed, were not kept and replayed later.
    EXPECT_EQ(services.render.log, (std::vector<std::string>{"PushTranslucent", "PushTranslucent", "PopTranslucent"}));
}

TEST_F(Clock, AmbientColourIsWhiteAtCreation)
{
    EXPECT_EQ(level.ambientColour.r, 1.0f);
    EXPECT_EQ(level.ambientColour.b, 1.0f);
    EXPECT_EQ(level.ambientColour.packed, 0xFFFFFFFFu);
    // Starts with floats and a packed value that are both not white, so the check fails if
    // SetWhite updates only one of the two forms.
    ColorRGB colour{0.25f, 0.5f, 0.0f, 0x40804000u};
    colour.SetWhite();
    EXPECT_EQ(colour.g, 1.0f);
    EXPECT_EQ(colour.packed, 0xFFFFFFFFu);
}

namespace {

// Adds one to the caller's counter when destroyed, which makes deletions by the list visible. The
// counter is held by pointer and must outlive the effect.
class CountedEffect : public FullscreenEffect {
public:
    explicit CountedEffect(const char* name, int* deleted) : FullscreenEffect(name), m_deleted(deleted) {}
    ~CountedEffect() override { ++*m_deleted; }

private:
    int* m_deleted;
};

} // namespace

TEST(EffectLists, AddOnceSwitchRemoveAndDeleteAll)
{
    // The registry is global and may already exist. It is created only if there is none, and
    // destroyed at the end only in that case, so one that was there before stays.
    bool ownRegistry = GetManagerRegistry() == nullptr;
    if (ownRegistry)
        CreateManagerRegistry();
    ManagerRegistry* registry = GetManagerRegistry();
    int deleted = 0;
    {
        EffectList list;
        CountedEffect* a = new CountedEffect("a", &deleted);
        CountedEffect* b = new CountedEffect("b", &deleted);
        registry->AddEffect(a);
        registry->AddEffect(b);
        // Four calls leave two entries: the repeated effect and the null pointer are both ignored.
        list.AddUnique(a);
        list.AddUnique(a);
        list.AddUnique(nullptr);
        list.AddUnique(b);
        EXPECT_EQ(list.Count(), 2u);
        list.EnableAll();
        EXPECT_EQ(b->GetState(), 1);
        list.DisableAll();
        EXPECT_EQ(a->GetState(), 0);

        // Remove deletes the effect as well as unlisting it, so the pointer must not be used after
        // this. That is why the registry is asked by name whether the effect is gone.
        EXPECT_TRUE(list.Remove(a));
        EXPECT_EQ(deleted, 1);
        EXPECT_EQ(registry->FindEffect("a", -1), nullptr);
        EXPECT_EQ(registry->FindEffect("b", -1), b);
        // This one lives on the stack and was never added, so Remove must refuse it without
        // deleting it. Its own destructor later supplies one of the three deletions counted: a by
        // Remove, b by the list, and this one.
        CountedEffect stranger("c", &deleted);
        EXPECT_FALSE(list.Remove(&stranger));
        EXPECT_EQ(deleted, 1);
    }  // the rest go with the list (and the stranger with its scope)
    EXPECT_EQ(deleted, 3);
    EXPECT_EQ(registry->FindEffect("b", -1), nullptr);
    if (ownRegistry)
        DestroyManagerRegistry();
}

namespace {

std::deque<std::function<void()>> g_pending;
int g_fetches = 0;

// Replaces the loading hook and queues the load instead of doing it, so a test decides when the
// data arrives. The name is copied because the queued call runs after this function has returned,
// when the caller's string may be gone.
void DeferredLoad(const char* name, FileLoadCallback callback, void* user, int32_t offset, int32_t size)
{
    ++g_fetches;
    std::string copy(name);
    g_pending.push_back([copy, callback, user, offset, size]() {
        FileHooks::DefaultLoadWithCallback(copy.c_str(), callback, user, offset, size);
    });
}

// Notes whether data was present at the moment of the answer. Reading it from the request
// afterwards would not do, since the same request object is filled later.
struct Answer {
    NamedRequest* request;
    bool hadData;
};
std::vector<Answer> g_answers;

void Answered(Level*, NamedRequest* request)
{
    g_answers.push_back({request, request->data != nullptr});
}

} // namespace

TEST(NamedRequests, AFileIsFetchedOnceAndAnsweredAtOnceAfterwards)
{
    TestSupport::TempDir dir;
    std::string path = dir.Write("levels/a.ati", std::string("* Actor = \"x\"\n"));
    // The hooks are global, so the whole set is copied here and put back at the end for the tests
    // that follow.
    FileHooks saved = g_fileHooks;
    g_fileHooks.LoadWithCallback = &DeferredLoad;
    g_fetches = 0;
    g_answers.clear();
    {
        NamedRequestList list;
        list.Request(path.c_str(), &Answered, nullptr);
        // With the load still queued, the two requests together produce one answer, and it carries
        // no data. The second answer comes when the load runs.
        list.Request(path.c_str(), &Answered, nullptr);  // before the data came
        ASSERT_EQ(g_answers.size(), 1u);
        EXPECT_FALSE(g_answers[0].hadData);
        while (!g_pending.empty()) {
            // The call is copied out and popped before it runs, so a load queued from within a
            // callback would simply join the end of the queue.
            std::function<void()> next = g_pending.front();
            g_pending.pop_front();
            next();
        }
        ASSERT_EQ(g_answers.size(), 2u);
        EXPECT_TRUE(g_answers[1].hadData);
        EXPECT_EQ(g_answers[1].request, g_answers[0].request);
        // Now the data is held, so the answer comes inside this call and the fetch count stays at
        // 1.
        list.Request(path.c_str(), &Answered, nullptr);
        EXPECT_TRUE(g_answers.back().hadData);
        EXPECT_EQ(g_fetches, 1);
        list.Request("b.ati", &Answered, nullptr);
        list.Request("A.ATI", &Answered, nullptr);
        EXPECT_EQ(list.Count(), 3u);
        EXPECT_NE(list.Find("b.ATI"), nullptr);
        // The loads queued for the last two names are dropped unrun while the list is still alive,
        // so none of them can be run after it is gone.
        g_pending.clear();
    }
    g_fileHooks = saved;
}

TEST(SplitRegions, ReadyInTheUpdateAfterTheLastVisual)
{
    ServicesScope services;
    BehaviourScope behaviour;
    MeshScope meshes;
    TestGame game;
    std::string other = meshes.dir.Write("other.geo", TestDoubles::GeometryFile(true));
    Level level("regions");
    EXPECT_EQ(level.CreateSplitRegion(nullptr, "5", "", false), 1);
    Actor* a = new Actor("a", "", meshes.heroFile.c_str());
    // The group is set before AddActor, and the region named "5" already exists by then; the actor
    // ends up with the region's root as its zone owner.
    a->splitRegionGroup = 5;
    level.AddActor(a, nullptr);
    Actor* b = new Actor("b", "", other.c_str());
    b->splitRegionGroup = 5;
    level.AddActor(b, nullptr);
    PendingActor* region = level.splitRegions->Find("5");
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->state, 0);
    EXPECT_EQ(a->zoneOwner, region->root);

    // The meshes wait for their textures until told.
    meshes.geometry.texturesReady = false;
    region->SetActive(true);
    region->SetVisible(true);
    EXPECT_EQ(region->state, 1);
    ASSERT_EQ(meshes.geometry.meshes.size(), 2u);
    level.Update(0.1f);
    EXPECT_EQ(region->state, 1);
    EXPECT_EQ(region->root->tickable, 0);
    meshes.geometry.texturesReady = true;
    // Only one of the two meshes is told its textures are ready, so the region has to stay in
    // state 1 with its root hidden.
    meshes.geometry.meshes[0]->wait.Poll();
    level.Update(0.1f);
    EXPECT_EQ(region->state, 1);
    EXPECT_FALSE(region->root->IsVisible());
    meshes.geometry.meshes[1]->wait.Poll();
    EXPECT_TRUE(a->IsVisualReady() && b->IsVisualReady());
    EXPECT_EQ(region->root->tickable, 0);  // only the next update tells
    level.Update(0.1f);
    EXPECT_EQ(region->state, 3);
    EXPECT_EQ(region->root->tickable, 1);
    EXPECT_TRUE(region->root->IsVisible());

    // Cancelled from state 3, the region goes back to state 0 and lets go of its visuals. The next
    // test shows the other case, a cancel in state 1.
    region->Cancel();  // the visuals go
    EXPECT_EQ(a->visual, nullptr);
    EXPECT_EQ(region->state, 0);
    EXPECT_FALSE(region->root->IsVisible());
}

TEST(SplitRegions, ListGrowsWithGapsAndFindsNamesIgnoringCase)
{
    PendingActorList list;
    // Indices start at 1, so asking an empty list for entry 3 makes the count 3. This leaves 0
    // free as the answer of IndexOf for a name that is not found.
    PendingActor* third = list.GetOrCreate(3);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Get(1), nullptr);  // the new entries before it stay empty
    EXPECT_EQ(list.GetOrCreate(3), third);
    third->name = "North";
    EXPECT_EQ(list.IndexOf("NORTH"), 3);
    EXPECT_EQ(list.Find("north"), third);
    EXPECT_EQ(list.IndexOf("south"), 0);
    EXPECT_EQ(list.Get(4), nullptr);

    // A cancel while loading only drops the keep request.
    third->state = 1;
    third->keep = third->visible = third->active = 1;
    third->Cancel();
    EXPECT_EQ(third->state, 1);
    EXPECT_EQ(third->keep, 0);
    EXPECT_EQ(third->visible, 1);
    list.DeleteAll();
    EXPECT_EQ(list.Count(), 0);
}

// ---- Timed controllers ----

namespace {

std::vector<std::string> g_controllerLog;

// Logs its updates and its deletion by name, so one list of strings shows the order of both. With
// finishInUpdate it finishes itself during its own update, after the list has already chosen to
// update it.
class LoggingController : public TimedController {
public:
    LoggingController(const char* name, bool finishInUpdate = false)
        : TimedController(nullptr, 0), m_name(name), m_finishInUpdate(finishInUpdate)
    {
    }
    ~LoggingController() override { g_controllerLog.push_back("delete " + m_name); }
    void Update(float dt) override
    {
        TimedController::Update(dt);
        g_controllerLog.push_back("update " + m_name);
        if (m_finishInUpdate)
            Finish();
    }

private:
    std::string m_name;
    bool m_finishInUpdate;
};

} // namespace

TEST(TimedControllers, StartUpdateAndRemoval)
{
    g_controllerLog.clear();
    TimedController base(nullptr, 2.5f);
    EXPECT_EQ(base.value.asFloat, 2.5f);
    EXPECT_EQ(base.Start(), 0u);
    EXPECT_TRUE(base.IsRunning());
    base.Pause();
    EXPECT_FALSE(base.IsRunning());
    base.Finish();
    // The result tells the two cases apart: 0 when the controller was started, 1 when it had
    // finished and the call had no effect.
    EXPECT_EQ(base.Start(), 1u);  // a finished controller stays stopped
    EXPECT_FALSE(base.IsRunning());
    EXPECT_EQ(base.Query(0), 0);

    {
        TimedControllerList list;
        list.Add(nullptr);
        EXPECT_EQ(list.Count(), 0u);
        auto* a = new LoggingController("a");
        auto* b = new LoggingController("b");
        auto* c = new LoggingController("c");
        auto* self = new LoggingController("self", true);
        auto* paused = new LoggingController("paused");
        auto* d = new LoggingController("d");
        for (TimedController* t : {static_cast<TimedController*>(a), static_cast<TimedController*>(b),
                                   static_cast<TimedController*>(c), static_cast<TimedController*>(self),
                                   static_cast<TimedController*>(paused), static_cast<TimedController*>(d)})
            list.Add(t);
        // The one named "paused" is left out: never started, it is neither updated nor removed,
        // yet it still counts as an entry.
        for (LoggingController* t : {a, b, c, self, d})
            t->Start();
        // Two neighbours are finished on purpose: a removal that skipped the entry moving into the
        // gap would leave c behind. Six entries less these two give the count of 4.
        b->Finish();
        c->Finish();
        list.Update(0.5f);
        EXPECT_EQ(g_controllerLog,
                  (std::vector<std::string>{"update a", "delete b", "delete c", "update self", "update d"}));
        EXPECT_EQ(a->elapsed, 0.5f);
        EXPECT_EQ(list.Count(), 4u);
        g_controllerLog.clear();
        list.Update(0.5f);  // the one that finished itself goes now
        EXPECT_EQ(g_controllerLog, (std::vector<std::string>{"update a", "delete self", "update d"}));
        // Cleared inside the scope, so the log checked after it holds only what the list's
        // destructor does.
        g_controllerLog.clear();
    }
    // The list deletes the rest from the last to the first.
    EXPECT_EQ(g_controllerLog, (std::vector<std::string>{"delete d", "delete paused", "delete a"}));
}

TEST(ActorDirectoryChains, RemovingTheMiddleOfThreeKeepsTheOtherTwo)
{
    ServicesScope services;
    TestGame game;
    ActorDirectory directory;
    Actor first("same", "", "");
    Actor middle("same", "", "");
    Actor last("same", "", "");
    for (Actor* a : {&first, &middle, &last})
        directory.Insert(a);
    directory.Remove(&middle);
    std::vector<Actor*> chain;
    // The size limit ends the walk if a bad link ever made the chain circular. The newest actor
    // comes first: inserted as first, middle, last, the chain reads last, first once the middle is
    // out.
    for (Actor* a = directory.FindByName("same"); a && chain.size() < 4; a = a->nextSameName)
        chain.push_back(a);
    EXPECT_EQ(chain, (std::vector<Actor*>{&last, &first}));
    EXPECT_EQ(middle.nextSameName, nullptr);
    // The actors are on the stack and are destroyed before the directory, which was declared
    // earlier, so they are all taken out while still alive.
    directory.Remove(&last);
    directory.Remove(&first);
    EXPECT_EQ(directory.FindByName("same"), nullptr);
}
