// The herd: its keys and state, who the herd's enemy is, engaging the
// members of one herd only, the call that alerts them, fleeing while too
// few are engaged and hunting together once enough are, calming down.
#include <gtest/gtest.h>

#include <string>

#include "Game/AI/Animals/GroupAnimalAI.h"
#include "Game/Weapons/Enemy/EnemyWeapon.h"
#include "Shared/World/Core/Components/DamageInfo.h"
#include "AnimalTestSupport.h"

using AITest::Creature;
using AITest::Frames;
using GameTest::World;
using Tools::PropertyNode;

namespace {

// Takes herd animals from one wounded member to a group fight by calling the steps directly
// instead of running frames. TakeDamage, given a weapon as the source, engages the members that
// share the victim's group name and hands them that weapon as their group target. SetTarget can
// then engage a single member, by the herd's enemy or by the minimum. ReviewCombat comes last,
// since it reads the target, its distance and the number engaged to pick Hunt, Flee or Meander.
// Later steps of a test build on the state left by earlier ones, so their order matters.
GroupAnimalAI* Grazer(World& world, const Vec3& at, const char* herd, int32_t minNumbers = 3, int32_t attack = 1)
{
    return Creature<GroupAnimalAI>(world, at, [&](GroupAnimalAI& a) {
        a.m_groupName = String(herd);
        a.m_minNumbers = minNumbers;
        a.m_groupAttack = attack;
        // Far wider than the 3 to 9 units between the members of a test, so distance does not
        // decide whether a call is heard.
        a.m_soundRadius = 50.0f;
    });
}

// A creature holding a weapon: the weapon is what deals its damage.
EnemyWeapon* Armed(World& world, EnemyAI* owner)
{
    auto* weapon = world.Add(new EnemyWeapon("horn", "EnemyWeapon", ""), owner->position);
    // The attachment tells the herd whose weapon hit it: a weapon held by a lion makes an enemy,
    // one held by a herd mate does not.
    weapon->AttachTo(owner, -1, -1);
    return weapon;
}

DamageInfo Hit(Actor* source)
{
    // The tests look at who dealt the damage, not at the 5 points.
    DamageInfo damage(5.0f, 0);
    damage.source = source;
    return damage;
}

} // namespace

TEST(HerdAnimals, KeysStateAndStart)
{
    World world;
    // The values 4 and 0 differ from the defaults of 0 and 1 checked below, so they can have come
    // only from the type's keys.
    const std::string type = AnimalTest::WriteType(
        world, "GroupAnimalAI", {"Idle", "CallOut"},
        {PropertyNode::Text("GAGroupName", "Grazers"), PropertyNode::Int("GAMinNumbers", 4),
         PropertyNode::Int("GAGroupAttack", 0)});
    GroupAnimalAI* member = AnimalTest::FromType<GroupAnimalAI>(world, type, {0, 0, 0});
    ASSERT_NE(member, nullptr);
    EXPECT_STREQ(member->m_groupName.CStr(), "Grazers");
    EXPECT_EQ(member->m_minNumbers, 4);
    EXPECT_EQ(member->m_groupAttack, 0);
    EXPECT_STREQ(member->GetCurrentBehaviourName(), "Meander");
    EXPECT_EQ(member->GetLastStateId(), 69);
    const ModeTableRow* row = member->FindMode("CallOut");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->id, 69);
    EXPECT_EQ(row->priority, 700);
    EXPECT_EQ(row->flags, 0x20000000u);
    // The end of the animation is reported by hand, since no frame runs to play the call through.
    member->SetMode0(GroupAnimalAI::kCallOut);
    member->OnAnimationEnd();
    EXPECT_EQ(member->GetStateId(), EnemyAI::kIdle) << "the call ends standing";

    // Built without a type or a world, so these are the values a member has before its keys are
    // read.
    GroupAnimalAI plain;
    EXPECT_FLOAT_EQ(plain.m_fleeReplan, 20.0f);
    EXPECT_EQ(plain.m_groupAttack, 1);
    EXPECT_EQ(plain.m_minNumbers, 0);
    EXPECT_EQ(plain.m_engaged, 0);
}

TEST(HerdAnimals, ADamagedMemberEngagesItsHerdAndTheyHuntOnceEnoughShareTheEnemy)
{
    World world;
    GroupAnimalAI* a = Grazer(world, {0, 0, 0}, "grazers");
    GroupAnimalAI* b = Grazer(world, {3, 0, 0}, "grazers");
    GroupAnimalAI* c = Grazer(world, {6, 0, 0}, "grazers");
    GroupAnimalAI* stranger = Grazer(world, {9, 0, 0}, "Grazers");
    // 30 units away, outside the distance at which a herd below its minimum would flee.
    EnemyAI* lion = Creature(world, {0, 0, 30});
    EnemyWeapon* claw = Armed(world, lion);

    // Only a is hurt; b and c have to be engaged through the shared group name.
    a->TakeDamage(Hit(claw), true);
    for (GroupAnimalAI* member : {a, b, c}) {
        EXPECT_EQ(member->m_engaged, 1);
        EXPECT_EQ(member->GetGroupTarget(), claw) << "the herd's enemy is what dealt the damage";
        EXPECT_EQ(member->GetAttacker(), claw);
        EXPECT_EQ(member->GetStateId(), GroupAnimalAI::kCallOut);
    }
    EXPECT_EQ(stranger->m_engaged, 0) << "another herd (names differ in case)";
    EXPECT_EQ(stranger->GetGroupTarget(), nullptr);
    EXPECT_EQ(a->CountEngaged(), 3);
    EXPECT_GE(b->GetAlertLevel(), 1) << "the calls alert the herd";

    // Three engaged meets Grazer's default minimum of 3, so the review picks Hunt even at 30
    // units. The target is set first because the review acts on it.
    for (GroupAnimalAI* member : {a, b, c}) {
        member->SetTarget(lion);
        member->ReviewCombat();
        EXPECT_STREQ(member->GetCurrentBehaviourName(), "Hunt");
    }

    // With one fewer engaged, the herd keeps its distance instead.
    c->m_engaged = 0;
    // Takes a out of Hunt, so the next review starts from calm with two engaged, one short of the
    // minimum.
    a->ForceBehaviour(AnimalAI::kMeander);
    a->ReviewCombat();
    EXPECT_STREQ(a->GetCurrentBehaviourName(), "Meander") << "30 is beyond half of 20";
    // 9 is under 10, half of the range of 20, so now it flees.
    lion->SetPosition(Vec3{0, 0, 9});
    a->ReviewCombat();
    EXPECT_STREQ(a->GetCurrentBehaviourName(), "Flee");
    // The lion at 9 and the animal at -12 are 21 apart, just beyond 20. Its home moves to this
    // spot, so it does not wander back towards the lion.
    a->SetPosition(Vec3{0, 0, -12});
    a->ReviewCombat();
    EXPECT_STREQ(a->GetCurrentBehaviourName(), "Meander") << "beyond 20 it settles";
    EXPECT_FLOAT_EQ(a->m_home.z, -12.0f);

    // A member in combat that loses its target calms down.
    b->DropTarget();
    // b is still in Hunt from the loop above. Raising its level first makes the 0 below a real
    // reset.
    b->SetAlertLevel(3);
    b->ReviewCombat();
    EXPECT_EQ(b->GetAlertLevel(), 0);
    EXPECT_STREQ(b->GetCurrentBehaviourName(), "Meander");
}

// Only more than 10 s of investigating sends a member back to Patrol, calm.
TEST(HerdAnimals, AMemberGivesUpInvestigatingOnlyAfterTenSeconds)
{
    World world;
    const std::pair<float, bool> cases[] = {{9.9f, false}, {10.0f, false}, {10.1f, true}};
    for (const auto& [time, givenUp] : cases) {
        GroupAnimalAI* member = Grazer(world, {0, 0, 0}, "grazers");
        member->ForceBehaviour(EnemyAI::kInvestigate);
        member->SetAlertLevel(1);
        // The time is written directly, so the review sees exactly this value; 10.0 itself must
        // not yet count as too long.
        member->m_behaviour.time = time;
        member->ReviewCombat();
        EXPECT_STREQ(member->GetCurrentBehaviourName(), givenUp ? "Patrol" : "Investigate") << time;
        EXPECT_EQ(member->GetAlertLevel(), givenUp ? 0 : 1) << time;
    }
}

TEST(HerdAnimals, AHerdNeverFightsItselfAndWithoutGroupAttackNobodyIsCalled)
{
    World world;
    GroupAnimalAI* a = Grazer(world, {0, 0, 0}, "");
    GroupAnimalAI* b = Grazer(world, {3, 0, 0}, "");
    // The horn belongs to b, so a has to look past the weapon to its holder to see that the hit
    // came from its own herd.
    EnemyWeapon* hoof = Armed(world, b);
    a->TakeDamage(Hit(a), true);
    EXPECT_EQ(a->m_engaged, 0) << "hurt by itself";
    a->TakeDamage(Hit(hoof), true);
    EXPECT_EQ(b->m_engaged, 0) << "hurt by its own herd: the herd is not engaged";
    EXPECT_NE(a->GetGroupTarget(), hoof);

    // With group attack 0 a hit on c still engages d, but d gets neither a call nor an attacker.
    GroupAnimalAI* c = Grazer(world, {0, 0, 0}, "quiet", 3, 0);
    GroupAnimalAI* d = Grazer(world, {3, 0, 0}, "quiet", 3, 0);
    EnemyAI* lion = Creature(world, {0, 0, 30});
    EnemyWeapon* claw = Armed(world, lion);
    c->TakeDamage(Hit(claw), true);
    EXPECT_EQ(c->m_engaged, 1);
    EXPECT_EQ(d->m_engaged, 1) << "two nameless members are one herd, and a quiet herd is still engaged";
    EXPECT_NE(d->GetStateId(), GroupAnimalAI::kCallOut) << "but never called out";
    EXPECT_EQ(d->GetAttacker(), nullptr);
    EXPECT_NE(a->GetGroupTarget(), claw) << "the nameless herd is another herd";

    // Without group attack a target engages; with it, only the herd's enemy
    // does (or a minimum of one).
    d->m_engaged = 0;
    d->SetTarget(lion);
    EXPECT_EQ(d->m_engaged, 1);
    // No herd enemy is set and the minimum is 3, so taking the lion as a target leaves e unengaged
    // until the minimum drops to 1.
    GroupAnimalAI* e = Grazer(world, {6, 0, 0}, "loud", 3, 1);
    e->SetTarget(lion);
    EXPECT_EQ(e->m_engaged, 0);
    e->m_minNumbers = 1;
    e->SetTarget(lion);
    EXPECT_EQ(e->m_engaged, 1);
}

TEST(HerdAnimals, TakingATargetAnswersWhetherTheHerdAttacksAndEngagesByItsEnemyOrMinimum)
{
    World world;
    EnemyAI* lion = Creature(world, {0, 0, 30});
    EnemyAI* jackal = Creature(world, {0, 0, -30});
    // The answer is what SetTarget returns and follows groupAttack in these rows; engaged is
    // checked apart from it, as a member can answer 1 and stay unengaged.
    struct Case {
        int32_t groupAttack;
        int32_t minNumbers;
        bool lionIsEnemy;
        Actor* target;
        int32_t answer;
        int32_t engaged;
    };
    // With the lion as the herd's enemy and a minimum of 3, taking the jackal leaves engaged at 0.
    // In the row with a null target no enemy is set either, and the member engages although its
    // minimum is 2.
    const Case cases[] = {
        {1, 3, true, lion, 1, 1},    {1, 3, true, jackal, 1, 0},  {1, 3, false, lion, 1, 0},
        {1, 1, false, jackal, 1, 1}, {1, 0, false, jackal, 1, 1}, {1, 2, false, nullptr, 1, 1},
        {0, 3, false, jackal, 0, 1}, {0, 3, true, lion, 0, 1},
    };
    for (const Case& c : cases) {
        GroupAnimalAI* member = Grazer(world, {0, 0, 0}, "Grazers", c.minNumbers, c.groupAttack);
        if (c.lionIsEnemy)
            member->m_groupTarget.Set(lion);
        EXPECT_EQ(member->SetTarget(c.target), c.answer) << c.groupAttack << " " << c.minNumbers;
        EXPECT_EQ(member->GetTarget(), c.target);
        EXPECT_EQ(member->m_engaged, c.engaged) << c.groupAttack << " " << c.minNumbers << " " << c.lionIsEnemy;
        // The cases share one world and one group name, so a member is retired before the next is
        // made.
        member->Destroy();
    }
}
