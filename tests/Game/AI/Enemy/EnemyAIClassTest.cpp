// The creature's class: its 152 keys in text and binary, the think slots
// that stagger the environment check, the program-wide list, the life
// cycle's start state and behaviour, the test creature, and the small
// engine operations (messages, touches, links, forces, debug text).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Math/FloatMath.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Game/AI/Enemy/TestEnemyAI.h"
#include "Game/AI/Level/AIMarker.h"
#include "Game/Shell/World/GameNavLink.h"
#include "Shared/World/Simulation/Collision/CollisionSphere.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"
#include "tools/EnemyTypeKeys.h"
#include "EnemyAITestSupport.h"

using AITest::Creature;
using GameTest::World;
using WorldTest::EntryReader;
using WorldTest::Form;

namespace {

// Checks the creature class from its key table up to its small engine operations. Keys pass from
// an EntryReader through ReadProperty into fields, which are read back through the offsets in the
// same table, once from text and once from binary. The other tests build creatures on the stack or
// in a world and compare their members, state, behaviour and markers with expected values. The
// stagger counter and the creature list are shared by the whole program, so the slot test sets the
// counter first, and creatures that are destroyed must leave the list.
class EnemyAIKeys : public ::testing::TestWithParam<Form> {};

void ReadAll(EnemyAI& ai, EntryReader& entries)
{
    // The reader belongs to the EntryReader, which therefore has to stay alive during the loop.
    // ReadProperty handles the current entry only, so Next is what moves the loop on; a refused
    // key is reported by name and the rest are still read.
    PropertyReader& reader = entries.Reader();
    while (!reader.AtEnd()) {
        EXPECT_TRUE(ai.ReadProperty(reader)) << reader.GetKey();
        reader.Next();
    }
}

const PropertyTableRow* RowOf(const char* key)
{
    // The table ends with a row whose key is null. For a key that occurs twice, the first row is
    // returned.
    for (const PropertyTableRow* row = EnemyAI::Table(); row->key; ++row)
        if (std::strcmp(row->key, key) == 0)
            return row;
    return nullptr;
}

// The field a row fills, read back as a number by the row's type.
float FieldAsNumber(const EnemyAI& ai, const PropertyTableRow& row)
{
    // The row stores its field as a byte offset from the start of the creature, so the address is
    // formed from char pointers.
    const char* at = reinterpret_cast<const char*>(&ai) + row.field;
    switch (row.type) {
    case PropertyReader::kInt: {
        // Copied out with memcpy, which needs neither an aligned address nor a pointer of the
        // field's own type.
        int32_t v;
        std::memcpy(&v, at, sizeof v);
        return float(v);
    }
    case PropertyReader::kShort2: {
        int16_t v;
        std::memcpy(&v, at, sizeof v);
        return float(v);
    }
    case PropertyReader::kByte:
    case PropertyReader::kByte2:
    case PropertyReader::kBoolByte:
        // The three byte types share one form: the byte is taken as unsigned, so a flag reads as 0
        // or 1.
        return float(*reinterpret_cast<const uint8_t*>(at));
    // Whatever is left is read as a float. Text rows must not get this far, so the caller deals
    // with them first.
    default: {
        float v;
        std::memcpy(&v, at, sizeof v);
        return v;
    }
    }
}

} // namespace

TEST(EnemyAIClass, TheTableHas152RowsWithDefTransBlendTwice)
{
    int32_t rows = 0;
    int32_t blends = 0;
    for (const PropertyTableRow* row = EnemyAI::Table(); row->key; ++row) {
        ++rows;
        // The comparison adds 1 for a match and 0 otherwise.
        blends += std::strcmp(row->key, "DefTransBlend") == 0;
    }
    EXPECT_EQ(rows, 152);
    EXPECT_EQ(blends, 2);
    EXPECT_STREQ(EnemyAI::Table()[0].key, "IGNOREPLAYER");
    // Index 151 is the last of the 152 rows; the row after it is the one with the null key.
    EXPECT_STREQ(EnemyAI::Table()[151].key, "SpawnActor5Chance");
}

TEST_P(EnemyAIKeys, EveryKeyLandsInItsFieldWithDegreesInRadians)
{
    EnemyAI ai;
    EntryReader entries(GetParam(), Tools::EnemyAIKeysEvery());
    ReadAll(ai, entries);
    for (const Tools::EnemyKeyValue& value : Tools::EnemyAIKeyValues()) {
        // Looked up before the sound check but tested for null only after it, since sounds are
        // left out of this loop and checked through their sound ids at the end.
        const PropertyTableRow* row = RowOf(value.key.c_str());
        if (value.type == Tools::EnemyKeyValue::Type::kSound)
            continue;
        ASSERT_NE(row, nullptr) << value.key;
        if (value.type == Tools::EnemyKeyValue::Type::kText) {
            // Text rows point at a String inside the creature, so the same offset is used with
            // another type.
            const String* text = reinterpret_cast<const String*>(reinterpret_cast<const char*>(&ai) + row->field);
            EXPECT_EQ(text->CStr(), value.text) << value.key;
            continue;
        }
        // Angles are given in degrees and stored in radians: 180 times 0.017453292 is about
        // 3.14159. Other numbers are compared as written.
        const float expected =
            value.type == Tools::EnemyKeyValue::Type::kDegrees ? value.number * 0.017453292f : value.number;
        EXPECT_NEAR(FieldAsNumber(ai, *row), expected, 1e-5f) << value.key;
    }
    // A sample of rows by the members they name.
    EXPECT_FLOAT_EQ(ai.m_sightRadius, 25.0f);
    EXPECT_FLOAT_EQ(ai.m_moveSpeed, 4.5f) << "the game actor's move speed";
    EXPECT_NEAR(ai.m_yawTurnRate, kPi, 1e-5f) << "180 degrees a second";
    EXPECT_NEAR(ai.m_sightXZAngle, 60.0f * 0.017453292f, 1e-6f);
    EXPECT_STREQ(ai.m_weaponSlots[3].weaponName.CStr(), "$/Data/Actors/Weapon3.atr");
    EXPECT_EQ(ai.m_weaponSlots[3].usePrimary, 1);
    EXPECT_STREQ(ai.m_weaponSlots[0].weaponName.CStr(), "") << "slot 0 stays empty";
    EXPECT_EQ(ai.m_spawnSlots[1].chance, 40);
    EXPECT_EQ(ai.m_boneControls[EnemyAI::kHeadBone].bone, 5);
    EXPECT_EQ(ai.m_boneControls[EnemyAI::kTipBone].bone, 10);
    // A negative limit keeps its sign through the conversion: -25 degrees become about -0.436
    // radians.
    EXPECT_NEAR(ai.m_boneControls[EnemyAI::kTipBone].yawMin, -25.0f * 0.017453292f, 1e-6f);
    EXPECT_EQ(ai.m_lightPainSound.soundId, 1);
    EXPECT_EQ(ai.m_mediumPainSound.soundId, 2);
    EXPECT_EQ(ai.m_heavyPainSound.soundId, 3);
    EXPECT_FLOAT_EQ(ai.m_defTransBlend, 0.4f);
}

TEST_P(EnemyAIKeys, UnknownKeysGoToTheGameActorAndTheEngineElseAreRefused)
{
    EnemyAI ai;
    // The first two keys are to be accepted and the third refused. The order matters, as the
    // reader is moved on by hand from one to the next.
    EntryReader entries(GetParam(), {Tools::PropertyNode::Float("AimAtHeight", 1.5f), Tools::PropertyNode::Int("a_fl", 8),
                                     Tools::PropertyNode::Int("NoSuchKey", 1)});
    PropertyReader& reader = entries.Reader();
    EXPECT_TRUE(ai.ReadProperty(reader));
    reader.Next();
    EXPECT_TRUE(ai.ReadProperty(reader));
    reader.Next();
    // A false return is how the creature reports a key that nobody takes; ReadAll counts the same
    // answer as a failure.
    EXPECT_FALSE(ai.ReadProperty(reader)) << "no reader takes it";
    EXPECT_FLOAT_EQ(ai.m_aimAtHeight, 1.5f);
    EXPECT_EQ(ai.a_fl, 8u);
}

// Each parameterised test above runs twice, once for each form, so both readers must fill the same
// fields.
INSTANTIATE_TEST_SUITE_P(Forms, EnemyAIKeys, ::testing::Values(Form::Text, Form::Binary));

TEST(EnemyAIClass, DefTransBlendGivenTwiceKeepsTheLastValueInOneMember)
{
    EnemyAI ai;
    // The entries are applied in order: 0.5 is written first and 0.75 replaces it.
    EntryReader entries(Form::Text,
                        {Tools::PropertyNode::Float("DefTransBlend", 0.5f), Tools::PropertyNode::Float("DefTransBlend", 0.75f)});
    ReadAll(ai, entries);
    EXPECT_FLOAT_EQ(ai.m_defTransBlend, 0.75f);
}

TEST(EnemyAIClass, TheStartValuesComeBackWithEveryReset)
{
    // One member with its start value. All values pass through double, so integers, flags and
    // floats fit one table; get reads the member and scribble overwrites it.
    struct Start {
        const char* name;
        double (*get)(const EnemyAI&);
        void (*scribble)(EnemyAI&);
        double value;
    };
// Builds a row from a member's name. The scribbled 7 is none of the expected start values, so a
// member that the reset forgets is sure to show. The cast needs remove_reference because decltype
// of an array element such as m_stuckSamples[0] is a reference type.
#define START(member, expected)                                                                  \
    Start{#member, [](const EnemyAI& a) { return double(a.member); },                            \
          [](EnemyAI& a) { a.member = static_cast<std::remove_reference_t<decltype(a.member)>>(7); }, double(expected)}
    const Start starts[] = {
        START(m_savedCategory, -1), START(m_savedContactMasks, -1), START(m_savedGravity, -1.0f),
        START(m_savedGroundTracking, 0), START(m_kamikaze, 0), START(m_attackResetTime, -1.0f),
        START(m_lostContactResetTime, -1.0f), START(m_damageAccumulator, 0.0f),
        START(m_damageLogicChangeAmount, -1.0f), START(m_fearfulThreshold, 0.0f), START(m_criticalThreshold, 0.0f),
        START(m_criticalHandled, 0), START(m_critNoChange, 1), START(m_critFlee, 0), START(m_critRetreat, 0),
        START(m_critKamikaze, 0), START(m_attackOnBreach, 0), START(m_breachRadius, -1.0f), START(m_sgr, 0),
        START(m_running, 0), START(m_initialAlert, 0), START(m_alertLevel, 0), START(m_previousAlertLevel, 0),
        START(m_rangeBand, -1), START(m_stance, 0), START(m_moveStateOverride, 1), START(m_pendingState, 0),
        START(m_attackerTime, 0.0f), START(m_fleeReplan, 20.0f), START(m_defTransBlend, 0.266667f),
        START(m_wanderTime, -1.0f), START(m_wanderPause, -1.0f), START(m_respawnDelay, -1.0f),
        START(m_climbEndHeight, 1.0f), START(m_specialAttackTimer, 0.0f), START(m_stuckCheckTimer, 0.0f),
        START(m_stuckSamples[0], 1.0f), START(m_stuckSamples[5], 1.0f), START(m_fireDamage, 0.0f),
        START(m_attackCooldown, -1.0f), START(m_sightXZAngle, 1.5707964f), START(m_sightYAngle, 0.7853982f),
        START(m_backPosture[0], 0.0f), START(m_backPosture[2], 0.0f), START(m_shotsFired, 0),
        START(m_tailTargetPoint, -1), START(m_painSoundCooldown, 0), START(m_selectPhase, 0), START(m_weaponIndex, 0),
        START(m_tauntCountdown, -1), START(m_stuckSampleIndex, 0), START(m_provokeOnly, 0),
        START(m_moveStateOverrideOn, 0), START(m_alwaysRun, 0), START(m_alwaysWalk, 0), START(m_slowTurn, 0),
        START(m_faceMarkerOnArrival, 0), START(m_gotoInterruptible, 0), START(m_canHear, 0), START(m_canSee, 1),
        START(m_invulnerable, 0), START(m_asleep, 0), START(m_resetWhenDie, 0), START(m_leashBlocked, 0),
        START(m_useHeadTracking, 0), START(m_useGroundTracking, 0), START(m_ignoreAlarmBox, 0),
        START(m_hasWeapons, 0), START(m_keepAttackDistance, 1), START(m_keepingDistance, 0),
        START(m_lostWhileKeeping, 0), START(m_specialAttack, 0), START(m_weaponDropped, 0), START(m_ducking, 0),
        START(m_duckFromTurrets, 0), START(m_turretThreat, 0), START(m_pathNodeReached, 0),
        START(m_returnToGravityHeld, 0), START(m_canBeGravityHeld, 1), START(m_canBeSwarmBored, 1),
        START(m_onlyPlayerTarget, 0), START(m_hasPlayerTarget, 0), START(m_gibDeath, 0), START(m_stuckCheckOn, 1),
        START(m_avoidActors, 1), START(m_blockedByWall, 0), START(m_blockedByActor, 0), START(m_cantBePushed, 0),
    };
#undef START
    // One creature is used for both passes: its values straight from the constructor are compared
    // first, then those after a reset.
    EnemyAI ai;
    for (const Start& s : starts)
        EXPECT_FLOAT_EQ(float(s.get(ai)), float(s.value)) << "fresh " << s.name;
    // The tail phase has no fixed start value, only a range from 0 up to but not including 3, so
    // it stays out of the table.
    EXPECT_GE(ai.m_tailPhase, 0.0f);
    EXPECT_LT(ai.m_tailPhase, 3.0f);

    // All members are overwritten before the single reset, so one call has to restore the whole
    // table.
    for (const Start& s : starts)
        s.scribble(ai);
    // 7 lies outside the range, so a value below 3 afterwards shows that the phase was set anew.
    ai.m_tailPhase = 7.0f;
    // Strings and slots don't fit the numeric table, so a few are set here and checked one by one
    // after the reset.
    ai.m_initialState = String("Hunt");
    ai.m_gibPart = String("gib.eff");
    ai.m_weaponSlots[2].present = 1;
    ai.ResetEnemyState();
    for (const Start& s : starts)
        EXPECT_FLOAT_EQ(float(s.get(ai)), float(s.value)) << "after a reset " << s.name;
    EXPECT_LT(ai.m_tailPhase, 3.0f);
    EXPECT_TRUE(ai.m_initialState.IsEmpty());
    EXPECT_TRUE(ai.m_gibPart.IsEmpty());
    EXPECT_EQ(ai.m_weaponSlots[2].present, 0);
}

TEST(EnemyAIClass, ThinkSlotsRepeatEveryFiveAndATestCreatureTakesTwo)
{
    World world;
    // The counter carries on from creatures made by earlier tests, so it is set to 0 to make the
    // slots predictable.
    EnemyAI::SetStaggerCounter(0);
    std::vector<int32_t> slots;
    for (int i = 0; i < 6; ++i) {
        // Each creature is gone before the next is made, yet the slots go on counting: a slot
        // isn't handed back on destruction. The sixth creature starts over at 0.
        EnemyAI ai;
        slots.push_back(ai.GetThinkSlot());
    }
    EXPECT_EQ(slots, (std::vector<int32_t>{0, 1, 2, 3, 4, 0}));

    // Set back again, because the loop has left the counter part way through its round.
    EnemyAI::SetStaggerCounter(0);
    TestEnemyAI first("first", "TestEnemyAI", "");
    EnemyAI next;
    EXPECT_EQ(first.GetThinkSlot(), 1) << "slots 0 and 1, keeping the second";
    // The creature made after the test creature gets 2, which confirms that two slots were used up
    // before it.
    EXPECT_EQ(next.GetThinkSlot(), 2);
}

TEST(EnemyAIClass, TheListFindsTheFirstOfALevelAndForgetsTheDeleted)
{
    World world;
    Level& other = world.AddLevel("other");
    EnemyAI* a = Creature(world, {0, 0, 0});
    auto* b = world.AddTo(other, new EnemyAI("b", "EnemyAI", ""), Vec3{0, 0, 0});
    // The first level now holds a and c with b made between them, so the search has to go by level
    // and not only by place in the list.
    EnemyAI* c = Creature(world, {1, 0, 0});
    EXPECT_EQ(FindEnemyAIInLevel(&world.level), c) << "newest first";
    EXPECT_EQ(FindEnemyAIInLevel(&other), b);
    // A null level means no filter, so the head of the list comes back, whatever its level.
    EXPECT_EQ(FindEnemyAIInLevel(nullptr), EnemyAI::GetFirst());
    c->Destroy();
    // The list is looked at only after a frame has followed Destroy; a frame of zero length is
    // enough.
    world.Frame(0.0f);
    EXPECT_EQ(FindEnemyAIInLevel(&world.level), a);
    // c is used only as an address here and isn't dereferenced, as the creature may already be
    // deleted.
    for (EnemyAI* ai = EnemyAI::GetFirst(); ai; ai = ai->GetNext())
        EXPECT_NE(ai, c);
}

TEST(EnemyAIClass, InitialisationAndTheModelGiveTheStartStateAndBehaviour)
{
    World world;
    // No keys are set on this one, so it shows the defaults: idle, and patrolling.
    EnemyAI* plain = Creature(world, {0, 0, 0});
    EXPECT_EQ(plain->GetStateId(), EnemyAI::kIdle);
    EXPECT_STREQ(plain->GetCurrentBehaviourName(), "Patrol");
    EXPECT_EQ(plain->m_gotoArrivalRadius, 1.0f);

    // The keys are set through the callback, so that the mode, state and alert level are there
    // when the creature is initialised.
    EnemyAI* keyed = Creature<EnemyAI>(world, {3, 0, 0}, [](EnemyAI& ai) {
        ai.m_initialMode = String("AlertIdle");
        ai.m_initialState = String("Sleep");
        ai.m_initialAlert = 2;
        ai.m_soundRadius = 12.0f;
    });
    EXPECT_EQ(keyed->GetStateId(), EnemyAI::kAlertIdle);
    EXPECT_STREQ(keyed->GetCurrentBehaviourName(), "Sleep");
    EXPECT_EQ(keyed->GetAlertLevel(), 2);
    // Hearing isn't set directly: it follows from the sound radius of 12, while the plain creature
    // without one stays deaf.
    EXPECT_EQ(keyed->m_canHear, 1);
    EXPECT_EQ(plain->m_canHear, 0) << "no hearing radius, no hearing";
    // Home is the place where the creature was put into the world, here x 3.
    EXPECT_FLOAT_EQ(keyed->m_home.x, 3.0f);
}

TEST(EnemyAIClass, ATestCreatureWithoutShapesCollidesAsASphereAndInvestigatesAlerts)
{
    World world;
    // Given no collision shapes, so the one found below was made by the creature itself.
    auto* test = world.Add(new TestEnemyAI("test", "TestEnemyAI", ""), Vec3{0, 0, 0});
    ASSERT_NE(test->collisionShapes, nullptr);
    ASSERT_EQ(test->collisionShapes->Count(), 1);
    const auto* sphere = static_cast<const CollisionSphere*>(test->collisionShapes->Get(0));
    EXPECT_FLOAT_EQ(sphere->m_radii.x, 1.25f);
    // The centre is as high as the radius, 1.25, so the sphere just touches the creature's origin
    // from above.
    EXPECT_FLOAT_EQ(sphere->m_part.position.y, 1.25f);
    EXPECT_STREQ(test->GetCurrentBehaviourName(), "Patrol");
    // The behaviour changes within the call; no frame has to run first.
    test->SetAlertLevel(1);
    EXPECT_STREQ(test->GetCurrentBehaviourName(), "Investigate");
    EXPECT_EQ(test->GetClassInfo(), &EnemyAI::s_classInfo) << "it answers the creature's record";
}

TEST(EnemyAIClass, ASleepingCreatureTouchedByAPlayerOrAnAIWakesIntoPatrol)
{
    World world;
    EnemyAI* sleeper = Creature<EnemyAI>(world, {0, 0, 0}, [](EnemyAI& ai) { ai.m_initialState = String("Sleep"); });
    // The rest of the test means something only if the creature is asleep to begin with.
    ASSERT_EQ(sleeper->m_asleep, 1);
    Actor stone("stone", "", "");
    // The touch is delivered by a direct call, so the toucher needs no place in the world, and the
    // second argument can be null.
    sleeper->OnTouched(&stone, nullptr);
    EXPECT_STREQ(sleeper->GetCurrentBehaviourName(), "Sleep") << "a stone does not wake it";
    Actor player("player", "", "");
    // The category is what separates this actor from the stone; its name plays no part.
    player.category = Actor::kCategoryPlayer;
    sleeper->OnTouched(&player, nullptr);
    EXPECT_STREQ(sleeper->GetCurrentBehaviourName(), "Patrol");
    EXPECT_EQ(sleeper->m_asleep, 0);
}

TEST(EnemyAIClass, NoiseMessagesSwimAndCrawlLinksForcesAndDebugText)
{
    World world;
    // The sound radius gives the creature its hearing, and the noise below is made one unit away,
    // well within the 10.
    EnemyAI* ai = Creature<EnemyAI>(world, {0, 0, 0}, [](EnemyAI& a) { a.m_soundRadius = 10.0f; });
    NoiseRecord noise;
    noise.loudness = 100;
    noise.point = Vec3{1, 0, 0};
    // The source is only the sender here; the place of the noise comes from the record.
    Actor source("source", "", "");
    EXPECT_EQ(source.SendMessage(ai, EnemyAI::kMessageNoise, &noise, 0), 4);
    EXPECT_EQ(ai->GetAlertLevel(), 3) << "heard at 100";

    GameNavLink swim;
    swim.linkType = 5;
    GameNavLink crawl;
    crawl.linkType = 10;
    // A link with its type left alone needs no ability, which shows that the two refusals come
    // from the link type.
    GameNavLink plain;
    EXPECT_FALSE(ai->CanUseNavLink(&swim, 0));
    EXPECT_FALSE(ai->CanUseNavLink(&crawl, 0));
    EXPECT_TRUE(ai->CanUseNavLink(&plain, 0));
    // The two flags are the only change between the refused and the accepted queries.
    ai->m_canSwim = 1;
    ai->m_canCrawl = 1;
    EXPECT_TRUE(ai->CanUseNavLink(&swim, 0));
    EXPECT_TRUE(ai->CanUseNavLink(&crawl, 0));

    // The velocity is set to zero first, so whatever is read afterwards comes from the force
    // alone.
    ai->SetVelocity(Vec3{0, 0, 0});
    ai->m_cantBePushed = 1;
    ai->ApplyForce(0, 0, Vec3{5, 0, 0});
    EXPECT_FLOAT_EQ(ai->GetVelocity().x, 0.0f);
    ai->m_cantBePushed = 0;
    // The same call now adds the whole vector: from 0 to 5 in x, with no share taken off for mass
    // or time.
    ai->ApplyForce(0, 0, Vec3{5, 0, 0});
    EXPECT_FLOAT_EQ(ai->GetVelocity().x, 5.0f);

    // Begins as an empty string, since the text is appended and so needs a terminated buffer to
    // start from.
    char text[256] = "";
    ai->AppendDebugText(text, 0);
    EXPECT_EQ(std::string(text), "S:Patrol  CN:-1  DN:-1\n");
}

TEST(EnemyAIClass, MarkersByTypeAndTheHeyLink)
{
    World world;
    EnemyAI* ai = Creature(world, {0, 0, 0});
    auto* retreat = world.Add(new AIMarker("retreat", "AIMarker", ""), Vec3{5, 0, 0});
    retreat->markerType = AIMarker::kRetreat;
    auto* go = world.Add(new AIMarker("go", "AIMarker", ""), Vec3{6, 0, 0});
    go->markerType = AIMarker::kGoto;
    // The marker's own type decides where it goes: a retreat marker arriving through OnHey fills
    // the retreat slot.
    ai->OnHey(nullptr, retreat, "", 0.0f);
    EXPECT_EQ(ai->GetRetreatMarker(), retreat);
    // The goto marker is handed over directly instead of by OnHey and ends up in the goto slot.
    ai->SetAIMarker(go);
    EXPECT_EQ(ai->GetGotoTarget(), go);
    // An ordinary actor takes the same way in as the retreat marker, and the goto target set
    // before must survive it.
    Actor plain("plain", "Thing", "");
    ai->OnHey(nullptr, &plain, "", 0.0f);
    EXPECT_EQ(ai->GetGotoTarget(), go) << "only AI markers are taken";
    go->Destroy();
    // The target is read after a frame has dealt with the destroyed marker; the creature must then
    // give null and not the old address.
    world.Frame(0.0f);
    EXPECT_EQ(ai->GetGotoTarget(), nullptr) << "a marker that goes reads null";
}

TEST(EnemyAIClass, PendingAndOverrideStatesByName)
{
    World world;
    EnemyAI* ai = Creature(world, {0, 0, 0});
    ai->SetPendingState("AlertRun");
    EXPECT_EQ(ai->m_pendingState, EnemyAI::kAlertRun);
    ai->SetPendingState("NoSuchState");
    // A null name is treated like an unknown one: the call returns and the earlier AlertRun stays.
    ai->SetPendingState(nullptr);
    EXPECT_EQ(ai->m_pendingState, EnemyAI::kAlertRun) << "unknown names keep the last";
    // Choosing a state by name also switches the override on, so no second call is needed.
    ai->SetMoveStateOverrideByName("CrouchWalk");
    EXPECT_EQ(ai->m_moveStateOverrideOn, 1);
    EXPECT_EQ(ai->m_moveStateOverride, EnemyAI::kCrouchWalk);
    // Only the flag is checked afterwards, since the stored state counts only while the flag is
    // set.
    ai->SetWalkPace();
    EXPECT_EQ(ai->m_moveStateOverrideOn, 0) << "a pace clears the override";
}
