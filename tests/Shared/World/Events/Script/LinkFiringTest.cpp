/*
 * Checks how an actor's links turn a cause into event firings: repeats, delays, chances, filters,
 * conditions, target selection, re-trigger blocks and the causes raised by the clock, the timeline
 * and a path. A test describes its links as blocks, which Links serializes and reads back into the
 * actor's list, then calls FireCause and moves time on with Step or Run. Recording events append
 * to g_firings with the current g_now, and Tags reduces these records to their names for
 * comparison. The random tests seed the generator, draw the expected numbers themselves, and seed
 * it again before firing, so they depend on the order in which the engine draws.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "App/Input/ControllerState.h"
#include "Shared/World/Core/BehaviourTestSupport.h"
#include "Shared/World/Core/WorldTestSupport.h"
#include "Engine/Core/Math/Random.h"
#include "Shared/World/Events/ScriptTestSupport.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Actor/ActorTimeline.h"
#include "Shared/World/Core/ActorTypes/AnimationLinkList.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Components/HealthInfo.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/ActorTypes/ModeTable.h"
#include "Shared/World/Core/Game/TimeOfDay.h"
#include "Shared/World/Core/Game/WorldAlloc.h"
#include "Shared/World/Events/Causes/CauseId.h"
#include "Shared/World/Events/Causes/CauseRetriggerList.h"
#include "Shared/World/Events/Conditions/LinkCondition.h"
#include "Shared/World/Events/Script/Event.h"
#include "Shared/World/Events/Script/EventList.h"
#include "Shared/World/Events/Script/EventTimer.h"
#include "Shared/World/Events/Script/EventTimerList.h"
#include "Shared/World/Events/Kinds/CameraScreenLevel/LevelEvent.h"
#include "Shared/World/Events/Script/Link.h"
#include "Shared/World/Events/Script/LinkList.h"
#include "Shared/World/Events/Kinds/Media/PlaySoundEvent.h"

using ScriptTest::Format;
using Tools::LinkBlock;
using Tools::LinkKey;

namespace {

// One recorded firing. The three actors are those handed to Execute; a firing at a point has none,
// so they are null and the tag ends in "@".
struct Firing {
    std::string tag;
    Actor* instigator;
    Actor* actor;
    Actor* target;
    float time;
};

// These three outlive the fixture, whose constructor resets them. Tests that loop over cases or
// seeds also clear the list themselves where they count from zero.
std::vector<Firing> g_firings;
// The test's own clock in seconds. Only Step moves it forward, so whatever fires straight from
// FireCause bears the time of the last step, or 0 before the first.
float g_now = 0.0f;
Particle* g_point = nullptr;

// Records every firing: Execute with its three actors, ExecuteAtPoint with
// its context.
class RecordEvent : public Event {
public:
    explicit RecordEvent(const char* tag) : m_tag(tag) {}
    void Execute(Actor* instigator, Actor* actor, Actor* target) override
    {
        g_firings.push_back({m_tag, instigator, actor, target, g_now});
    }
    void ExecuteAtPoint(Particle* context) override
    {
        g_point = context;
        g_firings.push_back({m_tag + "@", nullptr, nullptr, nullptr, g_now});
    }

private:
    std::string m_tag;
};

// The game's factory is asked first: names beginning with "Rec" are
// recording events, everything else the engine's.
class ScriptGame : public WorldTest::TestGame {
public:
    Event* CreateEvent(const char* name) override
    {
        if (std::strncmp(name, "Rec", 3) == 0) {
            RecordEvent* event = new RecordEvent(name);
            // An arbitrary kind id that SelectorsAndEffectors expects back through
            // OnEventExecuted.
            event->SetKindId(200);
            return event;
        }
        return TestGame::CreateEvent(name);
    }
    // Stands in for a "DV" of 0 on a sound event, as KeysThatTheGameResolves checks.
    int32_t GetDefaultSoundDV() override { return 25; }
};

// The modes that tests set by name and that "Mode", "cM" and "lc_mode" compare with. The last row,
// with id 0 and no name, ends the table.
const ModeTableRow kModes[] = {
    {1, "Idle", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {2, "Run", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

// Logs the callbacks an actor gets from events: as the acting actor, the kind and target of each
// executed event, and as a receiver, the sender and id of each message.
class TestActor : public Actor {
public:
    TestActor(const char* name) : Actor(name, "", "") {}
    const ModeTableRow* GetModeTable() override { return kModes; }
    void OnEventExecuted(uint8_t kind, Actor* target) override
    {
        executedKinds.push_back(kind);
        executedTargets.push_back(target);
    }
    int32_t OnMessage(Actor* sender, int32_t id, void*, int32_t) override
    {
        messages.push_back({sender, id});
        return 0;
    }
    std::vector<uint8_t> executedKinds;
    std::vector<Actor*> executedTargets;
    std::vector<std::pair<Actor*, int32_t>> messages;
};

// Conditions go into the same list as events: an entry whose name begins with "lc_" is read as a
// condition of the block, not as something to fire.
LinkBlock OnDied(std::vector<Tools::LinkEntry> events, std::vector<LinkKey> causeKeys = {})
{
    LinkBlock block;
    block.cause = "Died";
    block.causeKeys = std::move(causeKeys);
    block.events = std::move(events);
    return block;
}

std::vector<std::string> Tags()
{
    std::vector<std::string> tags;
    for (const Firing& f : g_firings)
        tags.push_back(f.tag);
    return tags;
}

using Strings = std::vector<std::string>;

class LinkFiring : public ::testing::Test {
protected:
    LinkFiring()
    {
        g_firings.clear();
        g_now = 0.0f;
        g_point = nullptr;
    }

    // The level takes the new actor in. A test that takes it out again with RemoveActor has to
    // delete it itself.
    TestActor* Add(const char* name, int32_t id = 0)
    {
        TestActor* actor = new TestActor(name);
        actor->id = id;
        level.AddActor(actor, nullptr);
        return actor;
    }

    void Links(Actor* actor, const std::vector<LinkBlock>& blocks, Format format = Format::Text)
    {
        // The blocks pass through the real file form, so reading is tested along with firing.
        // Reading adds to the list: a second call for the same actor keeps the links of the first.
        ScriptTest::Stream stream(format, blocks);
        actor->GetLinkList()->Read(stream.Reader());
    }

    // One frame of the actor's script timers and re-trigger entries.
    void Step(Actor* actor, float dt)
    {
        // The clock moves before the timers run, so a timed firing is recorded at the end of its
        // frame: one due at 0.9 s with frames of 0.25 s would read 1.0.
        g_now += dt;
        // Both lists may be null: an actor has none until a delayed event or a re-trigger time
        // needs one.
        if (actor->eventTimers)
            actor->eventTimers->Update(dt, &level, actor);
        if (actor->retriggerList)
            actor->retriggerList->Update(dt);
    }

    // The firing times of one tag over `seconds` of frames of dt.
    std::vector<float> Run(Actor* actor, float seconds, float dt)
    {
        // The small margin keeps rounding in the summed t from adding a frame: 5 s in steps of
        // 0.25 s are 20 frames.
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt)
            Step(actor, dt);
        // Takes the time of every record in g_firings, whatever its tag and including those made
        // before the call, so an immediate firing shows up as a leading 0.
        std::vector<float> times;
        for (const Firing& f : g_firings)
            times.push_back(f.time);
        return times;
    }

    // The order matters at the end of a test: the level is destroyed before the game and the
    // services that were set up ahead of it.
    WorldTest::ServicesScope services;
    ScriptGame game;
    Level level{"script"};
};

TEST_F(LinkFiring, RepeatsAndDelaysOverTime)
{
    struct Case {
        std::vector<LinkKey> keys;
        std::vector<float> times;
    };
    // With a delay, "eR" counts the immediate firing too: 3 repeats 2 s apart fire at 0, 2 and 4.
    // Without "eR", or with 1, the only firing waits for the delay. With -1 there is no end, so a
    // 1.5 s delay gives 0, 1.5, 3 and 4.5 within the 5 s run.
    const Case cases[] = {
        {{LinkKey::Int("eR", 3)}, {0, 0, 0}},                                  // all at once
        {{LinkKey::Int("eR", 3), LinkKey::Float("eD", 2.0f)}, {0, 2, 4}},      // once now, then every delay
        {{LinkKey::Float("eD", 1.0f)}, {1}},                                   // a single delayed event waits
        {{LinkKey::Int("eR", 1), LinkKey::Float("eD", 1.0f)}, {1}},
        {{LinkKey::Int("eR", 2), LinkKey::Float("eD", -30.0f)}, {0, 0.5f}},    // 30 frames
        {{LinkKey::Int("eR", -1), LinkKey::Float("eD", 1.5f)}, {0, 1.5f, 3, 4.5f}},
        {{LinkKey::Int("eR", 0), LinkKey::Float("eX", 1.0f)}, {0}},            // a spread without a delay: no timer
    };
    for (const Case& c : cases) {
        g_firings.clear();
        g_now = 0.0f;
        TestActor* actor = Add("owner");
        Links(actor, {OnDied({{"Rec", c.keys}})});
        actor->FireCause(CauseId::Died, nullptr, nullptr);
        std::vector<float> times = Run(actor, 5.0f, 0.25f);
        ASSERT_EQ(times.size(), c.times.size()) << c.keys[0].key;
        for (size_t i = 0; i < times.size(); ++i)
            EXPECT_NEAR(times[i], c.times[i], 1e-4f) << c.keys[0].key << " firing " << i;
        // The actor leaves the level before it is deleted. Each case gets a fresh owner, so no
        // link or endless timer of one case reaches the next.
        level.RemoveActor(actor);
        delete actor;
    }
}

TEST_F(LinkFiring, ALongFrameFiresEveryPeriodItSpans)
{
    TestActor* actor = Add("owner");
    Links(actor, {OnDied({{"Rec", {LinkKey::Int("eR", 4), LinkKey::Float("eD", 1.0f)}}})});
    actor->FireCause(CauseId::Died, nullptr, nullptr);
    EXPECT_EQ(g_firings.size(), 1u);
    // The half second beyond the 2 s firing is not lost: it counts towards the next period, so the
    // following step of 0.5 s reaches 3 s and the fourth and last firing.
    Step(actor, 2.5f);  // 1 s and 2 s are due
    EXPECT_EQ(g_firings.size(), 3u);
    Step(actor, 0.5f);
    EXPECT_EQ(g_firings.size(), 4u);
    EXPECT_TRUE(actor->eventTimers->IsEmpty());
}

TEST_F(LinkFiring, ARepeatForEverWithoutDelayFiresOnceAFrame)
{
    TestActor* actor = Add("owner");
    Links(actor, {OnDied({{"Rec", {LinkKey::Int("eR", -1)}}})});
    actor->FireCause(CauseId::Died, nullptr, nullptr);
    EXPECT_EQ(g_firings.size(), 0u);  // n + 1 = 0 firings now, the timer does the rest
    for (int frame = 1; frame <= 4; ++frame) {
        Step(actor, 0.016f);
        EXPECT_EQ(g_firings.size(), size_t(frame));
    }
    // Without a delay there is no period to catch up on, so even a frame of 10 s brings a single
    // firing.
    Step(actor, 10.0f);
    EXPECT_EQ(g_firings.size(), 5u);
}

TEST_F(LinkFiring, KeysThatTheGameResolves)
{
    // Set before the links are read, because the level name is resolved while reading and depends
    // on this path.
    game.SetDataPath("/data/kavan");
    TestActor* actor = Add("owner");
    Links(actor, {OnDied({{"Level", {LinkKey::Text("LN", "$/Levels/Next.atr")}},
                          {"Play sound", {LinkKey::Int("DV", 0)}},
                          {"Play sound", {LinkKey::Int("DV", -3)}}})});
    // The casts below rely on the events keeping the order of the block: the level event first,
    // then the two sounds.
    EventList& events = actor->links->Get(0)->GetEvents();
    String expected("$/Levels/Next.atr");
    game.ResolveRequestName(expected);
    EXPECT_STREQ(static_cast<LevelEvent*>(events.Get(0))->GetKindData().levelName.CStr(), expected.CStr());
    // Guards the comparison above: if resolving left the name as it was, that check would pass
    // even for an unresolved name.
    EXPECT_STRNE(expected.CStr(), "$/Levels/Next.atr");
    // A distance of 0 takes the game's default of 25, while the negative -3 is read as 0.
    EXPECT_EQ(static_cast<PlaySoundEvent*>(events.Get(1))->GetKindData().distance, 25);
    EXPECT_EQ(static_cast<PlaySoundEvent*>(events.Get(2))->GetKindData().distance, 0);
}

TEST_F(LinkFiring, TimersAlwaysEndTheirUpdate)
{
    TestActor* tiny = Add("tiny");
    TestActor* fast = Add("fast");
    // Subtracting or adding 1e-9 s can vanish in float rounding, so a loop that waits for the time
    // to get ahead might not end. The test holds such a timer to one firing an update.
    Links(tiny, {OnDied({{"RecTiny", {LinkKey::Float("eD", 1e-9f), LinkKey::Int("eR", -1)}}})});
    Links(fast, {OnDied({{"RecFast", {LinkKey::Float("eD", 1e-4f), LinkKey::Int("eR", -1)}}})});
    tiny->FireCause(CauseId::Died, nullptr, nullptr);
    fast->FireCause(CauseId::Died, nullptr, nullptr);
    // Both events repeat, so each has fired once at once; the counts below build on these two.
    ASSERT_EQ(g_firings.size(), 2u);
    // A delay below the resolution of the seconds left: once an update.
    Step(tiny, 0.1f);
    // Only tiny has been stepped so far: two immediate firings plus one for each of its two
    // updates make 4.
    Step(tiny, 0.1f);
    EXPECT_EQ(g_firings.size(), 4u);
    // A frame of 5000 periods: a bounded number now, the rest later.
    g_firings.clear();
    // 0.5 s divided by a delay of 1e-4 s gives the 5000 periods, far more than one update may
    // fire.
    Step(fast, 0.5f);
    EXPECT_EQ(g_firings.size(), size_t(EventTimer::kMaxFiringsPerUpdate));
    // A negative rest shows that the periods not yet fired are still owed and not dropped.
    EXPECT_LT(fast->eventTimers->Get(0)->GetSecondsLeft(), 0.0f);
}

TEST_F(LinkFiring, ASpreadWiderThanTheDelayKeepsFiringUntilTheTimeIsAhead)
{
    // Intervals of 0.1 s +- 1 s: some are negative, and a firing whose next
    // interval leaves the seconds at or below 0 fires again in the same update.
    TestActor* actor = Add("owner");
    Links(actor, {OnDied({{"Rec", {LinkKey::Float("eD", 0.1f), LinkKey::Float("eX", 1.0f), LinkKey::Int("eR", -1)}}})});
    size_t several = 0;
    // Many seeds are needed because the interval is random; each starts a new timer and follows it
    // for 20 frames.
    for (int32_t seed = 1; seed <= 40; ++seed) {
        SeedRandom(seed);
        actor->FireCause(CauseId::Died, nullptr, nullptr);
        // The list is cleared after each seed, so this is the timer just started. It repeats
        // without end and stays in the list, which keeps the pointer usable through all frames.
        EventTimer* timer = actor->eventTimers->Get(actor->eventTimers->Count() - 1);
        for (int frame = 0; frame < 20; ++frame) {
            size_t before = g_firings.size();
            Step(actor, 0.05f);
            EXPECT_GT(timer->GetSecondsLeft(), 0.0f) << "seed " << seed << " frame " << frame;
            // Counts the frames with more than one firing. A check at the end needs at least one
            // of them, or the seeds would not have reached the case under test.
            several += g_firings.size() - before > 1;
        }
        actor->eventTimers->Clear();
    }
    EXPECT_GT(several, 0u);
}

TEST_F(LinkFiring, PercentGroupsAndChancesWithAFixedSeed)
{
    TestActor* actor = Add("owner");
    // Positive "eP" values are shares of one group with a common roll, even with other events
    // between them; a negative value is a chance of its own. A roll of 35 is above RecA's 20 but
    // within 20 + 30, so RecX and RecB fire, and RecC as well if its chance is at most 50.
    Links(actor, {OnDied({{"RecA", {LinkKey::Float("eP", 20.0f)}},
                          {"RecX", {}},
                          {"RecB", {LinkKey::Float("eP", 30.0f)}},
                          {"RecC", {LinkKey::Float("eP", -50.0f)}}})});
    int none = 0;
    for (int32_t seed = 1; seed <= 300; ++seed) {
        // The list draws the group's roll at its first member, then the chance.
        SeedRandom(seed);
        // These two draws have to follow the engine's order, since the same seed gives the same
        // numbers only in the same sequence.
        float roll = RandomFloat(0.0f, 100.0f);
        float chance = RandomFloat(0.0f, 100.0f);
        Strings expected;
        if (roll <= 20.0f)
            expected.push_back("RecA");
        expected.push_back("RecX");
        if (roll > 20.0f && roll <= 50.0f)
            expected.push_back("RecB");
        if (chance <= 50.0f)
            expected.push_back("RecC");
        none += roll > 50.0f;
        g_firings.clear();
        // Seeded again because the expected values above have used up the first two numbers.
        SeedRandom(seed);
        actor->FireCause(CauseId::Died, nullptr, nullptr);
        EXPECT_EQ(Tags(), expected) << "seed " << seed;
    }
    EXPECT_GT(none, 100);  // shares that sum to 50 leave about half of the rolls without a member
}

TEST_F(LinkFiring, AFullGroupAlwaysFiresExactlyOneMember)
{
    TestActor* actor = Add("owner");
    // The shares add up to 100, so the ranges up to 30, 60 and 100 cover every roll and one member
    // has to fire.
    Links(actor, {OnDied({{"RecA", {LinkKey::Float("eP", 30.0f)}},
                          {"RecB", {LinkKey::Float("eP", 30.0f)}},
                          {"RecC", {LinkKey::Float("eP", 40.0f)}}})});
    int counts[3] = {};
    for (int32_t seed = 1; seed <= 300; ++seed) {
        g_firings.clear();
        SeedRandom(seed);
        actor->FireCause(CauseId::Died, nullptr, nullptr);
        ASSERT_EQ(g_firings.size(), 1u) << "seed " << seed;
        // The letter after "Rec" is the index: RecB counts in counts[1].
        ++counts[g_firings[0].tag[3] - 'A'];
    }
    // Of 300 seeds about 90, 90 and 120 are expected, so a bound of 50 leaves room for chance but
    // catches a member that is hardly ever picked.
    for (int count : counts)
        EXPECT_GT(count, 50);
}

// A member skipped by its mode filter takes no share: the roll is drawn at the
// first member that passes, and only that member's share counts.
TEST_F(LinkFiring, AGroupCountsOnlyTheMembersThatPassTheirFilters)
{
    TestActor* actor = Add("owner");
    // In mode Idle RecRun fails its filter each time, which leaves RecAny as the only member with
    // a share.
    ASSERT_TRUE(actor->SetModeByName0("Idle"));
    Links(actor, {OnDied({{"RecRun", {LinkKey::Float("eP", 50.0f), LinkKey::Text("Mode", "Run")}},
                          {"RecAny", {LinkKey::Float("eP", 50.0f)}}})});
    int fired = 0;
    for (int32_t seed = 1; seed <= 200; ++seed) {
        SeedRandom(seed);
        // If RecRun still took its 50, RecAny would fire on rolls above 50 instead of up to 50,
        // and the comparison would fail for nearly every seed.
        const bool expected = RandomFloat(0.0f, 100.0f) <= 50.0f;
        g_firings.clear();
        SeedRandom(seed);
        actor->FireCause(CauseId::Died, nullptr, nullptr);
        EXPECT_EQ(Tags(), expected ? Strings{"RecAny"} : Strings{}) << "seed " << seed;
        fired += expected;
    }
    // About half of the 200 seeds should fire; the two bounds make sure that both outcomes were
    // really tried.
    EXPECT_GT(fired, 50);
    EXPECT_LT(fired, 150);
}

// Only the chosen member of a group puts its delayed firing on a timer.
TEST_F(LinkFiring, OnlyTheChosenGroupMemberWaitsOnATimer)
{
    TestActor* actor = Add("owner");
    // The first share alone covers every roll up to 100, so RecFirst is chosen whatever the seed.
    // Its delay without repeats means that nothing fires at once.
    Links(actor, {OnDied({{"RecFirst", {LinkKey::Float("eP", 100.0f), LinkKey::Float("eD", 1.0f)}},
                          {"RecSecond", {LinkKey::Float("eP", 100.0f), LinkKey::Float("eD", 1.0f)}}})});
    actor->FireCause(CauseId::Died, nullptr, nullptr);
    EXPECT_EQ(Tags(), Strings{});
    ASSERT_NE(actor->eventTimers, nullptr);
    // One timer, not two: RecSecond lost the roll and left nothing waiting.
    EXPECT_EQ(actor->eventTimers->Count(), 1u);
    Run(actor, 3.0f, 0.25f);
    EXPECT_EQ(Tags(), Strings{"RecFirst"});
}

TEST_F(LinkFiring, ADelayedChanceRollsAgainOnItsTimer)
{
    TestActor* actor = Add("owner");
    // Unlike a plain delayed event, one with a chance rolls at once and again when its timer is
    // due. The timer starts even if the first roll fails, so 0, 1 or 2 firings are possible.
    Links(actor, {OnDied({{"Rec", {LinkKey::Float("eP", -50.0f), LinkKey::Float("eD", 1.0f)}}})});
    int both = 0, neither = 0;
    for (int32_t seed = 1; seed <= 200; ++seed) {
        SeedRandom(seed);
        bool now = RandomFloat(0.0f, 100.0f) <= 50.0f;
        // The second number belongs to the timer: it is drawn during Step, after the roll made in
        // FireCause.
        bool later = RandomFloat(0.0f, 100.0f) <= 50.0f;
        g_firings.clear();
        SeedRandom(seed);
        actor->FireCause(CauseId::Died, nullptr, nullptr);
        EXPECT_EQ(g_firings.size(), now ? 1u : 0u) << seed;
        // The step also uses up the timer, so the next seed starts without one left over from this
        // one.
        Step(actor, 1.0f);
        EXPECT_EQ(g_firings.size(), size_t(now) + size_t(later)) << seed;
        both += now && later;
        neither += !now && !later;
    }
    // Two independent halves give about 50 of 200 seeds for each of these outcomes; if one roll
    // decided both firings, neither and both would still occur, but the sums above would not
    // match.
    EXPECT_GT(both, 20);
    EXPECT_GT(neither, 20);
}

// A chance event fires once now, whatever its repeat count, and its other
// firings come only from its timer; a group member fires its whole count.
TEST_F(LinkFiring, AChanceFiresOnceNowWhateverItsRepeats)
{
    struct Case {
        std::vector<LinkKey> keys;
        size_t now;
        size_t after5s;  // in frames of 0.25 s
    };
    // A chance of -100 does not fail, so only the counts matter. With "eR" -1 and 1 s, one firing
    // now and those at 1 to 5 s make 6. Without a delay the timer fires in each of the 20 frames,
    // which gives 21 with the immediate chance and 20 for the plain endless event.
    const Case cases[] = {
        {{LinkKey::Float("eP", -100.0f), LinkKey::Int("eR", 3)}, 1, 1},  // no delay: no timer either
        {{LinkKey::Float("eP", 100.0f), LinkKey::Int("eR", 3)}, 3, 3},
        {{LinkKey::Float("eP", -100.0f), LinkKey::Int("eR", 3), LinkKey::Float("eD", 1.0f)}, 1, 3},
        {{LinkKey::Float("eP", 100.0f), LinkKey::Int("eR", 3), LinkKey::Float("eD", 1.0f)}, 1, 3},
        {{LinkKey::Float("eP", -100.0f), LinkKey::Int("eR", -1), LinkKey::Float("eD", 1.0f)}, 1, 6},
        {{LinkKey::Float("eP", -100.0f), LinkKey::Int("eR", -1)}, 1, 21},  // and then once a frame
        {{LinkKey::Int("eR", -1)}, 0, 20},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        g_firings.clear();
        g_now = 0.0f;
        TestActor* actor = Add("owner");
        Links(actor, {OnDied({{"Rec", c.keys}})});
        actor->FireCause(CauseId::Died, nullptr, nullptr);
        EXPECT_EQ(g_firings.size(), c.now) << "case " << i;
        Run(actor, 5.0f, 0.25f);
        EXPECT_EQ(g_firings.size(), c.after5s) << "case " << i;
        level.RemoveActor(actor);
        delete actor;
    }
}

TEST_F(LinkFiring, ATimerWhoseInstigatorDiedFiresWithoutOne)
{
    TestActor* owner = Add("owner");
    TestActor* alive = Add("alive");
    TestActor* dying = Add("dying");
    Links(owner, {OnDied({{"Rec", {LinkKey::Float("eD", 1.0f)}}})});
    // Each firing of the cause starts a timer of its own, which remembers its own instigator.
    owner->FireCause(CauseId::Died, alive, nullptr);
    owner->FireCause(CauseId::Died, dying, nullptr);
    // Destroy alone does not free the actor; that happens in ProcessDeleteList, and only then does
    // the timer lose its reference.
    dying->Destroy();
    level.ProcessDeleteList();  // deleted: the timer's reference is cleared
    Step(owner, 1.0f);
    // The dead instigator does not cancel the firing. The timers fire in the order they were
    // started, so index 0 belongs to alive and index 1 to dying.
    ASSERT_EQ(g_firings.size(), 2u);
    EXPECT_EQ(g_firings[0].instigator, alive);
    EXPECT_EQ(g_firings[1].instigator, nullptr);
    EXPECT_EQ(g_firings[1].target, owner);
}

TEST_F(LinkFiring, ADeletedOwnerTakesItsTimersAlong)
{
    TestActor* owner = Add("owner");
    TestActor* other = Add("other");
    // The endless repeat makes sure that the timer is still waiting, with its reference to other,
    // when the owner is deleted.
    Links(owner, {OnDied({{"Rec", {LinkKey::Float("eD", 1.0f), LinkKey::Int("eR", -1)}}})});
    owner->FireCause(CauseId::Died, other, nullptr);
    ASSERT_TRUE(owner->eventTimers);
    // The order is the point of the test: the owner goes first, so its timer has to let go of the
    // instigator before that one is deleted as well.
    owner->Destroy();
    level.ProcessDeleteList();
    // The instigator outlives the timer that referred to it.
    other->Destroy();
    level.ProcessDeleteList();
    EXPECT_EQ(level.FindActorByName("owner"), nullptr);
}

TEST_F(LinkFiring, RetriggerTimesBlockTheCause)
{
    TestActor* actor = Add("owner");
    TestActor* once = Add("once");
    // The "cR" key belongs to the cause: 2 blocks it for 2 s after a firing, and -1 blocks it for
    // good.
    Links(actor, {OnDied({{"Rec", {}}}, {LinkKey::Float("cR", 2.0f)})});
    Links(once, {OnDied({{"Rec", {}}}, {LinkKey::Float("cR", -1.0f)})});
    actor->FireCause(CauseId::Died, nullptr, nullptr);
    actor->FireCause(CauseId::Died, nullptr, nullptr);
    EXPECT_EQ(g_firings.size(), 1u);
    Step(actor, 1.5f);
    // A blocked attempt does not start the time again: if this one at 1.5 s did, the cause would
    // still be blocked at 2 s, where it has to fire.
    actor->FireCause(CauseId::Died, nullptr, nullptr);
    EXPECT_EQ(g_firings.size(), 1u);
    Step(actor, 0.5f);  // the frame time reaches the 0.5 s left: the entry goes
    actor->FireCause(CauseId::Died, nullptr, nullptr);
    EXPECT_EQ(g_firings.size(), 2u);

    g_firings.clear();
    // Even 100 s after each attempt the entry with -1 is still there, so only the first of the
    // three attempts fires.
    for (int i = 0; i < 3; ++i) {
        once->FireCause(CauseId::Died, nullptr, nullptr);
        Step(once, 100.0f);
    }
    EXPECT_EQ(g_firings.size(), 1u);
}

TEST_F(LinkFiring, ModeAndLoopFilters)
{
    // Loops are counted only for an actor with an animated mesh.
    WorldTest::BehaviourScope behaviour;
    // Both scopes end with this test's body, while the actor stays in the fixture's level beyond
    // it. For that reason the test has to release the mesh itself at the end.
    WorldTest::MeshScope meshes;
    TestActor* actor = Add("owner");
    actor->LoadMesh(meshes.heroFile.c_str(), true);
    ASSERT_NE(actor->GetAnimator(), nullptr);
    // Mode names match regardless of case. "eL" 2 fails at 0 and 1 loops and holds at 2, while -1
    // holds at 0 and 1 and fails at 2. An event with both keys needs both to hold, and "cM"
    // filters its whole block.
    Links(actor, {OnDied({{"RecMode", {LinkKey::Text("Mode", "idle")}},
                          {"RecLoop2", {LinkKey::Int("eL", 2)}},
                          {"RecUpTo1", {LinkKey::Int("eL", -1)}},
                          {"RecBoth", {LinkKey::Text("Mode", "Run"), LinkKey::Int("eL", 2)}}}),
                  OnDied({{"RecCause", {}}}, {LinkKey::Text("cM", "RUN")})});
    struct Case {
        const char* mode;
        int32_t loops;
        Strings fired;
    };
    // The row without a mode has to stay first: an empty name sets nothing, so it works only while
    // the actor has not been given a mode.
    const Case cases[] = {
        {"", 0, {"RecUpTo1"}},
        {"Idle", 0, {"RecMode", "RecUpTo1"}},
        {"Idle", 2, {"RecMode", "RecLoop2"}},
        {"Run", 1, {"RecUpTo1", "RecCause"}},
        {"Run", 2, {"RecLoop2", "RecBoth", "RecCause"}},
    };
    for (const Case& c : cases) {
        if (*c.mode) {
            ASSERT_TRUE(actor->SetModeByName0(c.mode)) << c.mode;
        }
        // Written after the mode is set, so that this is the loop count in force when the cause
        // fires.
        actor->animationCycleCount = c.loops;
        g_firings.clear();
        actor->FireCause(CauseId::Died, nullptr, nullptr);
        EXPECT_EQ(Tags(), c.fired) << c.mode << " " << c.loops;
    }
    actor->ReleaseVisual();  // before the geometry pool goes
}

TEST_F(LinkFiring, ConditionsCombineByTheCauseKey)
{
    TestActor* actor = Add("owner");
    TestActor* other = Add("other");
    ASSERT_TRUE(actor->SetModeByName0("Idle"));
    ASSERT_TRUE(other->SetModeByName0("Run"));
    // lc_mode on the owner holds, on the instigator fails (mode Run).
    auto block = [](int32_t mode, const char* tag) {
        // Each block has the same two conditions and differs only in "cC". "lcT" 1 turns the
        // second one to the instigator; without that key a condition looks at the owner.
        return OnDied({{tag, {}},
                       {"lc_mode", {LinkKey::Int("C", 0), LinkKey::Text("M", "IDLE")}},
                       {"lc_mode", {LinkKey::Int("C", 0), LinkKey::Text("M", "Idle"), LinkKey::Int("lcT", 1)}}},
                      {LinkKey::Int("cC", mode)});
    };
    // "cC" 0 wants all conditions to hold, 1 any of them, 2 at least one that fails, and 3 ignores
    // them. With one holding and one failing, only RecAll stays silent.
    Links(actor, {block(0, "RecAll"), block(1, "RecAny"), block(2, "RecAnyFails"), block(3, "RecIgnored")});
    actor->FireCause(CauseId::Died, other, nullptr);
    EXPECT_EQ(Tags(), (Strings{"RecAny", "RecAnyFails", "RecIgnored"}));
    // Without an instigator the second condition has no actor and takes no part.
    g_firings.clear();
    // Now the owner's condition stands alone and holds, so "all" passes, and RecAnyFails finds no
    // failing condition.
    actor->FireCause(CauseId::Died, nullptr, nullptr);
    EXPECT_EQ(Tags(), (Strings{"RecAll", "RecAny", "RecIgnored"}));
}

TEST_F(LinkFiring, SelectorsAndEffectors)
{
    TestActor* owner = Add("owner", 5);
    TestActor* instigator = Add("instigator", 6);
    TestActor* bob1 = Add("Bob");
    TestActor* bob2 = Add("Bob");
    TestActor* slot = Add("slot");
    owner->JoinList(instigator);  // the owner's finger
    level.SetNamedSlot(2, slot);
    // "TargetId" and "eS" choose the target, "eE" the acting actor. An id, name, selector or
    // effector that finds nobody drops the event, so RecNoId, RecNoName, RecNoEffector and
    // RecUnknown leave no record. "eS" 14 reads the slot set above with index 2.
    Links(owner, {OnDied({{"RecById", {LinkKey::Int("TargetId", 6)}},
                          {"RecOwnId", {LinkKey::Int("TargetId", 5)}},
                          {"RecNoId", {LinkKey::Int("TargetId", 99)}},
                          {"RecInstigator", {LinkKey::Int("eS", 1)}},
                          {"RecFinger", {LinkKey::Int("eS", 5)}},
                          {"RecSlot", {LinkKey::Int("eS", 14)}},
                          {"RecNamed", {LinkKey::Int("eS", 21), LinkKey::Text("eA", "bob")}},
                          {"RecNoName", {LinkKey::Int("eS", 21)}},
                          {"RecEffector", {LinkKey::Int("eE", 1)}},
                          {"RecNoEffector", {LinkKey::Int("eE", 18)}},
                          {"RecUnknown", {LinkKey::Int("eS", 77)}}})});
    owner->FireCause(CauseId::Died, instigator, nullptr);
    // RecNamed appears twice because a selector by name fires once for each match, ignoring case,
    // and two actors are called Bob.
    ASSERT_EQ(Tags(), (Strings{"RecById", "RecOwnId", "RecInstigator", "RecFinger", "RecSlot", "RecNamed",
                               "RecNamed", "RecEffector"}));
    EXPECT_EQ(g_firings[0].target, instigator);
    EXPECT_EQ(g_firings[1].target, owner);
    EXPECT_EQ(g_firings[2].target, instigator);
    EXPECT_EQ(g_firings[3].target, instigator);
    EXPECT_EQ(g_firings[4].target, slot);
    // The order of the two Bobs is left open; only that each is hit once counts.
    EXPECT_TRUE((g_firings[5].target == bob1 && g_firings[6].target == bob2)
                || (g_firings[5].target == bob2 && g_firings[6].target == bob1));
    // "eE" 1 makes the instigator the acting actor, while the target stays the owner.
    EXPECT_EQ(g_firings[7].actor, instigator);
    EXPECT_EQ(g_firings[7].target, owner);
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(g_firings[i].actor, owner);
    // The acting actor hears of every execution, with the kind id and the target.
    EXPECT_EQ(owner->executedKinds.size(), 7u);
    // Kind 200 comes from the test's own factory. Index 4 is RecSlot, the fifth execution by the
    // owner.
    EXPECT_EQ(owner->executedKinds[0], 200);
    EXPECT_EQ(owner->executedTargets[4], slot);
    // RecEffector is reported to the instigator, which acted, and not to the owner, which is why
    // the owner has heard of 7 and not 8.
    ASSERT_EQ(instigator->executedTargets.size(), 1u);
    EXPECT_EQ(instigator->executedTargets[0], owner);
}

TEST_F(LinkFiring, AFingerChainVisitsEachMemberOnce)
{
    TestActor* a = Add("a");
    TestActor* b = Add("b");
    TestActor* c = Add("c");
    a->JoinList(b);
    b->JoinList(c);
    c->JoinList(b);  // closes on b, not on the first member
    // "eS" 20 walks from the owner along the fingers: a, b, c and then b again. Checking only for
    // a return to a would go round b and c without end, so visited members have to be known.
    Links(a, {OnDied({{"Rec", {LinkKey::Int("eS", 20)}}})});
    a->FireCause(CauseId::Died, nullptr, nullptr);
    ASSERT_EQ(g_firings.size(), 3u);
    EXPECT_EQ(g_firings[0].target, a);
    EXPECT_EQ(g_firings[1].target, b);
    EXPECT_EQ(g_firings[2].target, c);

    // A chain that comes back to its first member ends there too.
    g_firings.clear();
    // Moves c's finger from b to a, which turns the chain into a full ring of three.
    c->JoinList(a);
    a->FireCause(CauseId::Died, nullptr, nullptr);
    EXPECT_EQ(g_firings.size(), 3u);
}

TEST_F(LinkFiring, RemoveAndIntr)
{
    TestActor* owner = Add("owner");
    TestActor* victim = Add("victim");
    // The message has to come before the removal, so that the victim still receives it.
    Links(owner, {OnDied({{"Intr", {LinkKey::Int("eS", 1)}}, {"Remove", {LinkKey::Int("eS", 1)}}})});
    owner->FireCause(CauseId::Died, victim, nullptr);
    ASSERT_EQ(victim->messages.size(), 1u);
    EXPECT_EQ(victim->messages[0].first, owner);
    EXPECT_EQ(victim->messages[0].second, 2);
    // Remove only marks the victim and puts it on the delete list. It is not freed yet, which is
    // why its messages and state can still be read here.
    EXPECT_FALSE(victim->IsAlive());
    EXPECT_EQ(level.deleteList.Count(), 1u);
    // The owner hears of both events in the order they ran: 27 for Intr, then 11 for Remove.
    EXPECT_EQ(owner->executedKinds, (std::vector<uint8_t>{27, 11}));
}

TEST_F(LinkFiring, EachCauseObjectIsBlockedOnItsOwn)
{
    TestActor* actor = Add("owner");
    // Two blocks with the same cause and the same block for good. If the cause id were blocked
    // instead of the cause object, RecA's firing would already keep RecB from its first one.
    Links(actor, {OnDied({{"RecA", {}}}, {LinkKey::Float("cR", -1.0f)}),
                  OnDied({{"RecB", {}}}, {LinkKey::Float("cR", -1.0f)})});
    actor->FireCause(CauseId::Died, nullptr, nullptr);
    actor->FireCause(CauseId::Died, nullptr, nullptr);
    EXPECT_EQ(Tags(), (Strings{"RecA", "RecB"}));
    ASSERT_TRUE(actor->retriggerList);
    EXPECT_EQ(actor->retriggerList->Count(), 2u);
}

TEST_F(LinkFiring, FiringAtAPointSkipsFiltersChancesDelaysAndRepeats)
{
    // A list without an actor: firing at a point needs only the level and a context to pass on.
    LinkList list;
    // RecA carries a mode that does not exist, a delay, repeats and a chance of 1 percent, and its
    // cause a filter and a block for good. None of this may count on this path, so RecA fires
    // exactly once a call.
    ScriptTest::Stream stream(Format::Binary,
                              {OnDied({{"RecA", {LinkKey::Text("Mode", "Nowhere"), LinkKey::Float("eD", 5.0f),
                                                 LinkKey::Int("eR", 4), LinkKey::Float("eP", -1.0f)}},
                                       {"RecB", {}}},
                                      {LinkKey::Float("cR", -1.0f), LinkKey::Text("cM", "Nowhere")}),
                               LinkBlock{"Collided", {}, {{"RecC", {}}}, {}, false}});
    list.Read(stream.Reader());
    int particle = 0;
    // The address of a plain int serves as the context. The recording event only stores it, and
    // the test only compares it.
    Particle* context = reinterpret_cast<Particle*>(&particle);
    // The second pass shows that "cR" -1 does not block here.
    for (int i = 0; i < 2; ++i)
        list.FireCauseAtPoint(CauseId::Died, &level, context, nullptr);
    EXPECT_EQ(Tags(), (Strings{"RecA@", "RecB@", "RecA@", "RecB@"}));
    EXPECT_EQ(g_point, context);
    g_firings.clear();
    list.FireCauseAtPoint(CauseId::Collided, &level, context, nullptr);
    EXPECT_EQ(Tags(), (Strings{"RecC@"}));
}

TEST_F(LinkFiring, TimeOfDayCausesAndConditions)
{
    TestActor* actor = Add("owner");
    auto todr = [](int32_t transitions, const char* tag) {
        LinkBlock block;
        block.cause = "Todr";
        // The window starts at 22:00 and lasts "HC" 6 hours, so it ends at 04:00. "C" 1 fires on
        // entering it and 2 on leaving it.
        block.causeKeys = {LinkKey::Int("D", -1), LinkKey::Int("H", 22), LinkKey::Int("M", 0), LinkKey::Int("HC", 6),
                           LinkKey::Int("C", transitions)};
        block.events = {{tag, {}}};
        return block;
    };
    LinkBlock tod;
    tod.cause = "Tod";
    tod.causeKeys = {LinkKey::Int("D", -1), LinkKey::Int("H", 22), LinkKey::Int("M", 0)};
    tod.events = {{"RecTod", {}}};
    LinkBlock night;  // a condition window across midnight
    night.cause = "Died";
    night.events = {{"RecNight", {}},
                    {"lc_tod", {LinkKey::Text("T1", "22:00"), LinkKey::Text("T2", "04:00"), LinkKey::Int("C", 0)}}};
    Links(actor, {todr(1, "RecEntered"), todr(2, "RecLeft"), tod, night});

    TimeOfDay* clock = level.timeOfDay;
    ASSERT_NE(clock, nullptr);
    auto at = [&](int32_t hour, int32_t minute) {
        // Sets the clock without raising causes; only tick compares two times and fires.
        clock->hours = hour;
        clock->minutes = minute;
    };
    auto tick = [&](int32_t minutes) {
        g_firings.clear();
        // A copy of the time, not the pointer: AddMinutes changes the clock itself, and the level
        // needs the old time to see what was crossed.
        TimeOfDay before = *clock;
        clock->AddMinutes(minutes);
        level.FireTimeOfDayCauses(before);
        return Tags();
    };
    at(21, 59);
    // RecTod comes first although its block is last: the level raises the one cause before the
    // other, and block order counts only within a cause.
    EXPECT_EQ(tick(1), (Strings{"RecTod", "RecEntered"}));  // cause 3, then 4
    // From 22:00 to 22:01 the time stays inside the window, so no edge is crossed.
    EXPECT_EQ(tick(1), Strings{});
    at(3, 59);
    // 03:59 to 04:00 counts as leaving, so for this cause the end minute is already outside.
    EXPECT_EQ(tick(1), (Strings{"RecLeft"}));
    at(4, 0);
    EXPECT_EQ(tick(-1), (Strings{"RecEntered"}));  // back into the window, moving backward
    // This part tests the condition of the night block: 23:30 and 03:00 lie on either side of
    // midnight inside the window, 22:00 is its first minute, and noon is outside.
    for (auto [hour, minute, fires] : {std::tuple{23, 30, true}, {3, 0, true}, {12, 0, false}, {22, 0, true}}) {
        at(hour, minute);
        g_firings.clear();
        actor->FireCause(CauseId::Died, nullptr, nullptr);
        EXPECT_EQ(g_firings.size(), fires ? 1u : 0u) << hour << ":" << minute;
    }
}

TEST_F(LinkFiring, ATimeOfDayWindowFromAMinuteToTheSameMinuteHoldsThatMinuteOnly)
{
    TestActor* actor = Add("owner");
    LinkBlock noon;
    noon.cause = "Died";
    // Equal ends could also be read as a window of a whole day; the cases one minute before and
    // after, and midnight, rule that out.
    noon.events = {{"RecNoon", {}},
                   {"lc_tod", {LinkKey::Text("T1", "12:00"), LinkKey::Text("T2", "12:00"), LinkKey::Int("C", 0)}}};
    Links(actor, {noon});
    TimeOfDay* clock = level.timeOfDay;
    ASSERT_NE(clock, nullptr);
    for (auto [hour, minute, fires] : {std::tuple{12, 0, true}, {11, 59, false}, {12, 1, false}, {0, 0, false}}) {
        clock->hours = hour;
        clock->minutes = minute;
        g_firings.clear();
        actor->FireCause(CauseId::Died, nullptr, nullptr);
        EXPECT_EQ(g_firings.size(), fires ? 1u : 0u) << hour << ":" << minute;
    }
}

// Every code against a window across midnight; a window without "T2" runs
// through midnight up to 00:00 inclusive.
TEST_F(LinkFiring, TimeOfDayConditionCodes)
{
    struct Case {
        std::vector<LinkKey> keys;
        int32_t hour;
        int32_t minute;
        bool holds;
    };
    auto night = [](int32_t code) {
        return std::vector<LinkKey>{LinkKey::Text("T1", "22:00"), LinkKey::Text("T2", "04:00"), LinkKey::Int("C", code)};
    };
    const std::vector<LinkKey> noEnd = {LinkKey::Text("T1", "12:30")};
    // Code 0 holds inside the window with both ends included, so 04:00 passes and 04:01 does not.
    // Codes 2 and 4 compare with one end, counted from midnight: 2 wants a time before "T1", so
    // 03:00 passes, and 4 a time after "T2", so 03:00 fails. Codes 6 and -1 fail in each row here.
    const Case cases[] = {
        {night(0), 23, 30, true},  {night(0), 3, 0, true},    {night(0), 4, 0, true},    {night(0), 22, 0, true},
        {night(0), 4, 1, false},   {night(0), 21, 59, false}, {night(0), 12, 0, false},
        {night(1), 12, 0, true},   {night(1), 23, 30, false},
        {night(2), 12, 0, true},   {night(2), 3, 0, true},    {night(2), 22, 0, false},  {night(2), 23, 30, false},
        {night(3), 12, 0, true},   {night(3), 23, 30, true},
        {night(4), 12, 0, true},   {night(4), 23, 30, true},  {night(4), 4, 0, false},   {night(4), 3, 0, false},
        {night(5), 3, 0, true},    {night(5), 12, 0, true},
        {night(6), 23, 30, false}, {night(6), 12, 0, false},  {night(-1), 23, 30, false},
        {noEnd, 12, 30, true},     {noEnd, 23, 59, true},     {noEnd, 0, 0, true},       {noEnd, 0, 1, false},
        {noEnd, 12, 29, false},
    };
    TimeOfDay* clock = level.timeOfDay;
    ASSERT_NE(clock, nullptr);
    for (const Case& c : cases) {
        // Each case gets its own actor, since reading adds links and an older condition would fire
        // along. The earlier actors stay in the level but get no cause.
        TestActor* actor = Add("owner");
        Links(actor, {OnDied({{"RecWindow", {}}, {"lc_tod", c.keys}})});
        clock->hours = c.hour;
        clock->minutes = c.minute;
        g_firings.clear();
        actor->FireCause(CauseId::Died, nullptr, nullptr);
        std::string keys;
        for (const LinkKey& key : c.keys)
            keys += key.key + " ";
        EXPECT_EQ(g_firings.size(), c.holds ? 1u : 0u) << keys << "at " << c.hour << ":" << c.minute;
    }
}

// Asked for one group, only that group's conditions take part; group 0 asks for all.
TEST_F(LinkFiring, ConditionGroupsLimitTheEvaluation)
{
    TestActor* actor = Add("owner");
    ASSERT_TRUE(actor->SetModeByName0("Idle"));
    // In mode Idle the first condition holds and the second fails. The third asks for the
    // instigator, which is null in the calls below, so it takes no part.
    Links(actor, {OnDied({{"RecGroups", {}},
                          {"lc_mode", {LinkKey::Text("M", "Idle"), LinkKey::Int("lcG", 1)}},
                          {"lc_mode", {LinkKey::Text("M", "Run"), LinkKey::Int("lcG", 2)}},
                          {"lc_mode", {LinkKey::Text("M", "Run"), LinkKey::Int("lcG", 3), LinkKey::Int("lcT", 1)}}})});
    ASSERT_EQ(actor->GetLinkList()->Count(), 1u);
    const PtrVector<LinkCondition>* conditions = actor->GetLinkList()->Get(0)->GetConditions();
    ASSERT_NE(conditions, nullptr);
    // The three "lc_mode" entries of the block have ended up in the link's list of conditions,
    // apart from its events.
    ASSERT_EQ(conditions->Count(), 3u);
    struct Case {
        int32_t mode;
        int32_t group;
        bool result;
    };
    // Groups 3 and 4 have no condition that takes part. Then mode 0, "all", gives true, while 1,
    // "any", and 2, "any fails", give false because nothing is there to hold or to fail. For group
    // 0 one holds and one fails, so only mode 0 gives false.
    const Case cases[] = {
        {0, 0, false}, {0, 1, true},  {0, 2, false}, {0, 3, true},  {0, 4, true},
        {1, 0, true},  {1, 1, true},  {1, 2, false}, {1, 3, false}, {1, 4, false},
        {2, 0, true},  {2, 1, false}, {2, 2, true},  {2, 3, false}, {2, 4, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EvaluateConditions(*conditions, &level, c.mode, c.group, nullptr, actor), c.result)
            << "mode " << c.mode << " group " << c.group;
}

TEST_F(LinkFiring, CounterGroundAndDamageTests)
{
    TestActor* actor = Add("owner");
    TestActor* source = Add("source");
    source->category = 0x8;
    // Two counters, numbered from 1 by the keys: "N" 2 is the last that exists and holds 5.
    actor->SetCounterCount(2);
    actor->SetCounter(2, 5);
    actor->health = WorldNew<HealthInfo>();
    actor->health->health = 40.0f;
    auto died = [](const char* tag, Tools::LinkEntry condition) { return OnDied({{tag, {}}, condition}); };
    // RecCounter3 asks for a counter that does not exist and stays silent whatever its code.
    // RecRange passes with code 9, as the counter's 5 lies outside 1 to 4.
    Links(actor, {died("RecCounter2", {"lc_calc", {LinkKey::Int("N", 2), LinkKey::Int("V1", 5), LinkKey::Int("C", 0)}}),
                  died("RecCounter3", {"lc_count", {LinkKey::Int("N", 3), LinkKey::Int("C", 99)}}),
                  died("RecRange", {"lc_count", {LinkKey::Int("N", 2), LinkKey::Int("V1", 1), LinkKey::Int("V2", 4),
                                                 LinkKey::Int("C", 9)}}),
                  died("RecGround", {"lc_grnd", {LinkKey::Int("An", 1), LinkKey::Int("Ne", 8)}})});
    LinkBlock damaged;
    damaged.cause = "Damaged";
    // "Types" 8 has to share a bit with the instigator's category, which is 0x8 for source. The
    // health condition passes at 40 and fails at 60 against the value 50.
    damaged.causeKeys = {LinkKey::Int("Types", 8), LinkKey::Float("HealthValue", 50.0f),
                         LinkKey::Int("HealthCondition", 3)};
    damaged.events = {{"RecHurt", {}}};
    // Adds to the list of the call above, so the blocks for Died keep firing.
    Links(actor, {damaged});

    actor->contactFlagsPrevious = 0x01;  // touched in the previous update only
    actor->contactFlags = 0;
    // "An" 1 is met although the current flags are 0: the contact of the previous update counts as
    // well.
    actor->FireCause(CauseId::Died, nullptr, nullptr);
    EXPECT_EQ(Tags(), (Strings{"RecCounter2", "RecRange", "RecGround"}));
    g_firings.clear();
    actor->contactFlags = 0x10;  // bit 3: "Ne" 8 fails
    actor->FireCause(CauseId::Died, nullptr, nullptr);
    EXPECT_EQ(Tags(), (Strings{"RecCounter2", "RecRange"}));

    g_firings.clear();
    // Of the three firings only this one passes: the second has an instigator without a matching
    // category, and the third comes with the health at 60.
    actor->FireCause(CauseId::Damaged, source, nullptr);
    actor->FireCause(CauseId::Damaged, actor, nullptr);  // category 0: no bit of "Types"
    actor->health->health = 60.0f;
    actor->FireCause(CauseId::Damaged, source, nullptr);
    EXPECT_EQ(Tags(), (Strings{"RecHurt"}));
}

TEST_F(LinkFiring, ChannelAndControllerConditions)
{
    TestActor* actor = Add("owner");
    actor->startPosition = Vec3{1.0f, 0.0f, 0.0f};
    // The channel is the distance moved from the start along the first axis: 3.5 - 1.0. Both
    // values and the result are exact in floating point, so the test for equality can rely on
    // them.
    actor->position = Vec3{3.5f, 0.0f, 0.0f};  // channel 2 reads 2.5
    auto died = [](const char* tag, Tools::LinkEntry condition) { return OnDied({{tag, {}}, condition}); };
    auto channel = [](int32_t code, float v1, float v2) {
        return Tools::LinkEntry{"lc_ch", {LinkKey::Int("Ch", 2), LinkKey::Int("C", code), LinkKey::Float("V1", v1),
                                          LinkKey::Float("V2", v2)}};
    };
    auto controller = [](int32_t code, int32_t mask) {
        return Tools::LinkEntry{"lc_cont", {LinkKey::Int("C", code), LinkKey::Int("B", mask)}};
    };
    auto count = [](int32_t code, float v1, int32_t zero) {
        return Tools::LinkEntry{"lc_sv", {LinkKey::Int("C", code), LinkKey::Float("V1", v1), LinkKey::Int("V", zero)}};
    };
    // For channels, code 0 tests for equal, 2 for below, 6 for inside and 7 for outside the range.
    // An unknown code, 42 here or 9 for the controllers, holds.
    Links(actor, {died("RecChEqual", channel(0, 2.5f, 0.0f)), died("RecChBelow", channel(2, 2.5f, 0.0f)),
                  died("RecChInside", channel(6, 2.0f, 3.0f)), died("RecChOutside", channel(7, 2.0f, 3.0f)),
                  // Both ends of the range hold.
                  died("RecChLowEnd", channel(6, 2.5f, 3.0f)), died("RecChHighEnd", channel(6, 2.0f, 2.5f)),
                  died("RecChOther", channel(42, 0.0f, 0.0f)),
                  died("RecContAny1", controller(0, 0x6)), died("RecContAll1", controller(1, 0x6)),
                  died("RecContAny2", controller(2, 0x1)), died("RecContAll2", controller(3, 0x3)),
                  died("RecContFree3", controller(4, 0x3)), died("RecContAllFree3", controller(5, 0x3)),
                  died("RecContOther", controller(9, 0)),
                  died("RecOnePad", count(0, 1.0f, 0)), died("RecNoneCounted", count(0, 0.0f, 1))});
    ControllerState* controllers = game.GetControllers();
    ASSERT_NE(controllers, nullptr);
    // The codes for controllers go in pairs of "any" and "all": 0 and 1 read maskA, 2 and 3 maskB,
    // and 4 and 5 the ports whose bit is clear in maskC. For example, maskA 0x2 shares a bit with
    // 0x6 but lacks 0x4, so RecContAny1 fires and RecContAll1 does not.
    controllers->padPresentMask = 1;
    controllers->maskA = 0x2;
    controllers->maskB = 0x1;
    controllers->maskC = 0x2;  // port 1 may not rumble, port 0 may
    actor->FireCause(CauseId::Died, nullptr, nullptr);
    EXPECT_EQ(Tags(), (Strings{"RecChEqual", "RecChInside", "RecChLowEnd", "RecChHighEnd", "RecChOther", "RecContAny1", "RecContAny2", "RecContFree3", "RecContOther",
                               "RecOnePad", "RecNoneCounted"}));

    g_firings.clear();
    // At -0.5 the channel is below 2.5 and outside 2 to 3, so the results for channels swap, apart
    // from the unknown code.
    actor->position = Vec3{0.5f, 0.0f, 0.0f};  // -0.5
    // No pad is present now, so RecOnePad drops out. The other masks hold every bit asked for, and
    // maskC is clear, so all six controller tests pass.
    controllers->padPresentMask = 0;
    controllers->maskA = 0x7;
    controllers->maskB = 0x3;
    controllers->maskC = 0;
    actor->FireCause(CauseId::Died, nullptr, nullptr);
    EXPECT_EQ(Tags(), (Strings{"RecChBelow", "RecChOutside", "RecChOther", "RecContAny1", "RecContAll1", "RecContAny2", "RecContAll2",
                               "RecContFree3", "RecContAllFree3", "RecContOther", "RecNoneCounted"}));
}

TEST_F(LinkFiring, TheTimelineAndThePathFollowerRaiseTheirCauses)
{
    // "Time" 1.5 on a 2-second timeline: once a loop, in the frame whose window holds 1.5 s.
    TestActor* clock = Add("clock");
    // The entry makes its own link list, which the test fills from a stream just as an actor's
    // list is filled.
    AnimationLinkList entry;
    entry.time = 2.0f;
    ASSERT_NE(entry.links, nullptr);
    LinkBlock atTime{"Time", {LinkKey::Float("Time", 1.5f)}, {{"RecTime", {}}}, {}, false};
    ScriptTest::Stream stream(Format::Binary, {atTime});
    entry.links->Read(stream.Reader());
    PtrVector<AnimationLinkList> entries;
    entries.PushBack(&entry);
    clock->SetTimeline(&entries);
    ASSERT_NE(clock->timeline, nullptr);
    std::vector<float> fired;
    // Five frames of 0.4 s make one loop of 2 s. Twelve frames reach 4.8 s, which is two full
    // loops and 0.8 s of the third, too short for another 1.5.
    for (int frame = 1; frame <= 12; ++frame) {
        g_firings.clear();
        clock->UpdateTimeline(0.4f);
        if (!g_firings.empty())
            fired.push_back(float(frame));
    }
    EXPECT_EQ(fired, (std::vector<float>{4.0f, 9.0f}));  // the windows 1.2..1.6 of both loops

    // Arrivals at the first, the last and any node of a four-node path.
    TestActor* lift = Add("lift");
    int pathObject = 0;
    // Only the address matters: it is the key under which the simulation services find the path's
    // name and its four nodes.
    Path* path = reinterpret_cast<Path*>(&pathObject);
    services.simulation.pathInfo[path] = {"Lift", 4};
    lift->FollowPath(path);
    ASSERT_TRUE(lift->extras && lift->extras->pathFollower);
    // The cast holds only because the services of the fixture are fakes that create this follower.
    // Through it the test decides which nodes are reported.
    auto* follower = reinterpret_cast<WorldTest::FakeFollower*>(lift->extras->pathFollower);
    // "Node" counts from 1, with -1 for the last node and 0 for any, while the follower counts
    // from 0. Its node 0 is therefore "Node" 1, and its node 3 is the last of four.
    auto arrive = [](int32_t node, const char* tag) {
        return LinkBlock{"PathArrive", {LinkKey::Int("Node", node)}, {{tag, {}}}, {}, false};
    };
    Links(lift, {arrive(1, "RecFirst"), arrive(-1, "RecLast"), arrive(0, "RecAny"),
                 LinkBlock{"PathDepart", {LinkKey::Int("Node", 1)}, {{"RecLeftFirst", {}}}, {}, false}});
    // Sets the nodes that the follower will report after its next update, runs that update and
    // returns what fired.
    auto move = [&](int32_t arrived, int32_t departed) {
        g_firings.clear();
        follower->afterUpdate[SimulationServices::kArrivedNode] = arrived;
        follower->afterUpdate[SimulationServices::kDepartedNode] = departed;
        lift->UpdatePathFollowing(0.1f);
        return Tags();
    };
    EXPECT_EQ(move(0, -1), (Strings{"RecFirst", "RecAny"}));
    // Only a change raises a cause: the arrived node is still 0, so no arrival fires again, while
    // the departed node goes from -1 to 0.
    EXPECT_EQ(move(0, 0), (Strings{"RecLeftFirst"}));
    EXPECT_EQ(move(3, 0), (Strings{"RecLast", "RecAny"}));
    lift->SetPath(nullptr);  // no path: nothing counts
    // With a path, the change of the arrived node from 3 to 0 would fire RecFirst and RecAny once
    // more.
    EXPECT_EQ(move(0, 0), Strings{});
}

} // namespace
