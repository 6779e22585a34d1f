// The soldier's class: its keys and their defaults, its states and
// behaviours chained to the creature's, which behaviours a busy soldier may
// enter, the idle and turning choices, backpedal and strafe, silence
// without a head, the markers it takes and the collision switch.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Engine/Core/Data/PropertyReader.h"
#include "Game/AI/Human/HumanAI.h"
#include "Game/AI/Level/AIMarker.h"
#include "Game/Shell/KavanGame.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/Components/HealthInfo.h"
#include "Shared/World/Simulation/Collision/CollisionPrimitive.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"
#include "tools/HumanTypeKeys.h"
#include "tools/PropertyNode.h"
#include "HumanAITestSupport.h"
#include "../../Actors/Player/PlayerTestSupport.h"

using AITest::Creature;
using GameTest::World;
using Tools::PropertyNode;
using WorldTest::EntryReader;
using WorldTest::Form;

namespace {

// Runs each key test once per stored form, text and binary, so both readers must fill the same
// fields.
class HumanAIKeys : public ::testing::TestWithParam<Form> {};

} // namespace

TEST_P(HumanAIKeys, TheSoldiersKeysComeFirstAndTheCreaturesAfter)
{
    HumanAI soldier;
    // Mixes the soldier's own keys with SIGHTRADIUS, which belongs to the creature. It is read
    // only if a key unknown to the soldier's table is passed on.
    EntryReader entries(GetParam(),
                        {PropertyNode::Int("CALLSOUT", 1), PropertyNode::Float("COVERRADIUS", 12.5f),
                         PropertyNode::Int("TorsoFlinchBone", 3), PropertyNode::Int("MaxCoverShots", 4),
                         PropertyNode::Int("LogicInitialCoverChance", 2), PropertyNode::Int("CritProne", 5),
                         PropertyNode::Int("EvadeAttack", 3), PropertyNode::Text("BodyPartPrefix", "sol"),
                         PropertyNode::Int("CUUCover", 0), PropertyNode::Float("SIGHTRADIUS", 30.0f)});
    PropertyReader& reader = entries.Reader();
    while (!reader.AtEnd()) {
        // The result says whether the key was taken, so a key that no table knows fails here under
        // its own name.
        EXPECT_TRUE(soldier.ReadProperty(reader)) << reader.GetKey();
        reader.Next();
    }
    EXPECT_EQ(soldier.m_callsOut, 1);
    EXPECT_FLOAT_EQ(soldier.m_coverRadius, 12.5f);
    EXPECT_EQ(soldier.m_torsoFlinchBone, 3);
    EXPECT_EQ(soldier.m_maxCoverShots, 4);
    EXPECT_EQ(soldier.m_logicInitialCoverChance, 2);
    EXPECT_EQ(soldier.m_critProne, 5);
    EXPECT_EQ(soldier.m_evadeAttack, 3);
    EXPECT_STREQ(soldier.m_bodyPartPrefix.CStr(), "sol");
    EXPECT_EQ(soldier.m_cuuCover, 0);
    EXPECT_FLOAT_EQ(soldier.m_sightRadius, 30.0f) << "the creature's key";
}

TEST_P(HumanAIKeys, EveryKeyOfTheWriterLandsInItsField)
{
    HumanAI soldier;
    EntryReader entries(GetParam(), Tools::HumanAIKeysEvery());
    PropertyReader& reader = entries.Reader();
    int32_t read = 0;
    while (!reader.AtEnd()) {
        EXPECT_TRUE(soldier.ReadProperty(reader)) << reader.GetKey();
        reader.Next();
        ++read;
    }
    int32_t rows = 0;
    // The table ends with a row whose key is null.
    for (const PropertyTableRow* row = HumanAI::HumanTable(); row->key; ++row)
        ++rows;
    // Ties the writer to the table: a row added without a key in HumanAIKeysEvery, or the reverse,
    // fails here. The count of 29 below has to change along with them.
    EXPECT_EQ(read, rows);
    EXPECT_EQ(rows, 29);
    EXPECT_FLOAT_EQ(soldier.m_maxAssaultDist, 15.0f);
    EXPECT_EQ(soldier.m_headFlinchBone, 7);
    EXPECT_EQ(soldier.m_logicInitialCoverChance, 5);
    EXPECT_EQ(soldier.m_crEvade, 1);
    EXPECT_STREQ(soldier.m_bodyPartPrefix.CStr(), "soldier");
    EXPECT_EQ(soldier.m_canDismember, 0);
    EXPECT_EQ(soldier.m_cuoCover, 0);
}

INSTANTIATE_TEST_SUITE_P(Forms, HumanAIKeys, ::testing::Values(Form::Text, Form::Binary));

TEST(HumanAIClass, TheDefaultsOfTheKeyTableAndTheStartValues)
{
    HumanAI soldier;
    EXPECT_EQ(soldier.m_minCoverShots, 1);
    EXPECT_EQ(soldier.m_maxCoverShots, 1);
    EXPECT_EQ(soldier.m_logicAttackChance, 1);
    EXPECT_EQ(soldier.m_logicCoverChance, 0);
    EXPECT_EQ(soldier.m_canDismember, 1);
    EXPECT_EQ(soldier.m_cucCover + soldier.m_cuuCover + soldier.m_cuoCover, 3);
    EXPECT_EQ(soldier.m_canTeleport, 0);
    // Bones and hot points are indices, where 0 would be a real one, so -1 stands for none.
    EXPECT_EQ(soldier.m_torsoFlinchBone, -1) << "no flinch bones";
    EXPECT_EQ(soldier.m_headFlinchBone, -1);
    EXPECT_EQ(soldier.m_flinchFrame, 49) << "no flinch";
    // 31 is the five low bits set, a whole body. Clearing the head's bit is what makes HasLostLimb
    // true in a later test.
    EXPECT_EQ(soldier.bodyPartMask, 31u);
    EXPECT_EQ(soldier.m_mountHotPoint, -1) << "no hot points";
    EXPECT_EQ(soldier.m_ridingHotPoint, -1);
    EXPECT_FLOAT_EQ(soldier.m_flinchScale, 1.0f);
    EXPECT_EQ(soldier.m_critSurrender + soldier.m_critCover + soldier.m_critProne, 0);
    EXPECT_EQ(soldier.m_evadeAcquire + soldier.m_evadeDamage + soldier.m_evadeAttack, 0);
    EXPECT_EQ(soldier.m_chEvade + soldier.m_crEvade, 0);
    EXPECT_TRUE(soldier.m_bodyPartPrefix.IsEmpty());
    EXPECT_EQ(soldier.GetClassInfo()->m_parent, &EnemyAI::s_classInfo);
    EXPECT_FALSE(soldier.HasLostLimb());
    EXPECT_TRUE(soldier.CanBeGravityHeld());
    // The constructor links a soldier in at the head of a list shared by the whole class. The
    // destructor must take it out again, or the list would keep a dangling pointer.
    EXPECT_EQ(HumanAI::GetFirstHuman(), &soldier) << "newest first";
    {
        HumanAI second;
        EXPECT_EQ(HumanAI::GetFirstHuman(), &second);
        EXPECT_EQ(second.GetNextHuman(), &soldier);
    }
    EXPECT_EQ(HumanAI::GetFirstHuman(), &soldier) << "unlinked by the destructor";
}

TEST(HumanAIClass, StatesAndBehavioursChainToTheCreatures)
{
    World world;
    HumanAI* soldier = Creature<HumanAI>(world, {0, 0, 0});
    struct Row {
        const char* name;
        int32_t id;
        uint32_t flags;
    };
    const Row states[] = {{"CallOut", 66, 0x20000000},          {"CoverSquat", 74, 0x10000000},
                          {"SquatPopupShoot", 85, 0x10000000},  {"BackPedal", 86, 0x60000000},
                          {"ProneDeath", 95, 0x13000000},       {"EvadeProneRight", 108, 0x12000000},
                          {"HeadShotDeath", 109, 0x21000000},   {"Electrocution", 124, 0x20000000},
                          {"Idle", 1, 0x20000000},              {"Knockhit", 65, 0x20000000}};
    for (const Row& row : states) {
        // The lookup goes by name through the soldier's table and on into the creature's, which is
        // how Idle and Knockhit are found.
        const ModeTableRow* found = soldier->FindMode(row.name);
        // Must end the test on null, since the row is read right after.
        ASSERT_NE(found, nullptr) << row.name;
        EXPECT_EQ(found->id, row.id) << row.name;
        EXPECT_EQ(found->flags, row.flags) << row.name;
    }
    int32_t own = 0;
    // Walks the soldier's own table only, up to the row without a name. Its 59 states fit the ids
    // 66 to 124, which follow on from the creature's Knockhit at 65.
    for (const ModeTableRow* row = soldier->GetModeTable(); row->name; ++row)
        ++own;
    EXPECT_EQ(own, 59);
    // This count covers the whole chain, so the tests below run their ids from 1 to 22.
    EXPECT_EQ(soldier->GetBehaviourCount(), 22);
    const Row behaviours[] = {{"Attack", 2, 0x40000000},      {"HoldPosition", 14, 0x40000000},
                              {"CowerFollower", 17, 0x20000000}, {"TakeCover", 19, 0x40000000},
                              {"FollowUsingCover", 22, 0x40000000}, {"Patrol", 1, 0}};
    for (const Row& row : behaviours) {
        const BehaviourRow* found = soldier->FindBehaviourByName(row.name);
        ASSERT_NE(found, nullptr) << row.name;
        EXPECT_EQ(found->id, row.id) << row.name;
        EXPECT_EQ(found->flags, row.flags) << row.name;
    }
}

TEST(HumanAIClass, ABusySoldierEntersOnlyFleeGotoAndSurrender)
{
    World world;
    HumanAI* soldier = Creature<HumanAI>(world, {0, 0, 0});
    for (int32_t id = 1; id <= 22; ++id)
        EXPECT_TRUE(soldier->CanEnterBehaviour(id)) << id;
    soldier->m_busy = 1;
    // Checks every id, so a behaviour wrongly let through fails as surely as one wrongly refused.
    for (int32_t id = 1; id <= 22; ++id)
        EXPECT_EQ(soldier->CanEnterBehaviour(id), id == 4 || id == 8 || id == 20) << id;
    // Forcing a behaviour does not get round the check: it is refused too, and the result is 0.
    EXPECT_EQ(soldier->ForceBehaviour(EnemyAI::kAttackBehaviour), 0);
    // Busy is cleared first, so the refusal below can come only from the dropped weapon.
    soldier->m_busy = 0;
    soldier->m_weaponDropped = 1;
    EXPECT_FALSE(soldier->CanEnterBehaviour(HumanAI::kTakeCover)) << "without its weapon too";
}

TEST(HumanAIClass, WhileACinemaRunsABusySoldierEntersEveryBehaviour)
{
    // This world is used because it has a game, whose cinemaRunning flag the check reads.
    PlayerTest::PlayerWorld world;
    auto* soldier = new HumanAI();
    World::GiveHealth(soldier, 100.0f);
    Level::AddAndInitialiseActor(world.level, soldier, nullptr);
    soldier->m_busy = 1;
    world.game->cinemaRunning = 1;
    for (int32_t id = 1; id <= 22; ++id)
        EXPECT_TRUE(soldier->CanEnterBehaviour(id)) << id;
    // The soldier stayed busy throughout; the refusal returns as soon as the cinema is over.
    world.game->cinemaRunning = 0;
    EXPECT_FALSE(soldier->CanEnterBehaviour(EnemyAI::kAttackBehaviour));
}

TEST(HumanAIClass, AnInjuredSoldierStandsInjuredOnlyWhenItsTypeHasTheState)
{
    World world;
    // The two differ only in the InjuredStand mode of their types, so a different result comes
    // from that alone.
    HumanAI* plain = HumanTest::Animated(world, {0, 0, 0}, {"Idle", "AlertIdle"});
    HumanAI* injured = HumanTest::Animated(world, {5, 0, 0}, {"Idle", "AlertIdle", "InjuredStand"});
    for (HumanAI* soldier : {plain, injured}) {
        soldier->SetMode0(EnemyAI::kAlertIdle);
        soldier->m_alertLevel = 2;
        // 20 counts as injured and the 90 used further down does not, so the limit lies somewhere
        // between them.
        soldier->GetHealthRecord()->health = 20.0f;
        soldier->GoIdle();
    }
    EXPECT_EQ(plain->GetStateId(), EnemyAI::kAlertIdle) << "stays";
    EXPECT_EQ(injured->GetStateId(), HumanAI::kInjuredStand);
    // Being injured is judged anew on each GoIdle, so a healed soldier returns to the alert
    // stance.
    injured->GetHealthRecord()->health = 90.0f;
    injured->GoIdle();
    EXPECT_EQ(injured->GetStateId(), EnemyAI::kAlertIdle);
}

TEST(HumanAIClass, WithATargetItMovesNormallyStrafesOrBackpedalsByTheAngle)
{
    World world;
    HumanAI* soldier = Creature<HumanAI>(world, {0, 0, 0});
    EnemyAI* target = Creature(world, {0, 0, -10});
    // Keeps the target where it is, so the angles in the table stay true.
    target->ForceBehaviour(EnemyAI::kDoNothing);
    soldier->SetTarget(target);
    struct Case {
        float degrees;  // of the move target from the direction to the target
        int32_t state;
    };
    // Moving normally walks or runs (no strafe state).
    const Case cases[] = {{0.0f, 0}, {59.0f, 0}, {61.0f, HumanAI::kStrafeLeft}, {-90.0f, HumanAI::kStrafeRight},
                          {134.0f, HumanAI::kStrafeLeft}, {136.0f, HumanAI::kBackPedal}, {180.0f, HumanAI::kBackPedal}};
    for (const Case& c : cases) {
        // State and rotation are reset for each case, as the chase before may have changed both.
        soldier->SetMode0(EnemyAI::kAlertIdle);
        soldier->SetRotationEuler(Vec3{0, 0, 0});
        const float a = c.degrees * 0.017453292f;
        // The target lies at -z; turning by a toward +x... the sign picks the side.
        soldier->m_moveTarget = Vec3{-std::sin(a) * 5.0f, 0.0f, -std::cos(a) * 5.0f};
        soldier->ChaseMoveTarget(1.0f / 30.0f);
        const int32_t state = soldier->GetStateId();
        // Here 0 is not a state id but stands for any state other than the three checked.
        if (c.state == 0)
            EXPECT_TRUE(state != HumanAI::kBackPedal && state != HumanAI::kStrafeLeft && state != HumanAI::kStrafeRight)
                << c.degrees;
        else
            EXPECT_EQ(state, c.state) << c.degrees;
    }
}

TEST(HumanAIClass, AHeadlessSoldierPlaysNoVoices)
{
    World world;
    HumanAI* soldier = Creature<HumanAI>(world, {0, 0, 0});
    EXPECT_TRUE(soldier->AllowsSound(2));
    // Clearing this one bit silences sound kind 2 only; kinds 0 and 1 still play, and the same
    // mask reports the lost limb.
    soldier->bodyPartMask &= ~HumanAI::kHead;
    EXPECT_FALSE(soldier->AllowsSound(2)) << "voices";
    EXPECT_TRUE(soldier->AllowsSound(0));
    EXPECT_TRUE(soldier->AllowsSound(1));
    EXPECT_TRUE(soldier->HasLostLimb());
}

TEST(HumanAIClass, StandAndAssaultMarkersAreTakenAndOtherActorsFallThrough)
{
    World world;
    HumanAI* soldier = Creature<HumanAI>(world, {0, 0, 0});
    // Makes a new marker for every call, so each kind taken below can be told apart by its
    // pointer.
    auto marker = [&](int32_t type) {
        auto* m = world.Add(new AIMarker("m", "AIMarker", ""), Vec3{2, 0, 0});
        m->markerType = type;
        return m;
    };
    AIMarker* stand = marker(AIMarker::kStand);
    // Set beforehand to show that taking a stand marker clears it: the soldier now has a new place
    // to reach.
    soldier->m_arrived = 1;
    soldier->SetAIMarker(stand);
    EXPECT_EQ(soldier->GetStandMarker(), stand);
    EXPECT_EQ(soldier->m_arrived, 0);
    AIMarker* assault = marker(AIMarker::kAssaultType3);
    soldier->SetAIMarker(assault);
    EXPECT_EQ(soldier->GetAssaultMarker(), assault);
    EXPECT_EQ(soldier->GetCoverMarker(), assault) << "also its cover";
    // The link runs both ways: the marker also records the soldier as its occupant.
    EXPECT_EQ(assault->GetOccupant(), soldier);
    AIMarker* retreat = marker(AIMarker::kRetreat);
    soldier->SetAIMarker(retreat);
    EXPECT_EQ(soldier->GetRetreatMarker(), retreat) << "the creature's marker kinds";
    AIMarker* facing = marker(AIMarker::kFacing);
    soldier->SetAIMarker(facing);
    EXPECT_EQ(soldier->GetFrontMarker(), facing) << "the game actor's marker";
    GameTest::Probe* other = world.Add(new GameTest::Probe, Vec3{3, 0, 0});
    soldier->SetAIMarker(other);
    // Each kind has a place of its own, so the first stand marker is still held after the assault,
    // retreat and facing markers.
    EXPECT_EQ(soldier->GetStandMarker(), stand) << "not a marker: nothing taken";
    EXPECT_EQ(soldier->GetFrontMarker(), facing);
}

TEST(HumanAIClass, TheCollisionSwitchTradesPartsBetweenLowAndStanding)
{
    World world;
    HumanAI* soldier = HumanTest::Animated(world, {0, 0, 0}, {"Idle", "CoverSquat"});
    soldier->m_switchCollision = 1;
    world.GiveSphere(soldier, 0.5f, 0x20);
    // Shape 0 is the 0.5 sphere used when standing and shape 1 the 0.3 sphere used when low. The
    // checks go by this order.
    soldier->collisionShapes->AddSphere(0.3f);
    // The change of state does the switching, so no frame has to run before the shapes are
    // checked.
    soldier->SetMode0(HumanAI::kCoverSquat);
    EXPECT_EQ(soldier->collisionShapes->Get(0)->m_enabled, 0);
    EXPECT_EQ(soldier->collisionShapes->Get(1)->m_enabled, 1);
    soldier->SetMode0(EnemyAI::kIdle);
    EXPECT_EQ(soldier->collisionShapes->Get(0)->m_enabled, 1);
    EXPECT_EQ(soldier->collisionShapes->Get(1)->m_enabled, 0);
    // Idle has just left shape 0 on. With the key off, squatting again must leave it that way.
    soldier->m_switchCollision = 0;
    soldier->SetMode0(HumanAI::kCoverSquat);
    EXPECT_EQ(soldier->collisionShapes->Get(0)->m_enabled, 1) << "only with SwitchCollision";
}
