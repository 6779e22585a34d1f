// The level scripts' AI control kinds read from their keys (text and
// binary) and run on a creature: behaviour switches guarded by the old
// name, goto and shoot targets by name, the noise offered by "MakeAISound",
// pending states by travel direction, the leash, the look-at target and the
// standing flags; kinds on the wrong class do nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Game/AI/Enemy/AIPathController.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Game/Events/Kinds/AI/ChangeStateEvent.h"
#include "Game/Events/Kinds/AI/EnemyAIAIAvoidEvent.h"
#include "Game/Events/Kinds/AI/EnemyAIAlwaysDetectPlayerEvent.h"
#include "Game/Events/Kinds/AI/EnemyAIAlwaysRunEvent.h"
#include "Game/Events/Kinds/AI/EnemyAIAlwaysWalkEvent.h"
#include "Game/Events/Kinds/AI/EnemyAIIgnoreTargetsEvent.h"
#include "Game/Events/Kinds/AI/EnemyAIInvulEvent.h"
#include "Game/Events/Kinds/AI/EnemyAISetLeashEvent.h"
#include "Game/Events/Kinds/AI/EnemyAISetLookAtEvent.h"
#include "Game/Events/Kinds/AI/GotoObjectEvent.h"
#include "Game/Events/Kinds/AI/MakeAISoundEvent.h"
#include "Game/Events/Kinds/AI/SetAlertLevelEvent.h"
#include "Game/Events/Kinds/AI/SetPathFollowModeEvent.h"
#include "Game/Events/Kinds/AI/ShootObjectEvent.h"
#include "Game/AI/Human/HumanAI.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Events/GameEventFactory.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Simulation/Paths/Path.h"
#include "Shared/World/Core/WorldTestSupport.h"
#include "../../../AI/Enemy/EnemyAITestSupport.h"

using AITest::Creature;
using GameTest::World;
using Tools::PropertyNode;
using WorldTest::EntryReader;
using WorldTest::Form;

namespace {

// The kind made and given every key, in the form.
template <class Kind>
std::unique_ptr<Kind> Read(Form form, const std::vector<PropertyNode>& keys)
{
    auto event = std::make_unique<Kind>();
    // Without keys the event goes back as constructed, so a test can check its defaults. The loop
    // below reads a property before it asks for the next one, so it needs at least one key.
    if (keys.empty())
        return event;
    EntryReader entry(form, keys);
    do
        event->ReadProperty(entry.Reader());
    while (entry.Reader().Next());
    return event;
}

// A creature that notes the loudness of every noise offered to it.
class Listener : public EnemyAI {
public:
    Listener() : EnemyAI("listener", "EnemyAI", "") {}
    int32_t OnNoise(Actor* source, const NoiseRecord& noise) override
    {
        // The loudness is noted before the base class runs, and the base class's answer is
        // returned, so the creature reacts as it would without the recording.
        heard.push_back(noise.loudness);
        return EnemyAI::OnNoise(source, noise);
    }
    // Grows with each noise until a test clears it.
    std::vector<int32_t> heard;
};

// A soldier that notes the operations the events ask of it, in order.
class Recorder : public HumanAI {
public:
    // None of the overrides below call HumanAI, so an event's request is recorded but not carried
    // out, and the list holds exactly what was asked.
    Recorder() : HumanAI("recorder", "HumanAI", "") {}
    // The name is read without a null check, so an event that finds no such actor must not make
    // the call at all. The same holds for the follow target.
    void SetAIMarker(Actor* marker) override { calls.push_back(std::string("marker ") + marker->GetName()); }
    void SetFollowTarget(Actor* target) override { calls.push_back(std::string("follow ") + target->GetName()); }
    // std::to_string promotes the uint8_t to int, so 1 is written as "1" and not as a character
    // code.
    void SetWantsCover(uint8_t wants) override { calls.push_back("cover " + std::to_string(wants)); }
    void StartJabber(uint8_t level) override { calls.push_back("jabber " + std::to_string(level)); }
    void StopJabber() override { calls.push_back("stop"); }
    void RemoveBodyPart(int32_t part) override { calls.push_back("part " + std::to_string(part)); }
    void SetSwarmBoreParticle(int32_t part, bool start) override
    {
        calls.push_back("swarm " + std::to_string(part) + (start ? " on" : " off"));
    }
    void FireWeapon(int32_t shot) override { calls.push_back("fire " + std::to_string(shot)); }
    std::vector<std::string> calls;
};

// The kind made by its name and given every key, in the form.
std::unique_ptr<Event> ReadNamed(const char* name, Form form, const std::vector<PropertyNode>& keys)
{
    // The factory hands over a raw pointer, which is owned from here on. A null result is passed
    // back for the caller to check.
    std::unique_ptr<Event> event(GameEventFactory::Create(name));
    if (!event || keys.empty())
        return event;
    EntryReader entry(form, keys);
    do
        event->ReadProperty(entry.Reader());
    while (entry.Reader().Next());
    return event;
}

// The parameter is the form in which keys are written and read, so each test below runs once as
// text and once as binary.
class AIControlEvents : public testing::TestWithParam<Form> {};

} // namespace

INSTANTIATE_TEST_SUITE_P(Forms, AIControlEvents, testing::Values(Form::Text, Form::Binary));

TEST_P(AIControlEvents, ChangeStateSwitchesOnlyFromTheOldBehaviourNamed)
{
    struct Case {
        // An empty name means the "Old" key is left out altogether, not written as empty text.
        const char* oldName;
        const char* now;
    };
    // The creature starts each case in Hunt. "Patrol" does not match, so it stays in Hunt; with no
    // old name the switch is unconditional; "hunt" matches although its case differs, so the
    // comparison ignores case.
    const Case cases[] = {{"Patrol", "Hunt"}, {"", "Flee"}, {"hunt", "Flee"}};
    for (const Case& c : cases) {
        World world;
        EnemyAI* ai = Creature(world, {0, 0, 0});
        // Forced so that the start differs from both "Patrol" and the new "Flee", which makes a
        // refused switch and a made one tell apart.
        ai->ForceBehaviour(EnemyAI::kHunt);
        std::vector<PropertyNode> keys = {PropertyNode::Text("New", "Flee")};
        if (c.oldName[0])
            keys.push_back(PropertyNode::Text("Old", c.oldName));
        // The third argument of Execute is the target. The temporary event lives until the end of
        // the statement, so nothing needs to hold it.
        Read<ChangeStateEvent>(GetParam(), keys)->Execute(nullptr, nullptr, ai);
        EXPECT_STREQ(ai->GetCurrentBehaviourName(), c.now) << "old '" << c.oldName << "'";
    }
}

// The steps share one creature and build on each other: the failed goto must leave it in Patrol,
// the good one puts it in Goto, and the shoot steps start from there. Reordering them changes what
// the checks prove.
TEST_P(AIControlEvents, GotoAndShootTakeANamedActorAndNothingWithoutOne)
{
    World world;
    EnemyAI* ai = Creature(world, {0, 0, 0});
    Actor* post = world.Add(new Actor("post", "", ""), Vec3{5, 0, 0});
    // Differs from the 2 in the keys, so the check after the failed goto can tell an untouched
    // radius from a written one.
    ai->m_gotoArrivalRadius = 7.0f;
    const std::vector<PropertyNode> gotoKeys = {PropertyNode::Float("ArrivalDistance", 2.0f),
                                                PropertyNode::Int("GotoFace", 1), PropertyNode::Int("BreakOut", 1)};
    std::vector<PropertyNode> missing = gotoKeys;
    missing.push_back(PropertyNode::Text("GotoName", "nobody"));
    Read<GotoObjectEvent>(GetParam(), missing)->Execute(nullptr, nullptr, ai);
    EXPECT_STREQ(ai->GetCurrentBehaviourName(), "Patrol");
    EXPECT_FLOAT_EQ(ai->m_gotoArrivalRadius, 7.0f) << "not even the flags";
    EXPECT_EQ(ai->m_faceMarkerOnArrival, 0);

    std::vector<PropertyNode> found = gotoKeys;
    found.push_back(PropertyNode::Text("GotoName", "post"));
    Read<GotoObjectEvent>(GetParam(), found)->Execute(nullptr, nullptr, ai);
    EXPECT_STREQ(ai->GetCurrentBehaviourName(), "Goto");
    EXPECT_EQ(ai->GetGotoTarget(), post);
    EXPECT_FLOAT_EQ(ai->m_gotoArrivalRadius, 2.0f);
    EXPECT_EQ(ai->m_faceMarkerOnArrival, 1);
    EXPECT_EQ(ai->m_gotoInterruptible, 1) << "set after the switch that clears it";

    // The creature is still in Goto from the step above, so a shoot event that finds no target
    // must leave it there.
    Read<ShootObjectEvent>(GetParam(), {PropertyNode::Text("ObjectName", "nobody"), PropertyNode::Int("Shots", 4)})
        ->Execute(nullptr, nullptr, ai);
    EXPECT_STREQ(ai->GetCurrentBehaviourName(), "Goto");
    Read<ShootObjectEvent>(GetParam(), {PropertyNode::Text("ObjectName", "post"), PropertyNode::Int("Shots", 4)})
        ->Execute(nullptr, nullptr, ai);
    EXPECT_STREQ(ai->GetCurrentBehaviourName(), "Shoot");
    EXPECT_EQ(ai->GetShootTarget(), post);
    EXPECT_EQ(ai->m_shootLimit, 4);
    // The goto step left this flag at 1, so 0 here shows that it was reset and not merely never
    // set.
    EXPECT_EQ(ai->m_gotoInterruptible, 0) << "BreakOut false by default";

    // 0x10007 is 65543; its low 16 bits are 7, which is the limit expected below.
    Read<ShootObjectEvent>(GetParam(), {PropertyNode::Text("ObjectName", "post"), PropertyNode::Int("Shots", 0x10007),
                                        PropertyNode::Int("BreakOut", 1)})
        ->Execute(nullptr, nullptr, ai);
    EXPECT_EQ(ai->m_shootLimit, 7) << "the shot count kept as 16 bits";
    EXPECT_EQ(ai->m_gotoInterruptible, 1) << "set after the switch that clears it";
}

TEST_P(AIControlEvents, SoldierKindsAskTheirOperationWithTheKeysValue)
{
    struct Case {
        const char* kind;
        std::vector<PropertyNode> keys;
        // The whole list is compared, so an extra call, a missing one or a wrong order fails the
        // case. An empty list means that nothing may be asked.
        std::vector<std::string> calls;
    };
    // Some rows pin down conversions and defaults. A "J:SP" of 0x102 (258) arrives as its low
    // byte, 2. With "J:SS" at 1 the jabber is stopped and the level plays no part. Left-out keys
    // give body part 0, shot -1 and a swarm that starts. "EnemyAIPickUpWeapon" must ask for none
    // of the recorded operations.
    const Case cases[] = {
        {"SetAIMarker", {PropertyNode::Text("MarkerName", "post")}, {"marker post"}},
        {"SetAIMarker", {PropertyNode::Text("MarkerName", "nobody")}, {}},
        {"SetFollowTarget", {PropertyNode::Text("ObjectName", "post")}, {"follow post"}},
        {"SetFollowTarget", {PropertyNode::Text("ObjectName", "nobody")}, {}},
        {"EnemyAIWantsCover", {PropertyNode::Int("SWCWants", 0x101)}, {"cover 1"}},
        {"EnemyAIJabber", {PropertyNode::Int("J:SS", 1), PropertyNode::Int("J:SP", 2)}, {"stop"}},
        {"EnemyAIJabber", {PropertyNode::Int("J:SS", 0), PropertyNode::Int("J:SP", 0x102)}, {"jabber 2"}},
        {"EnemyAIRemoveBodyPart", {}, {"part 0"}},
        {"EnemyAIRemoveBodyPart", {PropertyNode::Int("BP:P", 3)}, {"part 3"}},
        {"SwarmBoreParticle", {PropertyNode::Int("BodyPart", 2)}, {"swarm 2 on"}},
        {"SwarmBoreParticle", {PropertyNode::Int("BodyPart", 2), PropertyNode::Int("Start", 0)}, {"swarm 2 off"}},
        {"EnemyAIFireWeapon", {}, {"fire -1"}},
        {"EnemyAIFireWeapon", {PropertyNode::Int("HPX", 3)}, {"fire 3"}},
        {"EnemyAIPickUpWeapon", {}, {}},
    };
    for (const Case& c : cases) {
        // A fresh world for each case gives the soldier an empty call list and leaves just one
        // actor named "post" to find.
        World world;
        auto* soldier = Creature<Recorder>(world, {0, 0, 0});
        world.Add(new Actor("post", "", ""), Vec3{5, 0, 0});
        std::unique_ptr<Event> event = ReadNamed(c.kind, GetParam(), c.keys);
        // Stops the test here on a name the factory does not know, since the next line
        // dereferences the event.
        ASSERT_NE(event, nullptr) << c.kind;
        event->Execute(nullptr, nullptr, soldier);
        EXPECT_EQ(soldier->calls, c.calls) << c.kind;
        // Another class of target, or none, is left alone.
        EnemyAI* creature = Creature(world, {2, 0, 0});
        // The same event object is run again, on a creature that is not a soldier and then on no
        // target. There is no value to compare; the two calls must simply return.
        event->Execute(nullptr, nullptr, creature);
        event->Execute(nullptr, nullptr, nullptr);
    }
}

TEST_P(AIControlEvents, MakeAISoundOffersItsLoudnessAtTheTarget)
{
    struct Case {
        int32_t soundLevel, loudness;
    };
    World world;
    auto* ai = Creature<Listener>(world, {0, 0, 0});
    Actor* speaker = world.Add(new Actor("speaker", "", ""), Vec3{3, 0, 0});
    // Levels 0, 1 and 2 give 0, 10 and 30. Both 3 and -1 give 100, so a negative level is not
    // treated as silence.
    for (const Case c : {Case{0, 0}, Case{1, 10}, Case{2, 30}, Case{3, 100}, Case{-1, 100}}) {
        // The listener lives through all the cases, so the noise of the previous one has to be
        // dropped before counting.
        ai->heard.clear();
        Read<MakeAISoundEvent>(GetParam(), {PropertyNode::Int("SoundLevel", c.soundLevel)})
            ->Execute(nullptr, nullptr, speaker);
        // Exactly one noise must be offered, even at loudness 0. The assertion also guards the
        // indexing on the next line.
        ASSERT_EQ(ai->heard.size(), 1u) << c.soundLevel;
        EXPECT_EQ(ai->heard[0], c.loudness) << c.soundLevel;
    }
}

TEST_P(AIControlEvents, SetPathFollowModeSetsThePendingStateForItsDirectionOnly)
{
    struct Case {
        int32_t direction;
        bool forward;
        int32_t pending;
    };
    // Direction 0 takes effect only while travelling forward and 1 only while travelling back. 2
    // matches neither way, so the pending state stays 0.
    const Case cases[] = {{0, true, EnemyAI::kRun},  {0, false, 0}, {1, false, EnemyAI::kRun},
                          {1, true, 0},              {2, true, 0},  {2, false, 0}};
    // Declared outside the loop because the creatures are given only a raw pointer to it; it must
    // outlive every world that uses it.
    auto path = std::make_unique<Path>();
    for (const Case& c : cases) {
        World world;
        EnemyAI* ai = Creature(world, {0, 0, 0});
        // Has to come before the next line, which goes through the creature's path follower to set
        // the direction.
        ai->FollowPath(path.get());
        ai->extras->pathFollower->SetForward(c.forward);
        // Zeroed after the path setup, so a nonzero value below can only come from the event.
        ai->m_pendingState = 0;
        Read<SetPathFollowModeEvent>(GetParam(), {PropertyNode::Int("Direction", c.direction),
                                                  PropertyNode::Text("Mode", "Run")})
            ->Execute(nullptr, nullptr, ai);
        EXPECT_EQ(ai->m_pendingState, c.pending) << c.direction << (c.forward ? " forward" : " back");
    }
    World world;
    EnemyAI* pathless = Creature(world, {0, 0, 0});
    // Direction 0 with "Run" is the pair that worked above for forward travel, so the missing path
    // is what keeps the state at 0.
    Read<SetPathFollowModeEvent>(GetParam(), {PropertyNode::Int("Direction", 0), PropertyNode::Text("Mode", "Run")})
        ->Execute(nullptr, nullptr, pathless);
    EXPECT_EQ(pathless->m_pendingState, 0) << "without a path follower";
}

TEST_P(AIControlEvents, TheLeashToAPointOrARegion)
{
    World world;
    EnemyAI* ai = Creature(world, {0, 0, 0});
    Actor* region = world.Add(new Actor("pen", "", ""), Vec3{0, 0, 0});
    // The category is what makes "pen" count as a region. "rock" stands at the same place without
    // it and is refused below.
    region->category = Actor::kCategoryVolume;
    world.Add(new Actor("rock", "", ""), Vec3{0, 0, 0});
    // Each call runs a new event on the same creature, so every step starts from the leash state
    // that the previous one left.
    auto leash = [&](int32_t use, int32_t pointOrRegion, const char* name) {
        Read<EnemyAISetLeashEvent>(GetParam(), {PropertyNode::Int("UseLeash", use),
                                                PropertyNode::Int("PorR", pointOrRegion),
                                                PropertyNode::Text("RegName", name), PropertyNode::Int("IgnTar", 1)})
            ->Execute(nullptr, nullptr, ai);
    };
    leash(1, 0, "");
    EXPECT_EQ(ai->m_leashed, 1);
    EXPECT_EQ(ai->m_leashedToRegion, 0);
    // The value comes from the "IgnTar" key, which the helper always sends as 1.
    EXPECT_EQ(ai->m_regionTargets, 1);
    leash(1, 1, "pen");
    // The two leash flags exclude each other here: taking the region clears the point leash set by
    // the first step.
    EXPECT_EQ(ai->m_leashed, 0);
    EXPECT_EQ(ai->m_leashedToRegion, 1);
    EXPECT_EQ(ai->GetLeashRegion(), region);
    leash(1, 1, "rock");
    EXPECT_EQ(ai->m_leashed, 0);
    EXPECT_EQ(ai->m_leashedToRegion, 1) << "a non-region leaves the region flag as it was";
    EXPECT_EQ(ai->GetLeashRegion(), region);
    // Turning the leash off clears the region flag as well, although the point form (0) is the one
    // named in the keys.
    leash(0, 0, "");
    EXPECT_EQ(ai->m_leashed, 0);
    EXPECT_EQ(ai->m_leashedToRegion, 0);
}

TEST_P(AIControlEvents, TheLookAtTargetByNameAndClearedByAnUnknownOne)
{
    World world;
    EnemyAI* ai = Creature(world, {0, 0, 0});
    Actor* tree = world.Add(new Actor("tree", "", ""), Vec3{4, 0, 0});
    Read<EnemyAISetLookAtEvent>(GetParam(), {PropertyNode::Text("LookAtName", "tree")})->Execute(nullptr, nullptr, ai);
    EXPECT_EQ(ai->GetLookAtTarget(), tree);
    Read<EnemyAISetLookAtEvent>(GetParam(), {PropertyNode::Text("LookAtName", "nobody")})->Execute(nullptr, nullptr, ai);
    EXPECT_EQ(ai->GetLookAtTarget(), nullptr);
    // Set again directly, so the null expected below has to come from the event and is not left
    // over from the previous step.
    ai->SetLookAtTarget(tree);
    // With no keys the event runs with its default name, and that clears the target just as an
    // unknown name does.
    Read<EnemyAISetLookAtEvent>(GetParam(), {})->Execute(nullptr, nullptr, ai);
    EXPECT_EQ(ai->GetLookAtTarget(), nullptr);
}

TEST_P(AIControlEvents, FlagsAndTheAlertLevelOnACreatureAndNothingOnAnotherActor)
{
    World world;
    EnemyAI* ai = Creature(world, {0, 0, 0});
    // Lives on the stack and is never added to the world; the events get it directly as their
    // target.
    Actor plain("plain", "", "");
    struct Case {
        const char* label;
        // Builds a new event whose key holds the given value; the matching reader returns the
        // creature's state as 0 or 1, so one loop can serve all the kinds.
        std::function<std::unique_ptr<Event>(int32_t)> make;
        std::function<int32_t()> read;
    };
    const Form form = GetParam();
    // The alert level is not a flag, so it is mapped onto one: 1 is sent as level 3 and 0 as level
    // 0, and the reader returns 1 only at level 3. The lambdas capture by reference, so the
    // creature and the form must outlive this table.
    const Case cases[] = {
        {"SetRun", [&](int32_t v) { return Read<EnemyAIAlwaysRunEvent>(form, {PropertyNode::Int("SetRun", v)}); },
         [&] { return int32_t(ai->m_alwaysRun); }},
        {"SetWalk", [&](int32_t v) { return Read<EnemyAIAlwaysWalkEvent>(form, {PropertyNode::Int("SetWalk", v)}); },
         [&] { return int32_t(ai->m_alwaysWalk); }},
        {"SetDetect",
         [&](int32_t v) { return Read<EnemyAIAlwaysDetectPlayerEvent>(form, {PropertyNode::Int("SetDetect", v)}); },
         [&] { return int32_t(ai->m_hasPlayerTarget); }},
        {"Ign", [&](int32_t v) { return Read<EnemyAIIgnoreTargetsEvent>(form, {PropertyNode::Int("Ign", v)}); },
         [&] { return int32_t(ai->m_ignorePlayer); }},
        {"SetAvoid", [&](int32_t v) { return Read<EnemyAIAIAvoidEvent>(form, {PropertyNode::Int("SetAvoid", v)}); },
         [&] { return int32_t(ai->m_avoidActors); }},
        {"SetInv", [&](int32_t v) { return Read<EnemyAIInvulEvent>(form, {PropertyNode::Int("SetInv", v)}); },
         [&] { return int32_t(ai->m_invulnerable); }},
        {"AlertLevel", [&](int32_t v) { return Read<SetAlertLevelEvent>(form, {PropertyNode::Int("AlertLevel", v ? 3 : 0)}); },
         [&] { return int32_t(ai->GetAlertLevel() == 3); }},
    };
    for (const Case& c : cases) {
        c.make(1)->Execute(nullptr, nullptr, ai);
        EXPECT_EQ(c.read(), 1) << c.label;
        // A plain actor and a null target must both be passed over without a crash, between
        // switching the creature on and off.
        c.make(1)->Execute(nullptr, nullptr, &plain);
        c.make(1)->Execute(nullptr, nullptr, nullptr);
        // Sending 0 must clear the state that the first event set, which shows that the key's
        // value is used and not just the event's arrival.
        c.make(0)->Execute(nullptr, nullptr, ai);
        EXPECT_EQ(c.read(), 0) << c.label;
    }
}

TEST_P(AIControlEvents, InvulnerableReachesAPlayerToo)
{
    // A bool key reads any nonzero value as 1.
    World world;
    EnemyAI* ai = Creature(world, {0, 0, 0});
    Player player("player", "Player", nullptr);
    // 0x100 is 256, whose low byte is 0. Cutting it to a byte would give 0, so the 1 expected
    // below shows that the whole value is tested against zero.
    ReadNamed("EnemyAIInvul", GetParam(), {PropertyNode::Int("SetInv", 0x100)})->Execute(nullptr, nullptr, &player);
    EXPECT_EQ(player.m_invulnerable, 1);
    EXPECT_EQ(ai->m_invulnerable, 0) << "only the target";
    ReadNamed("EnemyAIInvul", GetParam(), {PropertyNode::Int("SetInv", 0)})->Execute(nullptr, nullptr, &player);
    EXPECT_EQ(player.m_invulnerable, 0);
}
