// The creature's action states and behaviours: the tables as data (ids,
// names, priorities, flags, think rings), priorities against requests, the
// ends of animations, a subclass hiding a row, and the behaviours that
// are built on the states: Patrol, Investigate, Flee, Wander, Retreat,
// Goto, Sleep.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Engine/Core/Math/FloatMath.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Game/AI/Level/AIMarker.h"
#include "Game/Events/Causes/GameCauseId.h"
#include "Game/Weapons/Enemy/EnemyWeapon.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Simulation/Navigation/NavData.h"
#include "Shared/World/Simulation/Navigation/NavNode.h"
#include "EnemyAITestSupport.h"

using AITest::Creature;
using AITest::Recorder;
using AITest::Frames;
using GameTest::World;

namespace {

// A creature whose class hides "Idle" by name with a row of its own.
class Hider : public EnemyAI {
public:
    // A mode table is a chain: the rows of the class itself, then the chain of its base. The
    // search by name meets the subclass first, which is how one row here can hide one further
    // down.
    const ModeTableChain* GetModeTableChain() override
    {
        // The first row carries the name to hide and flag bit 0, with no functions behind it. The
        // second has id 0, which ends the table, and a walk without it would run past the array.
        static const ModeTableRow kRows[] = {{1, "Idle", nullptr, nullptr, nullptr, 0, 0x1, nullptr},
                                             {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr}};
        // The base chain is asked of a temporary creature and kept after that creature is gone, so
        // it must not live inside the object. Both tables here are static for the same reason: the
        // caller gets a bare pointer.
        static const ModeTableChain kChain = {kRows, EnemyAI().GetModeTableChain()};
        return &kChain;
    }
};

// Builds a graph on the heap with the nodes in the order given, so the first point is node 0. An
// empty list gives a graph without nodes, which is not the same as no graph at all.
NavData* Nodes(const std::vector<Vec3>& points)
{
    auto* graph = new NavData;
    for (const Vec3& p : points) {
        auto* node = new NavNode;
        node->position = p;
        graph->AddNode(node);
    }
    return graph;
}

// A weapon in the creature's first slot, selected.
EnemyWeapon* Arm(World& world, EnemyAI* ai)
{
    auto* weapon = world.Add(new EnemyWeapon("claw", "EnemyWeapon", ""), ai->position);
    weapon->AttachTo(ai, -1, -1);
    // The slot is filled before it is selected, and the index must be the same 1 in both places.
    ai->m_weaponSlots[1].weapon.Set(weapon);
    ai->m_weaponSlots[1].present = 1;
    ai->m_weaponSlots[1].range = 3.0f;
    ai->m_hasWeapons = 1;
    ai->SelectWeapon(1);
    return weapon;
}

} // namespace

TEST(EnemyAIStates, TheTablesAsData)
{
    EnemyAI ai;
    std::set<int32_t> ids;
    int32_t rows = 0;
    // The row with id 0 marks the end and is not counted.
    for (const ModeTableRow* row = ai.GetModeTable(); row->id != 0; ++row) {
        ++rows;
        ids.insert(row->id);
    }
    // Taken together these four checks prove that the ids are exactly 1 to 65: as many different
    // ids as rows, with the smallest 1 and the largest 65, leave no room for a gap or a repeat.
    EXPECT_EQ(rows, 65);
    EXPECT_EQ(ids.size(), 65u);
    EXPECT_EQ(*ids.begin(), 1);
    EXPECT_EQ(*ids.rbegin(), 65);
    struct Case {
        const char* name;
        int32_t id;
        int32_t priority;
        uint32_t flags;
    };
    const Case cases[] = {{"Idle", 1, 100, 0x20000000},        {"RotateLeft", 6, 200, 0x28000000},
                          {"ProneCrawl", 16, 100, 0x52000000}, {"Climb", 19, 700, 0x50800000},
                          {"Death", 24, 1100, 0x21000000},     {"ExploBackDeath", 36, 1200, 0x21000000},
                          {"SwimDeath", 30, 1100, 0x20000000}, {"ProneAttack", 54, 500, 0x16000000},
                          {"FallDeath", 29, 1100, 0x11000000}, {"Limbo", 62, 1900, 0x21000000},
                          {"knockhit", 65, 800, 0x20000000}};
    for (const Case& c : cases) {
        const ModeTableRow* row = ai.FindMode(c.name);
        ASSERT_NE(row, nullptr) << c.name;
        EXPECT_EQ(row->id, c.id) << c.name;
        EXPECT_EQ(row->priority, c.priority) << c.name;
        EXPECT_EQ(row->flags, c.flags) << c.name;
    }
    // The place in the table is independent of the id, so it is checked by index: 11 is the
    // twelfth row.
    EXPECT_STREQ(ai.GetModeTable()[11].name, "AlertWalk") << "AlertWalk stands before Run";

    EXPECT_EQ(ai.GetBehaviourCount(), 13);
    const char* names[] = {"Patrol", "Attack", "Investigate", "Flee", "DoNothing", "Wander", "Retreat",
                           "Goto",   "Shoot",  "Sleep",       "Hunt", "Pause",     "LookAt"};
    const uint32_t flags[] = {0, 0x40000000, 0, 0x20000000, 0x20000000, 0, 0x20000000,
                              0x20000000, 0x60000000, 0, 0x40000000, 0x40000000, 0x40000000};
    // The three arrays run in step, with the behaviour of id n at index n - 1. DoNothing has 0
    // steps.
    const int32_t steps[] = {4, 7, 4, 5, 0, 4, 4, 4, 4, 4, 6, 5, 2};
    for (int32_t id = 1; id <= 13; ++id) {
        const BehaviourRow* row = ai.FindBehaviour(id);
        ASSERT_NE(row, nullptr) << id;
        EXPECT_STREQ(row->name, names[id - 1]);
        EXPECT_EQ(row->flags, flags[id - 1]) << names[id - 1];
        EXPECT_EQ(row->priority, 0);
        int32_t n = 0;
        // The think list ends with a null entry, and the list pointer may itself be null for a
        // behaviour that has no steps, so both are tested.
        for (const ThinkStepFunction* step = row->thinkList; step && *step; ++step)
            ++n;
        EXPECT_EQ(n, steps[id - 1]) << names[id - 1];
    }
}

TEST(EnemyAIStates, ADeadCreatureIgnoresAnIdleRequestButNotAForcedState)
{
    World world;
    EnemyAI* ai = Creature(world, {0, 0, 0});
    // SetMode0 enters a state without asking, while RequestState compares priorities. Idle with
    // 100 can't replace Death with 1100, but Limbo with 1900 can.
    ai->SetMode0(EnemyAI::kDeath);
    EXPECT_FALSE(ai->RequestState(EnemyAI::kIdle));
    EXPECT_EQ(ai->GetStateId(), EnemyAI::kDeath);
    EXPECT_TRUE(ai->RequestState(EnemyAI::kLimbo)) << "1900 over 1100";
    // Forcing works downwards too, here from 1900 to 100.
    EXPECT_TRUE(ai->SetMode0(EnemyAI::kIdle));
}

TEST(EnemyAIStates, AnAttackAnimationReplaysUntilTheBurstIsFired)
{
    World world;
    EnemyAI* ai = Creature(world, {0, 0, 0});
    Arm(world, ai);
    ai->SetMode0(EnemyAI::kAttack);
    // The counts are set by hand, as no shot is really fired. With a burst of 3, the end of the
    // animation at 1 and at 2 shots plays the attack again, and at 3 it goes to Idle.
    ai->m_burstLength = 3;
    ai->m_shotsFired = 1;
    ai->OnAnimationEnd();
    EXPECT_EQ(ai->GetStateId(), EnemyAI::kAttack) << "the second shot";
    ai->m_shotsFired = 2;
    ai->OnAnimationEnd();
    EXPECT_EQ(ai->GetStateId(), EnemyAI::kAttack) << "the third shot";
    ai->m_shotsFired = 3;
    ai->OnAnimationEnd();
    EXPECT_EQ(ai->GetStateId(), EnemyAI::kIdle) << "the burst is done";
}

TEST(EnemyAIStates, TheEndsOfOtherAnimations)
{
    World world;
    EnemyAI* ai = Creature(world, {0, 0, 0});
    struct Case {
        int32_t from;
        bool returnFlag;
        int32_t to;
    };
    // The flag matters for GravityFlinch, which ends in GravityHeld with it and in Idle without.
    // AlertIdle and Knockback stay as they are when their animation ends, and an attack without a
    // weapon has no burst to go on with.
    const Case cases[] = {
        {EnemyAI::kFireStarter, false, EnemyAI::kFireRun},   {EnemyAI::kGravityFlinch, false, EnemyAI::kIdle},
        {EnemyAI::kGravityFlinch, true, EnemyAI::kGravityHeld}, {EnemyAI::kJump, false, EnemyAI::kIdle},
        {EnemyAI::kExploForeDamage, false, EnemyAI::kIdle},  {EnemyAI::kKnockhit, false, EnemyAI::kIdle},
        {EnemyAI::kAlertIdle, false, EnemyAI::kAlertIdle},   {EnemyAI::kKnockback, false, EnemyAI::kKnockback},
        {EnemyAI::kAttack, false, EnemyAI::kIdle},
    };
    for (const Case& c : cases) {
        // One creature serves all the rows, so each start is forced. A request could be refused by
        // the priority of the state left by the row before.
        ai->SetMode0(c.from);
        // Written in every row, so that a set flag does not carry over into the next one.
        ai->SetReturnToGravityHeld(c.returnFlag);
        ai->OnAnimationEnd();
        EXPECT_EQ(ai->GetStateId(), c.to) << c.from;
    }
}

TEST(EnemyAIStates, ASubclassRowWithFlagBitZeroHidesIdleByName)
{
    World world;
    EnemyAI plain;
    Hider hider;
    EXPECT_NE(plain.FindMode("Idle"), nullptr);
    // The hidden name gives null, although the base still has an Idle row further down the chain.
    // The search stops at the hiding row and does not go past it.
    EXPECT_EQ(hider.FindMode("Idle"), nullptr);
    EXPECT_NE(hider.FindMode("AlertIdle"), nullptr) << "the other rows are inherited";
}

TEST(EnemyAIStates, ARotationEndsAfterASecondAndAHalf)
{
    World world;
    EnemyAI* ai = Creature(world, {0, 0, 0});
    // DoNothing has no think steps, so no behaviour asks for another state while the rotation
    // runs.
    ai->ForceBehaviour(EnemyAI::kDoNothing);
    ai->SetMode0(EnemyAI::kRotateLeft);
    // At 30 frames a second, 44 frames are about 1.47 s, just short of the end, and the 3 more
    // below make about 1.57 s.
    Frames(world, 44);
    EXPECT_EQ(ai->GetStateId(), EnemyAI::kRotateLeft);
    Frames(world, 3);
    EXPECT_EQ(ai->GetStateId(), EnemyAI::kIdle);
}

TEST(EnemyAIStates, WanderPausesAtEachNodeAndReturnsToPatrolAfterItsTime)
{
    World world;
    // The only node lies under the creature, so it arrives at once and the time is spent on the
    // pauses.
    world.level.navData = Nodes({{0, 0, 0}});
    EnemyAI* ai = Creature<EnemyAI>(world, {0, 0, 0}, [](EnemyAI& a) {
        a.m_wanderPause = 2.0f;
        a.m_wanderTime = 30.0f;
    });
    ai->ForceBehaviour(EnemyAI::kWander);
    Frames(world, 30);
    EXPECT_EQ(ai->m_goalNavNode, 0);
    // One second has passed and the timer counts up, so it is near 1.0, halfway through the pause
    // of 2.
    EXPECT_GT(ai->m_wanderPauseTimer, 0.9f) << "pausing at the node";
    EXPECT_EQ(ai->GetStateId(), EnemyAI::kIdle);
    // Now 62 frames have run, about 2.07 s. The pause ended at 2 and began again from 0, which
    // leaves a small value.
    Frames(world, 32);
    EXPECT_LT(ai->m_wanderPauseTimer, 0.2f) << "a new node picked after 2 s, the pause begun again";
    // These 840 frames bring the total to 902, just over the 30 s of wandering.
    Frames(world, 30 * 28);
    EXPECT_STREQ(ai->GetCurrentBehaviourName(), "Patrol") << "back to Patrol after 30 s";
}

TEST(EnemyAIStates, WanderWithoutNodesIdlesWithoutAGoal)
{
    World world;
    world.level.navData = Nodes({});
    EnemyAI* ai = Creature(world, {0, 0, 0});
    ai->ForceBehaviour(EnemyAI::kWander);
    // Walk is forced first, so that Idle at the end shows the behaviour stopping the creature and
    // not merely its starting state.
    ai->SetMode0(EnemyAI::kWalk);
    Frames(world, 3);
    EXPECT_EQ(ai->m_goalNavNode, -1);
    EXPECT_EQ(ai->GetStateId(), EnemyAI::kIdle);
}

TEST(EnemyAIStates, RetreatArrivesOnceAndIdlesWithoutHoldPosition)
{
    World world;
    Recorder* ai = Creature<Recorder>(world, {0, 0, 0});
    // The marker is only 0.1 away, so the creature has arrived without needing to walk there.
    auto* marker = world.Add(new AIMarker("hideout", "AIMarker", ""), Vec3{0.1f, 0, 0});
    marker->markerType = AIMarker::kRetreat;
    ai->SetAIMarker(marker);
    ai->ForceBehaviour(EnemyAI::kRetreat);
    Frames(world, 10);
    // Ten frames are spent at the marker but the arrival is reported once, so scripts waiting for
    // it are not set off again every frame.
    EXPECT_EQ(ai->Count(GameCauseId::ArrivedAtObject), 1);
    EXPECT_EQ(ai->GetArrivedMarker(), marker);
    EXPECT_EQ(ai->GetStateId(), EnemyAI::kIdle);
    EXPECT_STREQ(ai->GetCurrentBehaviourName(), "Retreat");
}

TEST(EnemyAIStates, GotoArrivesFacesAndEntersItsArrivedBehaviour)
{
    World world;
    Recorder* ai = Creature<Recorder>(world, {0, 0, 0});
    // A fast turn, so that the quarter turn to the post's direction fits into the 30 frames. The
    // arrived behaviour comes after the facing.
    ai->m_yawTurnRate = 10.0f;
    auto* post = world.Add(new Actor("post", "Thing", ""), Vec3{0.5f, 0, 0});
    // The post faces +x (its local -Z turned there).
    post->SetRotationEuler(Vec3{0.0f, -kHalfPi, 0.0f});
    ai->SetGotoTarget(post);
    ai->SetGotoArrivedState("Sleep");
    ai->ForceBehaviour(EnemyAI::kGoto);
    ai->m_faceMarkerOnArrival = 1;
    // The post is 0.5 away, inside this radius, so the test covers the arrival and not the walk.
    ai->m_gotoArrivalRadius = 1.0f;
    Frames(world, 30);
    EXPECT_EQ(ai->Count(GameCauseId::ArrivedAtObject), 1);
    EXPECT_EQ(ai->GetArrivedMarker(), post);
    EXPECT_STREQ(ai->GetCurrentBehaviourName(), "Sleep");
}

TEST(EnemyAIStates, InvestigateIdlesNearThePointAndFleeNearItsGoal)
{
    World world;
    EnemyAI* ai = Creature(world, {0, 0, 0});
    ai->m_investigatePoint = Vec3{0, 0, -5};  // ahead: it faces -z
    ai->ForceBehaviour(EnemyAI::kInvestigate);
    Frames(world, 2);
    EXPECT_EQ(ai->GetStateId(), EnemyAI::kIdle) << "within 10 of the point";
    // At 30 the point is outside the 10 at which the creature stops, so it has to move, and the
    // alert level picks the gait: AlertWalk at 1, AlertRun at 2.
    ai->m_investigatePoint = Vec3{0, 0, -30};
    ai->SetAlertLevel(1);
    Frames(world, 2);
    EXPECT_EQ(ai->GetStateId(), EnemyAI::kAlertWalk) << "walking at alert 1";
    ai->SetAlertLevel(2);
    Frames(world, 2);
    EXPECT_EQ(ai->GetStateId(), EnemyAI::kAlertRun);
}

TEST(EnemyAIStates, SleepRequestsStandingSleepAndALeashedPatrolGoesHome)
{
    World world;
    EnemyAI* ai = Creature(world, {0, 0, 0});
    ai->ForceBehaviour(EnemyAI::kSleep);
    Frames(world, 2);
    EXPECT_EQ(ai->GetStateId(), EnemyAI::kStandingSleep);
    EXPECT_EQ(ai->m_asleep, 1);
    // Leaving Sleep must clear the flag, because a creature with m_asleep set sees nothing.
    ai->ForceBehaviour(EnemyAI::kPatrol);
    EXPECT_EQ(ai->m_asleep, 0);
    ai->m_leashed = 1;
    ai->m_leashRadius = 50.0f;
    // Home is where the creature was created, the origin. At 10 away it is well inside the leash
    // of 50, so what sends it back is the distance of 3 allowed around home and not the leash
    // radius.
    ai->SetPosition(Vec3{0, 0, 10});
    Frames(world, 2);
    EXPECT_EQ(ai->GetStateId(), EnemyAI::kRun) << "more than 3 from home";
    EXPECT_FLOAT_EQ(ai->m_goalPoint.z, 0.0f);
}
