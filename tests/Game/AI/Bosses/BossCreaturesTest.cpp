// The boss creature: frustration after three attacks that did not hurt,
// the reset on a hit, the way back to the fight and to patrol, and the
// stuns at three quarters, one half and one quarter of its health, which a
// death still wins over.
#include <gtest/gtest.h>

#include <string>

#include "Game/AI/Bosses/TRexAI.h"
#include "Shared/World/Core/Components/HealthInfo.h"
#include "Shared/World/Core/Components/DamageInfo.h"
#include "../Enemy/EnemyAITestSupport.h"

using AITest::Creature;
using GameTest::World;

namespace {

constexpr float kDt = 1.0f / 30.0f;

// One attack against the target that takes `hurt` from its health.
void Attack(TRexAI* rex, Actor* target, float hurt)
{
    rex->SetMode0(EnemyAI::kAttack);
    rex->StartAttack();
    target->health->health -= hurt;
    rex->OnAnimationEnd();
}

} // namespace

TEST(BossCreatures, ThreeAttacksThatDoNotHurtMakeItFrustrated)
{
    World world;
    TRexAI* rex = Creature<TRexAI>(world, {0, 0, 0});
    EXPECT_EQ(rex->GetLastStateId(), 67);
    EXPECT_EQ(rex->GetBehaviourCount(), 14);
    auto* prey = world.Add(new GameActor("prey", "Actor", ""), Vec3{0, 0, -3});
    World::GiveHealth(prey, 100.0f);
    rex->SetTarget(prey);

    Attack(rex, prey, 0.0f);
    Attack(rex, prey, 0.0f);
    Attack(rex, prey, 10.0f);  // a hit starts the count again
    EXPECT_EQ(rex->m_failedAttacks, 0);
    Attack(rex, prey, 0.0f);
    Attack(rex, prey, 0.0f);
    EXPECT_STRNE(rex->GetCurrentBehaviourName(), "Frustrated");
    Attack(rex, prey, 0.0f);
    EXPECT_STREQ(rex->GetCurrentBehaviourName(), "Frustrated");
    EXPECT_STREQ(rex->GetModeName(), "Frustrated");
    EXPECT_EQ(rex->m_failedAttacks, 0);

    // Its animation over, it fights on; left in the behaviour, it patrols
    // after 6 seconds.
    rex->OnAnimationEnd();
    EXPECT_STREQ(rex->GetCurrentBehaviourName(), "Attack");
    EXPECT_STREQ(rex->GetModeName(), "AlertIdle");
    rex->ForceBehaviour(TRexAI::kFrustrated);
    rex->m_behaviour.time = 6.5f;
    rex->UpdateFrustratedBehaviour(kDt);
    EXPECT_STREQ(rex->GetCurrentBehaviourName(), "Patrol");
}

TEST(BossCreatures, EachHealthThresholdStunsOnceAndDeathWins)
{
    World world;
    TRexAI* rex = Creature<TRexAI>(world, {0, 0, 0});
    rex->TakeDamage(DamageInfo(60.0f, 0), true);  // 100 -> 40
    EXPECT_EQ(rex->m_stunnedAt75, 1);
    EXPECT_EQ(rex->m_stunnedAt50, 1);
    EXPECT_EQ(rex->m_stunnedAt25, 0);
    EXPECT_EQ(rex->m_stunPending, 1);
    rex->Update(kDt);
    EXPECT_STREQ(rex->GetModeName(), "Stunned");
    EXPECT_EQ(rex->m_stunPending, 0) << "one stun for both thresholds";
    rex->OnAnimationEnd();
    EXPECT_STREQ(rex->GetModeName(), "Idle");
    rex->TakeDamage(DamageInfo(5.0f, 0), true);  // 35: no threshold
    EXPECT_EQ(rex->m_stunPending, 0);
    rex->TakeDamage(DamageInfo(15.0f, 0), true);  // 20
    EXPECT_EQ(rex->m_stunnedAt25, 1);
    rex->Update(kDt);
    EXPECT_STREQ(rex->GetModeName(), "Stunned");

    TRexAI* dying = Creature<TRexAI>(world, {10, 0, 0});
    dying->TakeDamage(DamageInfo(100.0f, 0), true);
    const std::string death = dying->GetModeName();
    EXPECT_EQ(dying->m_stunPending, 1);
    dying->Update(kDt);
    EXPECT_EQ(std::string(dying->GetModeName()), death) << "the death state outranks the stun";
}

TEST(BossCreatures, AThresholdStunsOnlyOnceTheHealthIsStrictlyBelowIt)
{
    World world;
    struct Case {
        float damage;  // from 100
        int32_t at75, at50, at25, pending;
    };
    const Case cases[] = {
        {25.0f, 0, 0, 0, 0}, {25.5f, 1, 0, 0, 1}, {50.0f, 1, 0, 0, 1},
        {75.0f, 1, 1, 0, 1}, {76.0f, 1, 1, 1, 1}, {0.0f, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        TRexAI* rex = Creature<TRexAI>(world, {0, 0, 0});
        rex->TakeDamage(DamageInfo(c.damage, 0), true);
        EXPECT_EQ(rex->m_stunnedAt75, c.at75) << c.damage;
        EXPECT_EQ(rex->m_stunnedAt50, c.at50) << c.damage;
        EXPECT_EQ(rex->m_stunnedAt25, c.at25) << c.damage;
        EXPECT_EQ(rex->m_stunPending, c.pending) << c.damage;
        rex->Destroy();
    }

    // An attack that ends without a target leaves the count alone.
    TRexAI* rex = Creature<TRexAI>(world, {0, 0, 0});
    rex->m_failedAttacks = 2;
    rex->SetMode0(EnemyAI::kAttack);
    rex->StartAttack();
    EXPECT_FLOAT_EQ(rex->m_targetHealthAtAttack, 0.0f);
    rex->OnAnimationEnd();
    EXPECT_EQ(rex->m_failedAttacks, 2);
    EXPECT_STRNE(rex->GetCurrentBehaviourName(), "Frustrated");
}
