/*
 * Runs the number-related script events end to end: timers, counters, history values, expressions,
 * the clock, time warp, key sequences, the language and memory unit jobs. A test describes actors
 * and links in code. The fixture writes them as a type file and an instance file, loads those into
 * a level, fires a cause by actor name and reads the resulting state. Many results are read
 * through level variables, because "Calc." links count there how often a cause was raised. The
 * suites run once with text files and once with binary ones, so both must load to the same
 * behaviour.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "App/GameSettings.h"
#include "App/Save/SaveDevice.h"
#include "App/Save/SaveJob.h"
#include "Engine/Core/Data/HistoryTable.h"
#include "Engine/Core/Runtime/EngineRuntime.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/Headless/HeadlessDisk.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Actor/ActorTimers.h"
#include "Shared/World/Core/Components/KeySequenceComponent.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Game/TimeOfDay.h"
#include "Shared/World/Core/WorldTestSupport.h"
#include "Shared/World/Events/Causes/CauseId.h"
#include "Shared/World/Events/ScriptTestSupport.h"
#include "Support/TempDir.h"
#include "tools/ActorTypeWriter.h"
#include "tools/InstanceFileWriter.h"
#include "tools/KeyValueTableWriter.h"

using ScriptTest::Format;
using Tools::LinkBlock;
using Tools::LinkEntry;
using Tools::LinkKey;
using Tools::PropertyNode;

namespace {

// Takes both lists by value and moves them into the block, so callers can pass braced lists.
// Without cause keys the link carries no condition of its own.
LinkBlock Link(const char* cause, std::vector<LinkEntry> events, std::vector<LinkKey> causeKeys = {})
{
    LinkBlock block;
    block.cause = cause;
    block.causeKeys = std::move(causeKeys);
    block.events = std::move(events);
    return block;
}

// An actor of the test type with a name, counters and links.
Tools::InstanceActor Placed(const std::string& name, std::vector<LinkBlock> links, int32_t counters = 0,
                            std::vector<PropertyNode> more = {})
{
    Tools::InstanceActor actor;
    actor.type = "$/types/thing.atr";
    actor.properties = {PropertyNode::Text("Name", name)};
    // The property is written only for a nonzero count, so an actor placed with 0 has no
    // "Counters" property at all. The "none" actor of the counter test depends on that.
    if (counters)
        actor.properties.push_back(PropertyNode::Int("Counters", counters));
    for (PropertyNode& node : more)
        actor.properties.push_back(node);
    actor.links = std::move(links);
    return actor;
}

// Counts the "Counter" causes of counters 1 to 3 of the type's actors in M9 and the "History" causes in M10.
std::vector<LinkBlock> CountingTypeLinks()
{
    auto counter = [](int32_t n) {
        return Link("Counter", {{"Calc.", {LinkKey::Text("F", "M9 = M9 + 1")}}}, {LinkKey::Int("N", n), LinkKey::Int("C", 9)});
    };
    // The history link is narrowed to item 2 of "Score" at INT_MAX. Other history changes leave
    // M10 alone, so a test can tell a saturated announcement from an ordinary one.
    return {counter(1), counter(2), counter(3),
            Link("History", {{"Calc.", {LinkKey::Text("F", "M10 = M10 + 1")}}},
                 {LinkKey::Text("HstF", "Score"), LinkKey::Int("Itm", 2), LinkKey::Int("Comp", 0),
                  LinkKey::Int("Val", INT_MAX)})};
}

// Replaces the two job hooks with plain counts, so a test can tell a job that was prepared from
// one that also finished.
class GameWithHooks : public WorldTest::TestGame {
public:
    void PrepareMemoryUnitJob(SaveRequest*) override { ++prepared; }
    void OnMemoryUnitJobDone5(SaveRequest*) override { ++existsDone; }
    int prepared = 0;
    int existsDone = 0;
};

// Shared fixture that owns the folder, services, game and level. The member order matters: the
// level is pushed by its initialiser onto a game that must already exist, and both are ready when
// the constructor body loads the history and clears the variables.
class NumberEvents : public ::testing::TestWithParam<Format> {
protected:
    NumberEvents()
    {
        // The data path and the three history files have to be in place before LoadHistory reads
        // them.
        game.SetDataPath(dir.Path().c_str());
        std::vector<std::string> score;
        std::vector<std::string> flags;
        // "Score" items start at ten times their number, so item 3 starts at 30, while "Flags"
        // items carry no value and start at 0. The tests' expected sums and resets rest on these
        // defaults.
        for (int i = 1; i <= 12; ++i) {
            score.push_back("S" + std::to_string(i) + " <" + std::to_string(i * 10) + ">");
            flags.push_back("F" + std::to_string(i));
        }
        Tools::KeyValueTableWriter::History("Score", score).WriteFile(dir.Write("Data/History/Score.hst", ""));
        Tools::KeyValueTableWriter::History("Flags", flags).WriteFile(dir.Write("Data/History/Flags.hst", ""));
        // The order in this list gives the files their numbers: "Score" is file 1 and "Flags" is
        // file 2 in History() and in packed references.
        Tools::NameListWriter()
            .Add("Data\\History\\Score.hst")
            .Add("Data\\History\\Flags.hst")
            .WriteFile(dir.Write("Data/History/history.txt", ""));
        game.LoadHistory();
        ClearLevelVariables();
    }

    // Writes the type before loading the instances that refer to it. The type's links apply to
    // each placed actor on top of its own, which is why one announcement can be counted once per
    // actor. A second call overwrites the same files and loads into whatever level is current.
    void Load(const std::vector<Tools::InstanceActor>& actors, std::vector<LinkBlock> typeLinks = CountingTypeLinks())
    {
        Tools::ActorTypeDescription type;
        type.name = "$/types/thing.atr";
        type.links = std::move(typeLinks);
        Tools::InstanceFileWriter instances;
        for (const Tools::InstanceActor& actor : actors)
            instances.Actor(actor);
        // Both forms go to the same paths, so the file name gives no hint of which one is being
        // loaded.
        if (GetParam() == Format::Text) {
            dir.Write("types/thing.atr", Tools::ActorTypeText({type}));
            dir.Write("levels/numbers.ati", instances.Text());
        } else {
            dir.Write("types/thing.atr", Tools::ActorTypeBinary({type}));
            dir.Write("levels/numbers.ati", instances.Binary());
        }
        level->LoadInstanceFile("$/levels/numbers.ati", nullptr);
    }

    // A missing name is reported with its text but does not end the test, and callers use the
    // result at once, so the name must be one that was loaded.
    Actor* Named(const char* name)
    {
        Actor* actor = level->FindActorByName(name);
        EXPECT_NE(actor, nullptr) << name;
        return actor;
    }
    void Fire(const char* name) { Named(name)->FireCause(CauseId::Died, nullptr, nullptr); }
    // Scripts and tests number counters from 1 while the array starts at 0, so n = 1 reads element
    // 0. The actor must have been placed with at least n counters.
    int32_t CounterOf(const char* name, int32_t n) { return (*Named(name)->extras->counters)[size_t(n - 1)].value; }
    float& M(int32_t n) { return level->expressionVariables[n]; }
    void ClearLevelVariables()
    {
        for (float& v : level->expressionVariables)
            v = 0.0f;
    }
    // A history reference holds the file in its upper 16 bits and the item in its lower 16: file
    // 2, item 7 is 0x20007.
    int32_t History(int32_t file, int32_t item) { return game.GetHistoryValue(uint32_t(file) << 16 | uint32_t(item)); }

    TestSupport::TempDir dir;
    WorldTest::ServicesScope services;
    GameWithHooks game;
    // On the game's stack, as a played level is; the game deletes it.
    Level* level = game.PushLevel(new Level("numbers"), 0, 0);
};

INSTANTIATE_TEST_SUITE_P(Formats, NumberEvents, ::testing::Values(Format::Text, Format::Binary),
                         [](const auto& info) { return std::string(ScriptTest::FormatName(info.param)); });

// Gives each row its own actor, sets the current time, fires the event and compares the timer. The
// separate start and stop events follow, to show that they end up in the same timer.
TEST_P(NumberEvents, TimerModesSetStopExtendShortenAndLimit)
{
    struct Case {
        int32_t mode;
        float time;
        float current;
        float expected;
    };
    // Columns are mode, time, current and expected. Mode 0 sets, 1 stops, 2 adds (5 + 2 = 7), 3
    // subtracts (5 - 2 = 3), 4 keeps the longer and 5 the shorter time. Setting 0 or subtracting 9
    // from 5 gives 0.0001 instead of 0, so the timer still runs out rather than counting as
    // stopped. The unknown mode 9 changes nothing.
    const Case cases[] = {
        {0, 2.0f, 5.0f, 2.0f},   {0, 0.0f, 5.0f, 0.0001f}, {1, 2.0f, 5.0f, 0.0f},    {2, 2.0f, 5.0f, 7.0f},
        {2, 2.0f, 0.0f, 2.0f},   {3, 2.0f, 5.0f, 3.0f},    {3, 9.0f, 5.0f, 0.0001f}, {4, 6.0f, 5.0f, 6.0f},
        {4, 4.0f, 5.0f, 5.0f},   {5, 6.0f, 5.0f, 5.0f},    {5, 4.0f, 5.0f, 4.0f},    {9, 4.0f, 5.0f, 5.0f},
    };
    std::vector<Tools::InstanceActor> actors;
    for (size_t i = 0; i < std::size(cases); ++i)
        actors.push_back(Placed("t" + std::to_string(i),
                                {Link("Died", {{"Timer", {LinkKey::Int("A", cases[i].mode), LinkKey::Float("T", cases[i].time)}}})}));
    actors.push_back(Placed("start5", {Link("Died", {{"Start timer", {LinkKey::Float("eD", 5.0f)}}})}));
    actors.push_back(Placed("start", {Link("Died", {{"Start timer", {}}})}));
    actors.push_back(Placed("stop", {Link("Died", {{"Stop timer", {LinkKey::Float("eD", 5.0f)}}})}));
    Load(actors);
    for (size_t i = 0; i < std::size(cases); ++i) {
        std::string name = "t" + std::to_string(i);
        Named(name.c_str())->SetTimer(cases[i].current);
        Fire(name.c_str());
        EXPECT_FLOAT_EQ(Named(name.c_str())->timers->timer, cases[i].expected) << "mode " << cases[i].mode;
    }
    // The shortest time runs out in the next update.
    Named("t1")->UpdateTimers(1.0f / 60.0f);
    EXPECT_EQ(Named("t1")->timers->timer, 0.0f);
    // "Start timer" fires at once: its delay is the timer's time.
    Named("stop")->SetTimer(3.0f);
    for (const char* name : {"start5", "start", "stop"})
        Fire(name);
    EXPECT_FLOAT_EQ(Named("start5")->timers->timer, 5.0f);
    // No event timer was created, which shows that the 5 seconds were not also used to postpone
    // the event.
    EXPECT_EQ(Named("start5")->eventTimers, nullptr);
    // A start without a time gets the same shortest time as mode 0 with 0.
    EXPECT_FLOAT_EQ(Named("start")->timers->timer, 0.0001f);
    EXPECT_FLOAT_EQ(Named("stop")->timers->timer, 0.0f);
}

// Here A 0 sets, 1 adds, 2 toggles, 3 locks and 4 unlocks, and a missing or zero N means all
// counters. Without A nothing happens. An N past the actor's counters, such as 4 or INT_MAX on
// three counters, must be ignored without touching memory outside the array.
TEST_P(NumberEvents, CounterActionsAndTheirCauses)
{
    Load({Placed("setAll", {Link("Died", {{"CounterE", {LinkKey::Int("A", 0), LinkKey::Int("V", 3)}}})}, 3),
          Placed("noAction", {Link("Died", {{"CounterE", {LinkKey::Int("V", 3)}}})}, 3),
          Placed("add2", {Link("Died", {{"CounterE", {LinkKey::Int("A", 1), LinkKey::Int("N", 2), LinkKey::Int("V", -4)}}})}, 3),
          Placed("toggle", {Link("Died", {{"CounterE", {LinkKey::Int("A", 2)}}})}, 2),
          Placed("outside", {Link("Died", {{"CounterE", {LinkKey::Int("A", 0), LinkKey::Int("N", 4), LinkKey::Int("V", 1)}}})}, 3),
          Placed("none", {Link("Died", {{"CounterE", {LinkKey::Int("A", 0), LinkKey::Int("V", 1)}}})}),
          Placed("huge", {Link("Died", {{"CounterE", {LinkKey::Int("A", 1), LinkKey::Int("N", INT_MAX), LinkKey::Int("V", 1)}}})}, 3),
          Placed("locked", {Link("Died", {{"CounterE", {LinkKey::Int("A", 3), LinkKey::Int("N", 1)}},
                                          {"CounterE", {LinkKey::Int("A", 0), LinkKey::Int("V", 8)}},
                                          {"CounterE", {LinkKey::Int("A", 4), LinkKey::Int("N", 0)}},
                                          {"CounterE", {LinkKey::Int("A", 1), LinkKey::Int("V", 1)}}})}, 2)});
    // "none" has no counters to read afterwards; firing it shows that the event copes with their
    // absence, and the total in M9 shows that it raised nothing.
    for (const char* name : {"setAll", "noAction", "add2", "toggle", "outside", "none", "huge", "locked"})
        Fire(name);
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(CounterOf("setAll", n), 3);
        EXPECT_EQ(CounterOf("noAction", n), 0);
        EXPECT_EQ(CounterOf("outside", n), 0);
        EXPECT_EQ(CounterOf("huge", n), 0);
    }
    EXPECT_EQ(CounterOf("add2", 1), 0);
    EXPECT_EQ(CounterOf("add2", 2), -4);
    EXPECT_EQ(CounterOf("toggle", 1), 1);
    EXPECT_EQ(CounterOf("toggle", 2), 1);
    // Counter 1 was locked while the others were set to 8, then all unlocked and raised by one.
    EXPECT_EQ(CounterOf("locked", 1), 1);
    EXPECT_EQ(CounterOf("locked", 2), 9);
    // Raises: 3 + 1 + 2 + 1 + 2 (a locked counter raises nothing), counted by the type's "Counter" link.
    EXPECT_EQ(M(9), 9.0f);
}

// Actions 5 to 9 write a counter to a level variable and 10 to 13 read one back. Action 5 goes to
// M1 and 9 to M5, while 10 reads M1 and 13 reads M4. Reading converts float to int, so
// out-of-range values and NaN need a defined result.
TEST_P(NumberEvents, CountersMoveToAndFromLevelVariablesRoundedAndClamped)
{
    auto move = [](int32_t a, int32_t n) { return Link("Died", {{"CounterE", {LinkKey::Int("A", a), LinkKey::Int("N", n)}}}); };
    Load({Placed("out", {move(5, 2), move(9, 1)}, 2), Placed("in", {move(10, 1), move(11, 2), move(12, 3), move(13, 4)}, 4),
          Placed("noN", {move(5, 0)}, 2),
          Placed("saturate", {Link("Died", {{"CounterE", {LinkKey::Int("A", 1), LinkKey::Int("V", INT_MAX)}}})}, 2)});
    Named("out")->SetCounter(1, -7);
    Named("out")->SetCounter(2, 12);
    Fire("out");
    EXPECT_EQ(M(1), 12.0f);
    EXPECT_EQ(M(5), -7.0f);
    ClearLevelVariables();
    M(1) = -2.5f;
    M(2) = 1e20f;
    M(3) = NAN;
    M(4) = -1e20f;
    Fire("in");
    EXPECT_EQ(CounterOf("in", 1), -3);  // half away from zero
    // 1e20 does not fit an int32_t, so it is held at the upper limit, and -1e20 at the lower one.
    // NaN becomes 0.
    EXPECT_EQ(CounterOf("in", 2), INT_MAX);
    EXPECT_EQ(CounterOf("in", 3), 0);
    EXPECT_EQ(CounterOf("in", 4), INT_MIN);
    M(1) = 99.0f;
    Fire("noN");  // the transfers need N
    EXPECT_EQ(M(1), 99.0f);
    Named("saturate")->SetCounter(1, 5);
    Named("saturate")->SetCounter(2, -5);
    Fire("saturate");
    // 5 + INT_MAX would overflow and stops at INT_MAX, while -5 + INT_MAX fits and stays exact.
    EXPECT_EQ(CounterOf("saturate", 1), INT_MAX);
    EXPECT_EQ(CounterOf("saturate", 2), INT_MAX - 5);
}

// Covers the "Hist" functions: 0 sets, 1 adds, 2 resets, 3 and 7 copy an item to M1 and M5, 8 and
// 12 copy M1 and M5 to an item, and 13 gives the actor its own reference. An event without file
// and item keys falls back on the actor's own reference, which may also come from the a_hif and
// a_hii properties. The steps build on each other, so their order matters.
TEST_P(NumberEvents, HistoryFunctions)
{
    auto hist = [](int32_t fnc, int32_t item, int32_t value) {
        return Link("Died", {{"Hist", {LinkKey::Int("Fnc", fnc), LinkKey::Text("HstF", "Score"), LinkKey::Int("Itm", item),
                                       LinkKey::Int("Val", value)}}});
    };
    Load({Placed("set", {hist(0, 1, 77), hist(1, 3, -5), hist(3, 1, 0), hist(7, 4, 0)}),
          Placed("addMax", {hist(1, 2, INT_MAX)}),
          Placed("fromVariables", {hist(8, 5, 0), hist(12, 6, 0)}),
          Placed("resetFile", {hist(2, 0, 0)}),
          Placed("own", {Link("Died", {{"Hist", {LinkKey::Int("Fnc", 0), LinkKey::Int("Val", 4)}}})}, 0,
                 {PropertyNode::Text("a_hif", "Flags"), PropertyNode::Int("a_hii", 2)}),
          Placed("giveOwn", {Link("Died", {{"Hist", {LinkKey::Int("Fnc", 13), LinkKey::Text("HstF", "Flags"), LinkKey::Int("Itm", 7)}},
                                           {"Hist", {LinkKey::Int("Fnc", 1), LinkKey::Int("Val", 6)}}})}),
          Placed("noReference", {Link("Died", {{"Hist", {LinkKey::Int("Fnc", 0), LinkKey::Int("Val", 4)}}})}),
          Placed("resetAll", {Link("Died", {{"Hist", {LinkKey::Int("Fnc", 2)}}})})});
    Fire("set");
    EXPECT_EQ(History(1, 1), 77);
    // Item 3 started at 30 and had -5 added.
    EXPECT_EQ(History(1, 3), 25);
    EXPECT_EQ(M(1), 77.0f);
    EXPECT_EQ(M(5), 40.0f);
    // Adding saturates, and so does the value announced: "History" with Val INT_MAX fires.
    EXPECT_EQ(M(10), 0.0f);
    Fire("addMax");
    EXPECT_EQ(History(1, 2), INT_MAX);
    EXPECT_EQ(M(10), 8.0f);  // one announcement on each of the eight actors
    M(1) = 2.5f;
    M(5) = NAN;
    Fire("fromVariables");
    // 2.5 rounds away from zero to 3, and the NaN in M5 is stored as 0.
    EXPECT_EQ(History(1, 5), 3);
    EXPECT_EQ(History(1, 6), 0);
    Fire("resetFile");
    // Item 0 stands for the whole file, so both changed items return to their defaults: 77 to 10
    // and INT_MAX to 20.
    EXPECT_EQ(History(1, 1), 10);
    EXPECT_EQ(History(1, 2), 20);
    Fire("own");
    EXPECT_EQ(History(2, 2), 4);
    Fire("giveOwn");
    // The first event stored Flags item 7 as the actor's reference, and the second, which names no
    // item, added 6 to its 0. The order of the two events is what makes this work.
    EXPECT_EQ(History(2, 7), 6);
    EXPECT_EQ(Named("giveOwn")->extras->history.id, (2u << 16) | 7u);
    Fire("noReference");  // nothing without a reference
    game.SetHistoryValue(0x20001, 9, false);
    Fire("resetAll");  // function 2 without any reference resets every file
    EXPECT_EQ(History(2, 1), 0);
    EXPECT_EQ(History(2, 7), 0);
    EXPECT_EQ(History(1, 1), 10);
}

// Copies "Score" items S1 to S2 onto consecutive "Flags" items from T1. Items 3 to 5 carry 30, 40
// and 50 to items 10 to 12, and item 9 just before them stays 0.
TEST_P(NumberEvents, HistoryCopyRunsAndItsLastItem)
{
    auto copy = [](int32_t from, int32_t last, int32_t to) {
        return Link("Died", {{"HistCopy", {LinkKey::Text("SF", "Score"), LinkKey::Int("S1", from), LinkKey::Int("S2", last),
                                           LinkKey::Text("TF", "Flags"), LinkKey::Int("T1", to)}}});
    };
    Load({Placed("run", {copy(3, 5, 10)}), Placed("toTheEnd", {copy(1, 70000, 65534)}), Placed("wide", {copy(11, 65535, 1)})});
    Fire("run");
    EXPECT_EQ(History(2, 9), 0);
    EXPECT_EQ(History(2, 10), 30);
    EXPECT_EQ(History(2, 11), 40);
    EXPECT_EQ(History(2, 12), 50);
    // Both ends stop after item 65535: the destination's item never wraps to 0, which would write the
    // whole file.
    Fire("toTheEnd");
    // Starting at 65534 there is room for two items only. Item 1 and the earlier copy in item 10
    // are still intact, so the rest of the long run did not wrap round.
    EXPECT_EQ(History(2, 1), 0);
    EXPECT_EQ(History(2, 10), 30);
    Fire("wide");  // source items 11 to 65535 onto 1 to 65525: the file's items past 2 take 0
    // Source items 11 and 12 hold 110 and 120. Source items from 13 on do not exist and read as 0,
    // which also replaces the 30 left in item 10.
    EXPECT_EQ(History(2, 1), 110);
    EXPECT_EQ(History(2, 2), 120);
    EXPECT_EQ(History(2, 3), 0);
    EXPECT_EQ(History(2, 10), 0);
}

// The key x chooses what X stands for: 2 takes the counter given by co, 1 the history item given
// by hf and hi. A counter the actor lacks gives 0, so M3 becomes 0 + 1.
TEST_P(NumberEvents, CalcTakesItsInputAndRunsOnlyCompiledCode)
{
    // Must exist before Load, because the faulty expression is rejected while the file is loading,
    // not when the event fires.
    ScriptTest::LogCapture log;
    Load({Placed("counter", {Link("Died", {{"Calc.", {LinkKey::Text("F", "M1 = M1 + X"), LinkKey::Int("x", 2), LinkKey::Int("co", 1)}}})}, 1),
          Placed("history", {Link("Died", {{"Calc.", {LinkKey::Text("F", "M2 = X * 2"), LinkKey::Int("x", 1), LinkKey::Text("hf", "Score"),
                                                       LinkKey::Int("hi", 4)}}})}),
          Placed("noCounter", {Link("Died", {{"Calc.", {LinkKey::Text("F", "M3 = X + 1"), LinkKey::Int("x", 2), LinkKey::Int("co", 5)}}})}, 1),
          Placed("refused", {Link("Died", {{"Calc.", {LinkKey::Text("F", "M4 = 4"), LinkKey::Text("F", "M4 = (5")}}})}),
          Placed("missing", {Link("Died", {{"Calc.", {LinkKey::Int("x", 0)}}})})});
    EXPECT_EQ(log.Count("Rejected: 'F'"), 1);  // the second "F" of "refused"
    Named("counter")->SetCounter(1, 4);
    Fire("counter");
    Fire("counter");
    // Counter 1 holds 4 and is added on each of the two fires.
    EXPECT_EQ(M(1), 8.0f);
    Fire("history");
    EXPECT_EQ(M(2), 80.0f);
    Fire("noCounter");
    EXPECT_EQ(M(3), 1.0f);
    Fire("refused");
    Fire("missing");
    // The rejected second "F" also leaves the event without the valid first one, so M4 is not set
    // to 4. An event with no "F" at all does nothing either.
    EXPECT_EQ(M(4), 0.0f);
}

// A 0 adds to the clock and A 1 sets it. The watcher is never fired itself, so its counts show
// that the clock causes reach actors other than the one running the event.
TEST_P(NumberEvents, TimeOfDaySetsOrAddsThenRaisesTheClockCausesEverywhere)
{
    Load({Placed("add", {Link("Died", {{"tod.", {LinkKey::Int("A", 0), LinkKey::Int("H", 1), LinkKey::Int("M", 15)}}})}),
          Placed("set", {Link("Died", {{"tod.", {LinkKey::Int("A", 1), LinkKey::Int("H", 0), LinkKey::Int("M", 30)}}})}),
          Placed("other", {Link("Died", {{"tod.", {LinkKey::Int("A", 2), LinkKey::Int("H", 5)}}})}),
          Placed("watcher", {Link("Todr", {{"Calc.", {LinkKey::Text("F", "M1 = M1 + 1")}}},
                                  {LinkKey::Int("D", -1), LinkKey::Int("H", 12), LinkKey::Int("HC", 1), LinkKey::Int("C", 1)}),
                             Link("Tod", {{"Calc.", {LinkKey::Text("F", "M2 = M2 + 1")}}}, {LinkKey::Int("D", -1), LinkKey::Int("H", -1),
                                                                                            LinkKey::Int("M", -1)})})});
    TimeOfDay& clock = *level->timeOfDay;
    clock.hours = 10;
    clock.minutes = 50;
    Fire("add");
    // 10:50 plus 1:15 gives 65 minutes, which carry one hour over: 12:05.
    EXPECT_EQ(clock.hours, 12);
    EXPECT_EQ(clock.minutes, 5);
    EXPECT_EQ(M(1), 1.0f);  // entered 12:00 to 13:00
    EXPECT_EQ(M(2), 1.0f);
    Fire("set");  // H 0 leaves the hour
    EXPECT_EQ(clock.hours, 12);
    EXPECT_EQ(clock.minutes, 30);
    Fire("other");  // changes nothing, raises all the same
    EXPECT_EQ(clock.hours, 12);
    EXPECT_EQ(M(2), 3.0f);
    // "Todr" counts entering its hour, not being in it. The later events stay within 12:00 to
    // 13:00, so M1 keeps its 1 while "Tod" has been raised three times.
    EXPECT_EQ(M(1), 1.0f);
}

TEST_P(NumberEvents, TimeWarpRunsTheLevelSlowerForRealSeconds)
{
    Load({Placed("warp", {Link("Died", {{"TimeWarp", {LinkKey::Float("D", 3.0f), LinkKey::Float("C", 0.25f), LinkKey::Float("O", 0.5f)}}})})});
    Fire("warp");
    EXPECT_EQ(level->slowMotionTime, 3.0f);
    EXPECT_EQ(level->scaleB, 0.25f);  // actors of time class 1
    EXPECT_EQ(level->scaleA, 0.5f);   // the clock, the time of day and class 0
    // Quarter seconds add up exactly.
    const float start = level->time;
    for (int frame = 0; frame < 12; ++frame)
        level->Update(0.25f);
    // Twelve frames of 0.25 are 3 real seconds, and at scale 0.5 the level's time moves 1.5. The
    // warp's duration is counted in unscaled time; otherwise it would still be running here.
    EXPECT_EQ(level->time - start, 1.5f);
    EXPECT_EQ(level->slowMotionTime, 0.0f);
    for (int frame = 0; frame < 4; ++frame)
        level->Update(0.25f);
    // With the warp over, four frames add a full second: 1.5 + 1.0 = 2.5.
    EXPECT_EQ(level->time - start, 2.5f);
}

// The bits of A choose the step: 0x1 feeds a word, 0x2 clears the received words first, 0x4
// replaces them, 0x8 sets the expected sequence and 0x20 extends it. "lock" ties one step to each
// of several causes, so the test can play them in any order, and its "KeySeq" link counts matches
// in M1.
TEST_P(NumberEvents, KeySequenceFeedsWordsAndRaisesOnAMatch)
{
    auto keys = [](int32_t a, const char* s) { return LinkEntry{"KeySeq.", {LinkKey::Int("A", a), LinkKey::Text("S", s)}}; };
    auto on = [](const char* cause, LinkEntry entry) { return Link(cause, {std::move(entry)}); };
    Load({Placed("lock", {Link("Died", {keys(0x8, "up down"), keys(0x20, "left")}), on("Setup", keys(0x1, "UP")),
                          on("Taken", keys(0x1, "down")), on("Released", keys(0x1, "left")),
                          on("Was reset", keys(0x3, "left")), on("Held", keys(0x4, "up down")),
                          Link("KeySeq", {{"Calc.", {LinkKey::Text("F", "M1 = M1 + 1")}}})},
                 0, {PropertyNode::Int("a_ksk", 1), PropertyNode::Text("a_ks", "x")}),
          Placed("plain", {Link("Died", {keys(0x1, "x")})})});
    Actor* lock = Named("lock");
    auto raise = [lock](int32_t cause) { lock->FireCause(cause, nullptr, nullptr); };
    Fire("lock");  // the sequence is set, then extended
    EXPECT_STREQ(lock->extras->keySequence->expected.CStr(), "up down left");
    raise(CauseId::Setup);
    raise(CauseId::Taken);
    EXPECT_EQ(M(1), 0.0f);
    raise(CauseId::Released);  // words compare in any case: a match
    EXPECT_EQ(M(1), 1.0f);
    // Only as many words as the sequence has are kept, so a fourth word pushes out "UP".
    raise(CauseId::Released);  // "down left left": no match
    raise(CauseId::WasReset);  // cleared first, so "left" alone
    EXPECT_EQ(M(1), 1.0f);
    raise(CauseId::Held);  // the received words set outright
    raise(CauseId::Released);
    EXPECT_EQ(M(1), 2.0f);
    Fire("plain");  // no component: nothing
    EXPECT_EQ(Named("plain")->extras, nullptr);
}

// The switch needs both bit 0 of A and an L key. "noBit" has only the language and "noId" only the
// bit, so neither may change anything.
TEST_P(NumberEvents, LanguageSwitchesOnlyWithItsBitAndAnId)
{
    Load({Placed("noBit", {Link("Died", {{"Language.", {LinkKey::Int("A", 2), LinkKey::Int("L", 3)}}})}),
          Placed("noId", {Link("Died", {{"Language.", {LinkKey::Int("A", 1)}}})}),
          Placed("switch", {Link("Died", {{"Language.", {LinkKey::Int("A", 1), LinkKey::Int("L", 3)}}})})});
    const int32_t before = game.GetLanguage();
    Fire("noBit");
    Fire("noId");
    EXPECT_EQ(game.GetLanguage(), before);
    Fire("switch");
    EXPECT_EQ(game.GetLanguage(), 3);
}

// The save device over a folder of the test's install folder, as the game has it.
class MemoryUnitEvents : public NumberEvents {
protected:
    // The backend comes first, since the registry value and the disk belong to it, and the install
    // path must point at the test's folder before the device is created. A failed ASSERT here
    // keeps the test body from running without a device.
    void SetUp() override
    {
        headless = &Platform::UseHeadless();
        GameSettings::ResetCaches();
        CalibrateTimeStampClock();
        headless->Registry().SetValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orvanne\\Kavan4\\1.0", "Install Path",
                                      (install.Path() + "\\").c_str());
        headless->Disk().Script(512u << 20, 1u << 30, 512u << 20);
        ASSERT_TRUE(CreateSaveDevice("Falkwood"));
        ASSERT_TRUE(OpenSaveDevice("d:\\data\\memcard\\memcard.mcf"));
    }
    // Runs before the fixture's members are destroyed, so the device is closed while its install
    // folder still exists.
    void TearDown() override { DestroySaveDevice(); }

    // Frames until the game's job is done (at most ten seconds).
    void RunJob()
    {
        // Each round polls the job, ticks the device and moves the headless clock on by a sixtieth
        // of a second in nanoseconds. The limit of 600 rounds turns a job that hangs into a failed
        // check instead of an endless loop.
        for (int i = 0; i < 600 && game.GetMemoryUnit()->Busy(); ++i) {
            game.GetMemoryUnit()->Poll();
            SaveDevice::Tick();
            headless->AdvanceClock(int64_t(1e9 / 60.0));
        }
        EXPECT_FALSE(game.GetMemoryUnit()->Busy());
    }

    // Also fills m_typeLinks, so it has to be called before that member is passed to Load. In the
    // keys, C is the job's bit (1 << 5 = 32) and S has the bit at status + 2: 4 for status 0, 1 <<
    // 18 for status 16.
    std::vector<Tools::InstanceActor> Actors()
    {
        auto memU = [](int32_t job) {
            return LinkEntry{"MemU.", {LinkKey::Int("A", job), LinkKey::Int("V", 2), LinkKey::Text("FNam", "slot")}};
        };
        // "MemU" of an existence check (job bit 32): M1 counts the arrivals with status 0, M2 those with 16 (no save).
        std::vector<LinkBlock> typeLinks = {
            Link("MemU", {{"Calc.", {LinkKey::Text("F", "M1 = M1 + 1")}}}, {LinkKey::Int("C", 32), LinkKey::Int("S", 4)}),
            Link("MemU", {{"Calc.", {LinkKey::Text("F", "M2 = M2 + 1")}}}, {LinkKey::Int("C", 32), LinkKey::Int("S", 1 << 18)})};
        m_typeLinks = typeLinks;
        return {Placed("asker", {Link("Died", {memU(5), memU(5)}), Link("Setup", {memU(9)})}), Placed("other", {})};
    }

    // Borrowed from the platform layer in SetUp; the fixture does not delete it.
    Platform::HeadlessBackend* headless = nullptr;
    TestSupport::TempDir install;
    std::vector<LinkBlock> m_typeLinks;
};

INSTANTIATE_TEST_SUITE_P(Formats, MemoryUnitEvents, ::testing::Values(Format::Text, Format::Binary),
                         [](const auto& info) { return std::string(ScriptTest::FormatName(info.param)); });

TEST_P(MemoryUnitEvents, AnExistenceCheckEndsWithTheHookAndMemUOnEveryActor)
{
    std::vector<Tools::InstanceActor> actors = Actors();
    Load(actors, m_typeLinks);
    Fire("asker");  // the second job is refused while the first runs
    EXPECT_TRUE(game.GetMemoryUnit()->Busy());
    // The prepare hook runs before the busy check, so the refused job is counted too, while the
    // done hook below runs once.
    EXPECT_EQ(game.prepared, 2);
    RunJob();
    EXPECT_EQ(game.existsDone, 1);
    EXPECT_EQ(M(1), 0.0f);
    EXPECT_EQ(M(2), 2.0f);  // no save in the empty folder, on both actors
    // A job kind past 5 is prepared, and starts nothing.
    Named("asker")->FireCause(CauseId::Setup, nullptr, nullptr);
    EXPECT_FALSE(game.GetMemoryUnit()->Busy());
    EXPECT_EQ(game.prepared, 3);
}

// Ends the level while its job is still running, then lets the job finish. The done hook belongs
// to the game and must still run.
TEST_P(MemoryUnitEvents, NothingIsRaisedWhenTheLevelWentFirst)
{
    std::vector<Tools::InstanceActor> actors = Actors();
    Load(actors, m_typeLinks);
    Fire("asker");
    ASSERT_TRUE(game.GetMemoryUnit()->Busy());
    // Taken off the stack before the delete, because the game deletes the levels it still holds.
    game.levelStack.Erase(0, 1);
    delete level;
    level = nullptr;
    RunJob();
    EXPECT_EQ(game.existsDone, 1);  // the hook runs; the gone level is not touched
}

// A check that compares only the level's address would take the new level for the old one. The
// same actors and "MemU" links are loaded again, so a cause raised by mistake would show up in M2.
TEST_P(MemoryUnitEvents, NothingIsRaisedInALaterLevelAtTheGoneLevelsAddress)
{
    std::vector<Tools::InstanceActor> actors = Actors();
    Load(actors, m_typeLinks);
    Fire("asker");
    ASSERT_TRUE(game.GetMemoryUnit()->Busy());
    // The next level takes the very memory of the one the job was started from.
    game.levelStack.Erase(0, 1);
    Level* gone = level;
    // Destroys the level without freeing its memory, so that the placement new can build the next
    // one in the same place. The game later deletes that one like any other level.
    gone->~Level();
    level = game.PushLevel(::new (static_cast<void*>(gone)) Level("numbers"), 0, 0);
    ASSERT_EQ(static_cast<void*>(level), static_cast<void*>(gone));
    ClearLevelVariables();
    Load(actors, m_typeLinks);
    RunJob();
    EXPECT_EQ(game.existsDone, 1);
    EXPECT_EQ(M(2), 0.0f) << "the later level's actors started no job";
}

} // namespace
