// Behaviours: the lookup through the class chain with hiding rows, the
// change with its veto, lock, priority, bare ids and "StateChanged" cause,
// and the think ring that runs at most one step a frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Actors/Base/GameActor.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "../GameActorTestSupport.h"

using GameTest::Probe;
using GameTest::World;

namespace {

// The enter, exit, update and think functions append a word to this shared list, so a test can
// compare the exact order of calls. The fixture gives each test a new world and a Probe that can
// think and has the kBase table, while tests about inheritance set its chain as well. The Probe
// also records the causes raised on it, which shows whether a change was announced and under which
// old name. The list and the answer of StepB outlive a test, so SetUp resets them.
std::vector<std::string> g_calls;

int32_t StepA(GameActor*)
{
    g_calls.push_back("A");
    return 1;
}

// An answer of 1 lets the ring move on to the next step, and 0 makes the same step run again on
// the next frame.
int32_t g_stepBAnswer = 1;
int32_t StepB(GameActor*)
{
    g_calls.push_back("B");
    return g_stepBAnswer;
}

// Answers 1 after it has changed the behaviour from inside the step, the case in which moving the
// cursor on would damage the new ring's position.
int32_t StepSwitch(GameActor* actor)
{
    g_calls.push_back("switch");
    actor->SetBehaviour(3, false);
    return 1;
}

// A null entry ends a ring, and after the last step the cursor goes back to the first.
const ThinkStepFunction kRingAB[] = {StepA, StepB, nullptr};
const ThinkStepFunction kRingSwitch[] = {StepSwitch, StepA, nullptr};
// The end mark is already the first entry, so going back to the start finds no step either. The
// think code must notice this and neither loop nor call null.
const ThinkStepFunction kEmptyRing[] = {nullptr};

void EnterWalk(GameActor*) { g_calls.push_back("enter Walk"); }
void ExitWalk(GameActor*) { g_calls.push_back("exit Walk"); }
void EnterRun(GameActor*) { g_calls.push_back("enter Run"); }
void ExitRun(GameActor*) { g_calls.push_back("exit Run"); }
void UpdateWalk(GameActor*, float) { g_calls.push_back("update Walk"); }

// After the functions come the priority, the flags and the think ring. Walk and Hide share
// priority 5 and Run has 3, which the refusal cases below rely on. The row with id 0 ends the
// table.
const BehaviourRow kBase[] = {
    {1, "Walk", EnterWalk, UpdateWalk, ExitWalk, 5, 0, kRingAB},
    {2, "Run", EnterRun, nullptr, ExitRun, 3, 0, nullptr},
    {3, "Hide", nullptr, nullptr, nullptr, 5, 0x10, kEmptyRing},
    {4, "Sneak", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};
// The derived class hides "Sneak" (by id) and "Hide" (by name), and
// replaces "Run" with a row of higher priority.
const BehaviourRow kDerived[] = {
    {4, "Gone", nullptr, nullptr, nullptr, 0, BehaviourRow::kHidden, nullptr},
    {9, "hide", nullptr, nullptr, nullptr, 0, BehaviourRow::kHidden, nullptr},
    {2, "Run", EnterRun, nullptr, ExitRun, 8, 0, nullptr},
    {5, "Switch", nullptr, nullptr, nullptr, 5, 0, kRingSwitch},
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};
const BehaviourChain kBaseNode{kBase, nullptr};
// A derived node points to its base, so a lookup sees the derived rows before the inherited ones.
const BehaviourChain kDerivedNode{kDerived, &kBaseNode};

class Behaviours : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_calls.clear();
        g_stepBAnswer = 1;
        actor = world.Add(new Probe, Vec3{0, 0, 0});
        World::GiveHealth(actor, 10.0f);
        World::EnterActionState(actor);
        actor->on = 1;
        // No chain is set here, so lookups use this table alone until a test sets one.
        actor->table = kBase;
    }
    // The "StateChanged" causes' old names.
    std::vector<std::string> Changes() const
    {
        std::vector<std::string> names;
        for (const auto& cause : actor->causes)
            if (cause.first == GameActor::kCauseStateChanged)
                names.push_back(cause.second);
        return names;
    }

    World world;
    Probe* actor = nullptr;
};

// Refuses "Run" while it runs "Walk".
class Picky : public Probe {
public:
    // Depends on the current behaviour as well as on the wanted one, so the same change to Run is
    // allowed from elsewhere.
    bool CanEnterBehaviour(int32_t id) override { return !(id == 2 && m_behaviour.currentId == 1); }
};

} // namespace

// The first row that matches decides, and if it is a hidden one the search ends with nothing. Row
// 4 is named "Gone" but still hides "Sneak" by its id, and row 9 hides "Hide" by its name.
TEST_F(Behaviours, LookupWalksTheChainAndHiddenRowsHideWhatTheyName)
{
    actor->chain = &kDerivedNode;
    EXPECT_EQ(actor->FindBehaviour(1), &kBase[0]) << "inherited";
    EXPECT_EQ(actor->FindBehaviour(2), &kDerived[2]) << "the derived row first";
    EXPECT_EQ(actor->FindBehaviour(4), nullptr) << "hidden by id";
    EXPECT_EQ(actor->FindBehaviourByName("HIDE"), nullptr) << "hidden by name, any case";
    EXPECT_EQ(actor->FindBehaviourByName("walk"), &kBase[0]);
    EXPECT_EQ(actor->FindBehaviour(77), nullptr);
    EXPECT_EQ(actor->FindBehaviourByName(nullptr), nullptr);
    EXPECT_EQ(actor->GetBehaviourId("Switch"), 5);
    EXPECT_EQ(actor->GetBehaviourId("nothing"), 0);
    EXPECT_STREQ(actor->GetBehaviourName(2), "Run");
    // An id that isn't found gives an empty name and not null, so the result can be used as a
    // string without a check.
    EXPECT_STREQ(actor->GetBehaviourName(4), "");
    actor->chain = nullptr;
    EXPECT_EQ(actor->FindBehaviour(4), &kBase[3]) << "the class's own table without a chain";
}

// The old behaviour is left before the new one is entered, and the cause carries the old one's
// name. The first change starts from no behaviour, so its old name is empty.
TEST_F(Behaviours, AChangeExitsEntersAndRaisesStateChangedWithTheOldName)
{
    EXPECT_EQ(actor->SetBehaviourByName("walk", false), 1);
    EXPECT_EQ(actor->SetBehaviour(2, false), 1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"enter Walk", "exit Walk", "enter Run"}));
    EXPECT_EQ(Changes(), (std::vector<std::string>{"", "Walk"}));
    EXPECT_EQ(actor->m_behaviour.previousId, 1);
    EXPECT_STREQ(actor->GetCurrentBehaviourName(), "Run");
    EXPECT_TRUE(actor->BehaviourHasFlag(0x1) == false);
    EXPECT_EQ(actor->SetBehaviour(3, false), 1);
    EXPECT_TRUE(actor->BehaviourHasFlag(0x10));
}

// After one update the cursor stands on the second step. Setting Walk again must not send it back
// to the first, yet the cause is raised, with Walk as its own old name.
TEST_F(Behaviours, TheSameIdAgainKeepsTimeAndCursorAndStillRaisesTheCause)
{
    actor->SetBehaviour(1, false);
    actor->Update(0.25f);
    const ThinkStepFunction* cursor = actor->m_behaviour.thinkCursor;
    g_calls.clear();
    EXPECT_EQ(actor->SetBehaviour(1, true), 1);
    EXPECT_TRUE(g_calls.empty()) << "neither exit nor enter";
    EXPECT_FLOAT_EQ(actor->m_behaviour.time, 0.25f);
    EXPECT_EQ(actor->m_behaviour.thinkCursor, cursor);
    EXPECT_EQ(Changes().back(), "Walk");
}

// Id 0 has no row to enter, but it is accepted even with the priority check on, and the exit
// function and the cause still run.
TEST_F(Behaviours, IdZeroLeavesTheBehaviour)
{
    actor->SetBehaviour(1, false);
    g_calls.clear();
    EXPECT_EQ(actor->SetBehaviour(0, true), 1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"exit Walk"}));
    EXPECT_EQ(actor->m_behaviour.row, nullptr);
    EXPECT_EQ(actor->m_behaviour.currentId, 0);
    EXPECT_EQ(actor->m_behaviour.previousId, 1);
    EXPECT_STREQ(actor->GetCurrentBehaviourName(), "");
    EXPECT_EQ(Changes().back(), "Walk");
}

// With the check on, a new row needs at least the current priority: 5 against 5 passes, 3 against
// 5 is refused. The lock and the lookup refuse even with the check off.
TEST_F(Behaviours, PriorityVetoLockAndUnknownIdsRefuseWithoutACause)
{
    struct Case {
        const char* what;
        int32_t from;
        int32_t to;
        bool check;
        int32_t lock;
        int32_t answer;
        int32_t after;
    };
    const Case cases[] = {
        {"equal priority passes", 3, 1, true, 0, 1, 1},
        {"lower priority refused", 1, 2, true, 0, 0, 1},
        {"lower priority without the check", 1, 2, false, 0, 1, 2},
        {"an unknown id", 1, 77, false, 0, 0, 1},
        {"locked", 1, 3, false, 1, 0, 1},
    };
    for (const Case& c : cases) {
        // The lock is opened first, since otherwise a locked case would keep the next one from
        // reaching its starting behaviour.
        actor->m_behaviour.lock = 0;
        actor->SetBehaviour(c.from, false);
        actor->m_behaviour.lock = c.lock;
        // Counted after the move to the starting behaviour, so just the tested change can add to
        // it: one cause if accepted, none if refused.
        const size_t causes = actor->causes.size();
        EXPECT_EQ(actor->SetBehaviour(c.to, c.check), c.answer) << c.what;
        EXPECT_EQ(actor->m_behaviour.currentId, c.after) << c.what;
        EXPECT_EQ(actor->causes.size(), causes + size_t(c.answer)) << c.what;
    }
    auto* picky = world.Add(new Picky, Vec3{0, 0, 0});
    picky->table = kBase;
    picky->SetBehaviour(1, false);
    // The priority check is off here, so the refusal comes from CanEnterBehaviour alone.
    EXPECT_EQ(picky->SetBehaviour(2, false), 0) << "vetoed";
    EXPECT_EQ(picky->Count(GameActor::kCauseStateChanged), 1);
}

// Without a table no id can be found, so the id is stored with a null row and the cause is raised
// all the same. Code that reads the current row must therefore expect null even when currentId
// isn't 0.
TEST_F(Behaviours, AClassWithoutATableTakesARefusedIdBare)
{
    actor->table = nullptr;
    EXPECT_EQ(actor->SetBehaviour(7, true), 1);
    EXPECT_EQ(actor->m_behaviour.currentId, 7);
    EXPECT_EQ(actor->m_behaviour.row, nullptr);
    actor->m_behaviour.lock = 1;
    EXPECT_EQ(actor->SetBehaviour(8, false), 1) << "a lock refuses, and the id is taken bare";
    EXPECT_EQ(actor->m_behaviour.currentId, 8);
    EXPECT_EQ(actor->Count(GameActor::kCauseStateChanged), 2);
}

// In each frame the update function runs before the think step. Four frames give A, B, A, B, and
// the cursor is back at A. Once B answers 0 the next three give A, B, B.
TEST_F(Behaviours, TheThinkRingRunsOneStepAFrameAndRetriesAStepThatAnswersZero)
{
    actor->SetBehaviour(1, false);
    g_calls.clear();
    for (int frame = 0; frame < 4; ++frame)
        actor->Update(0.1f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"update Walk", "A", "update Walk", "B", "update Walk", "A",
                                                 "update Walk", "B"}));
    g_calls.clear();
    g_stepBAnswer = 0;
    for (int frame = 0; frame < 3; ++frame)
        actor->Update(0.1f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"update Walk", "A", "update Walk", "B", "update Walk", "B"}));
    // Time counts the frames in which a step was retried too: 4 + 3 frames of 0.1.
    EXPECT_FLOAT_EQ(actor->m_behaviour.time, 0.7f);
}

TEST_F(Behaviours, ARingThatStartsEmptyNeverRunsAStep)
{
    actor->SetBehaviour(3, false);
    for (int frame = 0; frame < 3; ++frame)
        actor->Update(0.1f);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(actor->m_behaviour.thinkCursor, kEmptyRing);
}

// The step moves from Switch to Hide, and the cursor must stay at the start of Hide's ring
// although the step answered 1. The change works by id 3 even though the derived table hides the
// name "Hide".
TEST_F(Behaviours, AStepThatChangesTheBehaviourLeavesTheNewRingAtItsStart)
{
    actor->chain = &kDerivedNode;
    actor->SetBehaviour(5, false);
    actor->Update(0.1f);
    EXPECT_EQ(actor->m_behaviour.currentId, 3);
    EXPECT_EQ(actor->m_behaviour.thinkCursor, kEmptyRing);
    EXPECT_EQ(actor->m_behaviour.previousId, 5);
}

// Each case takes away a single condition from a probe that would otherwise think, so the four
// conditions are shown to be needed one by one.
TEST_F(Behaviours, OnlyALivingActorThatIsOnAndInAnActionStateThinks)
{
    actor->SetBehaviour(1, false);
    struct Case {
        const char* what;
        void (*spoil)(Probe*);
    };
    const Case cases[] = {
        {"off", [](Probe* p) { p->on = 0; }},
        {"not alive", [](Probe* p) { p->alive = 0; }},
        {"without health", [](Probe* p) { p->SetHealth(0.0f, false, false); }},
        {"without an action state", [](Probe* p) { p->EnterModeRow(nullptr); }},
    };
    for (const Case& c : cases) {
        auto* probe = world.Add(new Probe, Vec3{0, 0, 0});
        World::GiveHealth(probe, 10.0f);
        World::EnterActionState(probe);
        probe->on = 1;
        probe->table = kBase;
        probe->SetBehaviour(1, false);
        c.spoil(probe);
        // Cleared after the behaviour was set, because entering Walk has already written to the
        // list.
        g_calls.clear();
        probe->Update(0.1f);
        EXPECT_TRUE(g_calls.empty()) << c.what;
    }
}

// Action states follow the same rule as behaviours: from Stand with priority 5, Jump with 2 is
// refused and Fall with 9 is accepted. Names are matched in any case.
TEST_F(Behaviours, StateRequestsHonourTheActionStatesPriority)
{
    // Static, because a member function of a local struct can't use an ordinary local of the
    // enclosing function.
    static const ModeTableRow kModes[] = {{1, "Stand", nullptr, nullptr, nullptr, 5, 0, nullptr},
                                          {2, "Jump", nullptr, nullptr, nullptr, 2, 0, nullptr},
                                          {3, "Fall", nullptr, nullptr, nullptr, 9, 0, nullptr},
                                          {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr}};
    struct Moded : public Probe {
        const ModeTableRow* GetModeTable() override { return kModes; }
    };
    auto* moded = world.Add(new Moded, Vec3{0, 0, 0});
    moded->SetMode0(1);
    EXPECT_FALSE(moded->RequestState(2)) << "lower priority";
    EXPECT_EQ(moded->GetCurrentStateId(), 1);
    EXPECT_TRUE(moded->RequestStateByName("fall"));
    EXPECT_EQ(moded->GetCurrentStateId(), 3);
    GameActor bare("bare", "Thing", "");
    // An actor without an action state answers -1 and not 0.
    EXPECT_EQ(bare.GetCurrentStateId(), -1);
    // Both steps answer 1 even for an actor that has nothing set up, so a ring that contains them
    // moves on and doesn't hang on them.
    EXPECT_EQ(GameActor::ThinkPlanRoute(&bare), 1);
    EXPECT_EQ(GameActor::ThinkCheckTargetVisible(&bare), 1);
}
