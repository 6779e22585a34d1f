// Actor modes, causes, timers, switches, counters, path following and the
// timeline.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Shared/World/Core/BehaviourTestSupport.h"
#include "Engine/Core/Data/TextPropertyReader.h"
#include "Engine/Core/Identity/Crc32.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/Actor/ActorTimeline.h"
#include "Shared/World/Core/Actor/ActorTimers.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/ActorTypes/ActorTypeCache.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Components/PlatformComponent.h"
#include "Shared/World/Events/Causes/CauseArguments.h"
#include "Shared/World/Events/Causes/CauseId.h"
#include "Shared/World/Events/Script/EventTimer.h"
#include "Shared/World/Events/Script/EventTimerList.h"
#include "Shared/World/Events/Script/LinkList.h"
#include "Shared/World/Core/WorldTestSupport.h"
#include "tools/ActorTypeWriter.h"

using namespace WorldTest;

namespace {

// Shared by the mode handlers, the think steps and the timer overrides, so one list shows the
// order in which they ran. SetUp empties it for each test.
std::vector<std::string> g_log;

void EnterIdle(Actor*)
{
    g_log.push_back("enter Idle");
}
void ExitIdle(Actor*)
{
    g_log.push_back("exit Idle");
}
void EnterWalk(Actor*)
{
    g_log.push_back("enter Walk");
}
void UpdateWalk(Actor*, float dt)
{
    // Tenths of a second, rounded: 0.3 gives 3. Adding 0.5 keeps a product just under a whole
    // number from being cut down to the one below.
    g_log.push_back("update Walk " + std::to_string(int(dt * 10.0f + 0.5f)));
}

bool StepA(Actor*)
{
    g_log.push_back("A");
    return true;
}
// Decides whether StepB reports itself done. While it is false, the actor has to run StepB again
// on the next update.
bool g_stepBDone = false;
bool StepB(Actor*)
{
    g_log.push_back("B");
    return g_stepBDone;
}
// Changes the mode from inside a step and still reports itself done. The actor must not apply that
// result to the step list of the mode it has just entered.
bool StepSwitch(Actor* actor)
{
    g_log.push_back("switch");
    actor->SetMode0(1);
    return true;
}

// A null entry ends the list; once the last step is done, the first one runs again.
const ModeStepFunction kIdleSteps[] = {StepA, StepB, nullptr};
// StepA must not run from this list, because StepSwitch has left the mode by then.
const ModeStepFunction kSwitchSteps[] = {StepSwitch, StepA, nullptr};

// The derived table hides "Walk" of the base table and adds "Run".
const ModeTableRow kBase[] = {
    {1, "Idle", EnterIdle, nullptr, ExitIdle, 0, 0, kIdleSteps},
    {2, "Walk", EnterWalk, UpdateWalk, nullptr, 5, 0, nullptr},
    {3, "Sneak", nullptr, nullptr, nullptr, 1, 0, kSwitchSteps},
    {4, "Crawl", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};
// The fields are id, name, enter, update, exit, priority, hidden and steps, and a row with id 0
// and no name ends the table. "WALK" is hidden and differs in case from the base row, so the
// search has to ignore case to be stopped by it.
const ModeTableRow kDerived[] = {
    {20, "WALK", nullptr, nullptr, nullptr, 9, 1, nullptr},
    {21, "Run", nullptr, nullptr, nullptr, 9, 0, nullptr},
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};
const ModeTableChain kBaseLink{kBase, nullptr};
// Searched front to back: the derived rows first, then the base rows.
const ModeTableChain kChain{kDerived, &kBaseLink};

struct Fired {
    int32_t id;
    Actor* other;
    std::string text;  // the mode name argument of the mode causes
};

// Records every cause it raises, then runs its links as usual.
class ModeActor : public Actor {
public:
    using Actor::Actor;
    const ModeTableRow* GetModeTable() override { return table; }
    const ModeTableChain* GetModeTableChain() override { return chain; }
    // The type behind the argument pointer depends on the cause id, so it is cast only for the ids
    // listed here. A counter change is stored as "counter:old>new", for example "2:0>4".
    void FireCause(int32_t id, Actor* other, const void* argument) override
    {
        std::string text;
        if ((id == CauseId::ModeChange || id == CauseId::ParentModeChange) && argument)
            text = static_cast<const char*>(argument);
        if (id == CauseId::Counter && argument) {
            const auto* change = static_cast<const CounterCauseArgument*>(argument);
            text = std::to_string(change->counter) + ":" + std::to_string(change->oldValue) + ">" +
                   std::to_string(change->newValue);
        }
        // Recorded before the base class runs the links, so a cause raised by one of those links
        // is listed after the cause that led to it.
        fired.push_back({id, other, text});
        Actor::FireCause(id, other, argument);
    }
    void OnTimerExpired() override { g_log.push_back("timer"); }
    void OnSubTimerExpired(int32_t index) override { g_log.push_back("sub " + std::to_string(index)); }
    std::vector<int32_t> Ids() const
    {
        std::vector<int32_t> ids;
        for (const Fired& f : fired)
            ids.push_back(f.id);
        return ids;
    }

    const ModeTableRow* table = kBase;
    // While this is null the actor uses its single table; the search test sets it to try the
    // chain.
    const ModeTableChain* chain = nullptr;
    std::vector<Fired> fired;
};

class ActorModes : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_log.clear();
        g_stepBDone = false;
    }
    // Members are destroyed in reverse order, so the game goes first, while the services and
    // behaviours set up before it still exist.
    ServicesScope services;
    BehaviourScope behaviour;
    TestGame game;
};

} // namespace

TEST_F(ActorModes, SearchesTheChainAndStopsAtAHiddenRow)
{
    // Names are matched without regard to case. A hidden row ends the search by name, so the base
    // table's "Walk" is not reached. By id, the hidden row 20 is not found either, but the base
    // row 2 is, because its id is not the one that was hidden.
    ModeActor actor("modes", "", "");
    actor.chain = &kChain;
    EXPECT_EQ(actor.FindMode("walk"), nullptr);  // hidden in the derived table
    EXPECT_EQ(actor.FindModeId("run"), 21);
    EXPECT_EQ(actor.FindModeId("idle"), 1);      // inherited from the base table
    EXPECT_EQ(actor.FindModeById(20), nullptr);
    EXPECT_EQ(actor.FindModeById(2)->name, std::string("Walk"));
    // A hidden mode, or no name at all, is refused even though priorities are not being respected.
    EXPECT_FALSE(actor.SetModeByName("Walk", false));
    EXPECT_FALSE(actor.SetModeByName(nullptr, false));
    EXPECT_TRUE(actor.SetModeByName("RUN", false));
    EXPECT_TRUE(IsInState(&actor, "run"));
    EXPECT_EQ(actor.FindMode("Nothing"), nullptr);

    actor.chain = nullptr;  // the single table
    EXPECT_EQ(actor.FindModeId("walk"), 2);
}

TEST_F(ActorModes, ChangesRunHandlersAndCausesInOrder)
{
    Actor parent("parent", "", "");
    ModeActor* actor = new ModeActor("modes", "", "");
    ModeActor* child = new ModeActor("child", "", "");
    parent.AttachChild(actor);
    actor->AttachChild(child);

    EXPECT_TRUE(actor->SetMode0(0));  // no state: its id counts as 0
    EXPECT_TRUE(actor->fired.empty());
    // A mode change calls the old row's exit handler, then the new row's enter handler, and raises
    // a cause on the actor and on its child. Idle is the first mode, so no exit runs here.
    EXPECT_TRUE(actor->SetMode0(1));
    EXPECT_TRUE(actor->SetMode0(1));  // the current id: nothing runs
    EXPECT_TRUE(actor->SetModeByName0("Walk"));
    EXPECT_EQ(g_log, (std::vector<std::string>{"enter Idle", "exit Idle", "enter Walk"}));
    // Four of the calls above succeeded after the first check of the list being empty or before
    // it, but two of them asked for the current id, which counts as success and raises nothing.
    ASSERT_EQ(actor->fired.size(), 2u);
    // The argument names the mode being left: there was none before Idle, and Idle came before
    // Walk.
    EXPECT_EQ(actor->fired[0].text, "");
    EXPECT_EQ(actor->fired[1].text, "Idle");
    ASSERT_EQ(child->fired.size(), 2u);
    EXPECT_EQ(child->fired[1].id, CauseId::ParentModeChange);
    // The child is told which actor changed, along with the same name of the old mode.
    EXPECT_EQ(child->fired[1].other, actor);
    EXPECT_EQ(child->fired[1].text, "Idle");
    EXPECT_EQ(actor->modeState->previousModeId, 1);
    EXPECT_STREQ(actor->GetModeName(), "Walk");

    // Priority: Crawl (0) may not replace Walk (5) when it is respected.
    EXPECT_FALSE(actor->SetMode(4, true));
    // Without respect for priorities, Crawl (0) may replace Walk (5).
    EXPECT_TRUE(actor->SetMode(4, false));
    // An equal priority is enough: Idle (0) and Crawl (0) replace each other.
    EXPECT_TRUE(actor->SetMode(1, true));
    EXPECT_TRUE(actor->SetMode(4, true));
    // A lock refuses every change; an unknown id is refused by the table.
    actor->SetModeLock(true);
    EXPECT_FALSE(actor->SetMode0(1));
    actor->SetModeLock(false);
    EXPECT_FALSE(actor->SetMode0(99));
    // Refused changes leave the state as it was, so Crawl is still current.
    EXPECT_EQ(actor->modeState->modeId, 4);

    // Handlers switched off, or a dead actor: no handlers, still the change.
    g_log.clear();
    actor->SetModeHandlersEnabled(false);
    // Idle has an enter handler, so the empty log below shows that it was skipped.
    EXPECT_TRUE(actor->SetMode0(1));
    actor->SetModeHandlersEnabled(true);
    actor->alive = 0;
    // Leaving Idle would log "exit Idle" on a living actor. Mode 0 has no row, so the state's row
    // becomes null while the previous id is still kept.
    EXPECT_TRUE(actor->SetMode0(0));
    EXPECT_TRUE(g_log.empty());
    EXPECT_EQ(actor->modeState->row, nullptr);
    EXPECT_EQ(actor->modeState->previousModeId, 1);
}

TEST_F(ActorModes, AnActorWithoutModesStillHoldsANumber)
{
    ModeActor actor("plain", "", "");
    actor.table = nullptr;
    // With no table to check against, any number is accepted and the change still raises its
    // cause; there is just no name to report.
    EXPECT_TRUE(actor.SetMode0(7));
    ASSERT_NE(actor.modeState, nullptr);
    EXPECT_EQ(actor.modeState->modeId, 7);
    EXPECT_STREQ(actor.GetModeName(), "");
    EXPECT_EQ(actor.Ids(), std::vector<int32_t>{CauseId::ModeChange});
}

TEST_F(ActorModes, UpdatesRunTheHandlerAndOneThinkStepAtATime)
{
    ModeActor actor("steps", "", "");
    actor.SetMode0(1);
    // Drops the "enter Idle" entry so that the log holds think steps alone.
    g_log.clear();
    for (int i = 0; i < 3; ++i)
        actor.Update(0.1f);
    // A, then B until it is done; B refuses so it runs again.
    EXPECT_EQ(g_log, (std::vector<std::string>{"A", "B", "B"}));
    g_stepBDone = true;
    actor.Update(0.1f);  // B done: back to the first
    actor.Update(0.1f);
    EXPECT_EQ(g_log.back(), "A");
    // Five updates of 0.1 each. Going back to the first step does not restart the time in the
    // mode.
    EXPECT_FLOAT_EQ(actor.modeState->timeInMode, 0.5f);

    actor.SetModeUpdateEnabled(false);
    // Clears the entries above, so an empty log proves that no step ran while updates were off.
    g_log.clear();
    actor.Update(0.1f);
    EXPECT_TRUE(g_log.empty());
    actor.SetModeUpdateEnabled(true);

    // A step that changes the mode is not advanced past afterwards.
    actor.SetMode0(3);
    g_log.clear();
    actor.Update(0.1f);
    EXPECT_EQ(g_log, (std::vector<std::string>{"switch", "enter Idle"}));
    EXPECT_EQ(actor.modeState->modeId, 1);
    // Still at the first step of Idle. Had the result of StepSwitch been applied to the new list,
    // this would point at StepB.
    EXPECT_EQ(actor.modeState->currentStep, kIdleSteps);

    actor.SetMode0(2);
    g_log.clear();
    // Walk has an update handler and no steps, so the handler's entry is the whole log.
    actor.Update(0.3f);
    EXPECT_EQ(g_log, std::vector<std::string>{"update Walk 3"});
}

TEST_F(ActorModes, ModeSwitchesOnlyCreateTheStateToTurnSomethingOff)
{
    Actor actor("switches", "", "");
    // Both switches start on, so asking for "on" needs no state to record it.
    actor.SetModeUpdateEnabled(true);
    actor.SetModeHandlersEnabled(true);
    EXPECT_EQ(actor.modeState, nullptr);
    actor.SetModeHandlersEnabled(false);
    ASSERT_NE(actor.modeState, nullptr);
    EXPECT_EQ(actor.modeState->handlersEnabled, 0);
    // Creating the state for one switch leaves the other at its default of on.
    EXPECT_EQ(actor.modeState->updateEnabled, 1);
}

TEST_F(ActorModes, OwnLinksFireBeforeTheTypes)
{
    // The event's delay serves as a label: each link leaves a timer behind, and its length tells
    // which list the link came from.
    auto delayed = [](float seconds) {
        Tools::LinkBlock block;
        block.cause = "Died";
        block.events.push_back(Tools::LinkEntry{"Turn invisible", {Tools::LinkKey::Float("eD", seconds)}});
        return block;
    };
    Tools::ActorTypeDescription description;
    description.name = "types\\order.atr";
    description.links = {delayed(7.0f)};
    std::string typeText = Tools::ActorTypeText({description});
    ActorType* type = game.GetTypeCache()->LoadFromMemory(typeText.data(), int32_t(typeText.size()));
    ASSERT_NE(type, nullptr);

    Actor actor("ordered", "", "");
    type->ApplyDefaults(&actor);
    std::string own = Tools::LinkBlocksText({delayed(5.0f)});
    TextPropertyReader reader;
    reader.OpenMemory(own.data(), int32_t(own.size()));
    // The reader has to stand on an entry before the list can read from it.
    reader.Next();
    actor.GetLinkList()->Read(reader, 0);
    actor.FireCause(CauseId::Died, nullptr, nullptr);
    ASSERT_NE(actor.eventTimers, nullptr);
    ASSERT_EQ(actor.eventTimers->Count(), 2u);
    // Timers are kept in the order they were created, so 5 seconds first means that the actor's
    // own links ran before those of its type.
    EXPECT_EQ(actor.eventTimers->Get(0)->GetSecondsLeft(), 5.0f);
    EXPECT_EQ(actor.eventTimers->Get(1)->GetSecondsLeft(), 7.0f);
    // An id of 32 or more walks the lists whatever their masks.
    actor.FireCause(CauseId::Spawned, nullptr, nullptr);
    // Neither list has a block for this cause, so walking them adds no timer.
    EXPECT_EQ(actor.eventTimers->Count(), 2u);
}

TEST_F(ActorModes, TimersAcrossFramesOfTheGameClock)
{
    Platform::HeadlessBackend& headless = Platform::UseHeadless();
    // The frequency and the game's seconds per tick must agree: 100000000 ticks of 1e-9 seconds
    // make the 0.1 s of a frame.
    headless.SetTimeStampFrequency(1000000000u);
    game.secondsPerTick = 1e-9;
    Level* level = game.CreateLevel("timers");
    game.PushLevel(level, 0, 0);
    ModeActor* actor = new ModeActor("timed", "", "");
    Level::AddAndInitialiseActor(level, actor, nullptr);
    // With frames of 0.1 s, the sub timer of 0.15 runs out in the second timed frame, the main
    // timer of 0.25 in the third and the hold of 0.45 in the fifth.
    actor->SetTimer(0.25f);
    actor->GetTimers()->subTimers.PushBack(0.0f);  // not running
    actor->timers->subTimers.PushBack(0.15f);
    actor->Hold(0.45f);
    // Drops the causes raised during setup, including that of the hold, so the lists below start
    // with the first timer.
    actor->fired.clear();
    auto frame = [&] {
        headless.AdvanceClock(100000000);  // 0.1 s
        game.Tick();
    };
    frame();  // the first frame has no time
    for (int i = 0; i < 2; ++i)
        frame();
    // Sub timers are numbered from 1 and one that is not running keeps its place, so the second
    // entry reports 2.
    EXPECT_EQ(g_log, std::vector<std::string>{"sub 2"});
    EXPECT_TRUE(actor->IsHeld());
    frame();
    EXPECT_EQ(g_log, (std::vector<std::string>{"sub 2", "timer"}));
    EXPECT_EQ(actor->Ids(), std::vector<int32_t>{CauseId::TimerExpired});
    frame();
    frame();
    EXPECT_FALSE(actor->IsHeld());
    EXPECT_EQ(actor->Ids(), (std::vector<int32_t>{CauseId::TimerExpired, CauseId::Released}));

    // Held until released; a second hold fires nothing more.
    actor->fired.clear();
    // A negative time holds the actor until something releases it.
    actor->Hold(-1.0f);
    actor->Hold(2.0f);
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_TRUE(actor->IsHeld());
    // A hold of zero seconds acts as a release.
    actor->Hold(0.0f);
    EXPECT_EQ(actor->Ids(), (std::vector<int32_t>{CauseId::Held, CauseId::Released}));
    actor->Release();  // not held: nothing
    EXPECT_EQ(actor->fired.size(), 2u);
}

TEST_F(ActorModes, InactiveAliveAndSwitches)
{
    ModeActor actor("switch", "", "");
    // The second argument sets the flag that keeps the timers running while the actor is inactive.
    actor.SetInactiveFor(2.0f, true);
    EXPECT_EQ(actor.alive, 0);
    EXPECT_TRUE(actor.behaviourFlags & Actor::kBehaviourTimersWhileInactive);
    // Leaves 0.5 of the 2 seconds, so the actor is still off; the next call uses up exactly the
    // rest and revives it.
    actor.ServiceInactiveTime(1.5f);
    EXPECT_EQ(actor.alive, 0);
    actor.ServiceInactiveTime(0.5f);
    EXPECT_EQ(actor.alive, 1);
    EXPECT_EQ(actor.timers->inactiveTime, 0.0f);
    // A negative time never runs down, so even 100 seconds do not bring the actor back. Setting it
    // to 0 does.
    actor.SetInactiveFor(-1.0f, false);
    actor.ServiceInactiveTime(100.0f);
    EXPECT_EQ(actor.alive, 0);
    actor.SetInactiveFor(0.0f, false);
    EXPECT_EQ(actor.alive, 1);
    actor.SetAlive(false);
    // Switching the actor off directly is stored the same way as an unlimited inactive time.
    EXPECT_EQ(actor.timers->inactiveTime, -1.0f);
    actor.SetAlive(true);
    EXPECT_EQ(actor.timers->inactiveTime, 0.0f);

    // Counters of an actor that is off do not change and fire nothing.
    actor.SetCounterCount(2);
    actor.fired.clear();
    actor.TurnOn();
    actor.SetCounter(2, 4);
    actor.AddToCounter(2, 3);
    actor.ToggleCounter(1);
    actor.ToggleCounter(1);
    actor.TurnOff();
    actor.AddToCounter(1, 9);
    // Unlocking lets this counter change although the actor is off. That is why the last cause
    // reads "2:7>1", while the addition of 9 to counter 1 left no trace.
    actor.UnlockCounter(2);
    actor.SetCounter(2, 1);
    // Turned on, four counter changes, turned off, and the change of the unlocked counter.
    ASSERT_EQ(actor.fired.size(), 7u);
    EXPECT_EQ(actor.fired[0].id, CauseId::TurnedOn);
    EXPECT_EQ(actor.fired[1].text, "2:0>4");
    EXPECT_EQ(actor.fired[2].text, "2:4>7");
    EXPECT_EQ(actor.fired[3].text, "1:0>1");
    EXPECT_EQ(actor.fired[4].text, "1:1>0");
    EXPECT_EQ(actor.fired[5].id, CauseId::TurnedOff);
    EXPECT_EQ(actor.fired[6].text, "2:7>1");
    // Counters are numbered from 1, so with two of them both 3 and 0 fall outside.
    actor.AddToCounter(3, 1);  // out of range
    actor.AddToCounter(0, 1);
    EXPECT_EQ(actor.fired.size(), 7u);
}

TEST_F(ActorModes, PathFollowingFiresDepartureAndArrival)
{
    Level level("paths");
    ModeActor* actor = new ModeActor("follower", "", "");
    level.AddActor(actor, nullptr);
    // Used as an identity to be stored and compared; it does not point at a real Path, so nothing
    // here may read through it.
    Path* path = reinterpret_cast<Path*>(&level);  // an opaque path of the double
    services.simulation.pathsById[4] = path;
    actor->FollowPathById(4);
    ASSERT_TRUE(actor->extras && actor->extras->pathFollower);
    // The simulation double hands out its own follower type behind the actor's pointer, which
    // makes this cast valid with the double installed and not otherwise.
    FakeFollower* follower = reinterpret_cast<FakeFollower*>(actor->extras->pathFollower);
    EXPECT_EQ(follower->path, path);
    EXPECT_EQ(follower->attachedTo, actor);

    actor->fired.clear();
    // The fake takes on these values during its next update. The actor raises a cause when a node
    // differs after the update: slot 3 leads to the departure and slot 2 to the arrival.
    follower->afterUpdate[3] = 0;  // departs node 0 during the next update
    actor->UpdatePathFollowing(0.1f);
    follower->afterUpdate[2] = 1;
    actor->UpdatePathFollowing(0.1f);
    actor->UpdatePathFollowing(0.1f);  // nothing changed
    EXPECT_EQ(actor->Ids(), (std::vector<int32_t>{CauseId::PathDepart, CauseId::PathArrive}));
    EXPECT_EQ(actor->GetPathArrivedNode(), 1);
    // The third update changed no node and raised no cause, but it did reach the follower.
    EXPECT_EQ(follower->updates.size(), 3u);

    // Held: attached again when marked, but not moved.
    actor->MarkPathFollowerForAttach();
    actor->Hold(-1.0f);
    actor->UpdatePathFollowing(0.1f);
    // One attachment came from FollowPathById and one from the mark. The update count stays at 3
    // because a held actor does not advance.
    EXPECT_EQ(follower->attachCount, 2);
    EXPECT_EQ(follower->updates.size(), 3u);
    actor->Release();

    // A platform sinks the path by its sag.
    actor->extras->platform = WorldNew<PlatformComponent>();
    actor->extras->platform->sag.current = 0.25f;
    actor->UpdatePathFollowing(0.1f);
    EXPECT_TRUE(follower->hadOffset.back());
    // The sag is a depth, so a sag of 0.25 becomes an offset of -0.25 in y.
    EXPECT_EQ(follower->lastOffset.y, -0.25f);

    actor->TurnOn();
    actor->TurnOff();
    EXPECT_TRUE(follower->paused);
    // Without a path the follower is of no more use. Dropping it must also give it back to the
    // simulation, which the count of live followers checks.
    actor->SetPath(nullptr);
    actor->DropUnusedPathFollower();
    EXPECT_EQ(actor->extras->pathFollower, nullptr);
    EXPECT_EQ(services.simulation.liveFollowers, 0);
}

TEST_F(ActorModes, AFollowerReadFromDataIsKeptOnlyWhenItSlides)
{
    Actor still("still", "", "");
    // A speed alone does not make the follower worth keeping, so the actor ends up without extras.
    EntryReader a(Form::Text, Tools::PropertyNode::Float("PathSpeed", 2.0f));
    EXPECT_TRUE(still.ReadProperty(a.Reader()));
    EXPECT_EQ(still.extras, nullptr);
    Actor sliding("sliding", "", "");
    // The binary form is used here and the text form above, so both kinds of reader are covered.
    EntryReader b(Form::Binary, Tools::PropertyNode::Int("SlidesOnPath", 1));
    EXPECT_TRUE(sliding.ReadProperty(b.Reader()));
    ASSERT_TRUE(sliding.extras && sliding.extras->pathFollower);
    EXPECT_EQ(services.simulation.liveFollowers, 1);
}

TEST_F(ActorModes, TheTimelineLoopsItsClockAndFollowsTheAnimation)
{
    Tools::TypeLinkList clock;
    clock.animation = "";
    // The length of the clock's loop in seconds.
    clock.time = 2.0f;
    Tools::LinkBlock onTime;
    onTime.cause = "Time";
    onTime.events.push_back(Tools::LinkEntry{"Turn invisible", {}});
    clock.links = {onTime};
    Tools::TypeLinkList walk;
    walk.animation = "anims\\walk.an";
    walk.links = {onTime};
    Tools::ActorTypeDescription description;
    description.name = "types\\timeline.atr";
    description.linkLists = {clock, walk};
    std::string text = Tools::ActorTypeText({description});
    ActorType* type = game.GetTypeCache()->LoadFromMemory(text.data(), int32_t(text.size()));
    ASSERT_NE(type, nullptr);

    ModeActor actor("timeline", "", "");
    // Before the type's defaults are applied there is no timeline, and the time reads as 0.
    EXPECT_EQ(actor.GetTimelineCurrentTime(), 0.0f);
    type->ApplyDefaults(&actor);
    ASSERT_NE(actor.timeline, nullptr);
    std::vector<float> times;
    for (int i = 0; i < 5; ++i) {
        actor.Update(0.5f);
        times.push_back(actor.GetTimelineCurrentTime());
    }
    // The clock may stand exactly on its length of 2.0; the next step reaches 2.5 and wraps to
    // 0.5. Steps of 0.5 are exact in floating point, so the values can be compared for equality.
    EXPECT_EQ(times, (std::vector<float>{0.5f, 1.0f, 1.5f, 2.0f, 0.5f}));
    // After the wrap the previous time is 0.5 as well, not the 2.0 of the update before.
    EXPECT_EQ(actor.GetTimelinePreviousTime(), 0.5f);
    EXPECT_FALSE(actor.IsTimelineAnimationDriven());
    int timeCauses = 0;
    for (const Fired& f : actor.fired)
        timeCauses += f.id == CauseId::Time;
    EXPECT_EQ(timeCauses, 0);  // fired through the lists, not the actor's own

    // The animation list of the animation playing.
    const char* normal = "anims\\walk.an";
    // Lists are matched by the checksum of the animation's name, so the spelling has to be the one
    // the type's list uses, backslash included.
    uint32_t key = Crc32(normal, std::strlen(normal));
    actor.timeline->AnimationProgress(&actor, 0.25f, 0.5f, key);
    EXPECT_TRUE(actor.IsTimelineAnimationDriven());
    EXPECT_EQ(actor.GetAnimationPreviousTime(), 0.25f);
    EXPECT_EQ(actor.GetAnimationCurrentTime(), 0.5f);
    EXPECT_NE(actor.timeline->animationLinks, nullptr);
    // No list has this key, so the links of the earlier animation must be let go rather than stay
    // active.
    actor.timeline->AnimationProgress(&actor, 0.5f, 0.6f, 12345u);
    EXPECT_EQ(actor.timeline->animationLinks, nullptr);
}

TEST_F(ActorModes, MessagesGoToTheTargetsHandler)
{
    // Returns the id plus the argument, so the 3 + 4 = 7 below shows that both values arrive and
    // that the handler's result is passed back to the sender.
    class Listener : public Actor {
    public:
        using Actor::Actor;
        int32_t OnMessage(Actor* sender, int32_t id, void*, int32_t argument) override
        {
            from = sender;
            return id + argument;
        }
        Actor* from = nullptr;
    };
    Actor sender("sender", "", "");
    Listener target("target", "", "");
    EXPECT_EQ(sender.SendMessage(&target, 3, nullptr, 4), 7);
    EXPECT_EQ(target.from, &sender);
    // With no target there is no handler to ask, and the result is 0.
    EXPECT_EQ(sender.SendMessage(nullptr, 3, nullptr, 4), 0);
}
