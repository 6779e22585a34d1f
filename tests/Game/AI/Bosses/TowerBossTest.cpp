// The tower boss against a real player: the charge while the player stands
// on the tower, the head blow on the world that knocks the player off, the
// head blow on the player (once in two seconds), backing off to the stuck
// markers, and a close attack that is a hunt.
#include <gtest/gtest.h>

#include <cstring>

#include "Game/AI/Bosses/Steracosaur.h"
#include "Game/Actors/Cameras/PlayerViewCamera.h"
#include "Shared/World/Core/Components/DamageInfo.h"
#include "Shared/World/Core/Components/HealthInfo.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"
#include "../../Actors/Player/PlayerTestSupport.h"

using PlayerTest::PlayerWorld;

namespace {

constexpr float kDt = 1.0f / 30.0f;

Steracosaur* Boss(PlayerWorld& world, const Vec3& at)
{
    auto* boss = new Steracosaur();
    boss->SetHealth(100.0f, false, false);
    boss->SetMaxHealth(100.0f);
    boss->SetPosition(at);
    Level::AddAndInitialiseActor(world.level, boss, nullptr);
    boss->on = 1;
    boss->SetVisualAndBounds(nullptr);
    return boss;
}

Actor* Marker(PlayerWorld& world, const char* name, const Vec3& at)
{
    auto* marker = new Actor(name, "Actor", "");
    marker->SetPosition(at);
    Level::AddAndInitialiseActor(world.level, marker, nullptr);
    return marker;
}

} // namespace

TEST(BossCreatures, TheTowerBossWithoutItsMarkersHuntsAndBacksUpInPlace)
{
    PlayerWorld world;
    Steracosaur* boss = Boss(world, {10, 0, 10});
    EXPECT_EQ(boss->GetLastStateId(), 68);
    EXPECT_EQ(boss->GetBehaviourCount(), 15);
    EXPECT_EQ(boss->FindBehaviourByName("AttackTower"), nullptr) << "the name ends in a tab";
    ASSERT_NE(boss->FindBehaviourByName("AttackTower\t"), nullptr);
    boss->AttackClose(kDt);
    EXPECT_STREQ(boss->GetCurrentBehaviourName(), "Hunt");
    boss->AvoidToNavNode();
    EXPECT_STREQ(boss->GetModeName(), "BackUp");
    EXPECT_STREQ(boss->GetCurrentBehaviourName(), "Hunt") << "no markers: sent nowhere";
    EXPECT_EQ(boss->GetGotoTarget(), nullptr);
}

TEST(BossCreatures, StuckTheTowerBossBacksOffToARandomStuckMarker)
{
    PlayerWorld world;
    Actor* markers[4];
    const char* names[4] = {"StuckMarker1", "StuckMarker2", "StuckMarker3", "StuckMarker4"};
    for (int32_t i = 0; i < 4; ++i)
        markers[i] = Marker(world, names[i], Vec3{float(i) * 5.0f, 0.0f, 20.0f});
    Steracosaur* boss = Boss(world, {10, 0, 10});
    boss->AvoidToNavNode();
    Actor* chosen = boss->GetGotoTarget();
    EXPECT_TRUE(chosen == markers[0] || chosen == markers[1] || chosen == markers[2] || chosen == markers[3]);
    EXPECT_STREQ(boss->GetCurrentBehaviourName(), "Goto");
    EXPECT_FLOAT_EQ(boss->m_gotoArrivalRadius, 5.0f);
    EXPECT_STREQ(boss->GetGotoArrivedState().CStr(), "Patrol");
}

TEST(BossCreatures, TheTowerBossChargesTheTowerAndItsHeadKnocksThePlayerOff)
{
    PlayerWorld world;
    Player* player = world.AddPlayer({0, 0, 0});
    ASSERT_NE(world.level->GetCameraCount(), 0);
    Actor* region = Marker(world, "TowerRegion", {0, 0, 0});
    Actor* tower = Marker(world, "TowerMarker", {0, 0, -2});
    Steracosaur* boss = Boss(world, {0, 0, 20});
    EXPECT_EQ(boss->m_towerRegion.Get(), region);
    EXPECT_EQ(boss->m_towerMarker.Get(), tower);

    // The player on the tower: the review sends it charging; off it, back
    // to patrol.
    boss->m_playerInTowerRegion = 1;
    boss->ReviewCombat();
    EXPECT_STREQ(boss->GetCurrentBehaviourName(), "AttackTower\t");
    boss->m_playerInTowerRegion = 0;
    boss->ReviewCombat();
    EXPECT_STRNE(boss->GetCurrentBehaviourName(), "AttackTower\t");

    // A world blow off the tower: only the cooldown restarts.
    boss->HeadToWorld();
    EXPECT_FLOAT_EQ(boss->m_worldHitCooldown, 2.0f);
    EXPECT_STRNE(boss->GetCurrentBehaviourName(), "StunnedHitTower");

    // Charging a player on the tower: the blow stuns it and throws the
    // player away from the tower marker, 6 out and 5 up.
    boss->m_worldHitCooldown = -1.0f;
    boss->m_playerInTowerRegion = 1;
    boss->ReviewCombat();
    player->GetPhysicsBody()->velocity = Vec3{0, 0, 0};
    boss->HeadToWorld();
    EXPECT_STREQ(boss->GetCurrentBehaviourName(), "StunnedHitTower");
    EXPECT_STREQ(boss->GetModeName(), "StunFallDown");
    const Vec3 v = player->GetPhysicsBody()->velocity;
    EXPECT_NEAR(v.x, 0.0f, 1e-4f);
    EXPECT_NEAR(v.y, 5.0f, 1e-4f);
    EXPECT_NEAR(v.z, 6.0f, 1e-4f);
    // It does not turn while it is down.
    Vec3 before;
    boss->GetRotationEuler(before);
    boss->m_yawTurnRate = 3.0f;
    boss->TurnYawBy(1.0f, kDt);
    Vec3 after;
    boss->GetRotationEuler(after);
    EXPECT_EQ(after.y, before.y);
}

TEST(BossCreatures, TwoHeadBlowsOnThePlayerWithinTwoSecondsHurtOnce)
{
    PlayerWorld world;
    Player* player = world.AddPlayer({0, 0, 0});
    Steracosaur* boss = Boss(world, {0, 0, 3});
    const float before = player->GetHealth();
    player->GetPhysicsBody()->velocity = Vec3{0, 0, 0};
    boss->HeadToPlayer(player);
    EXPECT_FLOAT_EQ(player->GetHealth(), before - 7.0f);
    EXPECT_STREQ(boss->GetModeName(), "BackUp");
    const Vec3 v = player->GetPhysicsBody()->velocity;
    EXPECT_NEAR(v.z, -17.0f, 1e-3f) << "thrown away from the creature";
    EXPECT_NEAR(v.y, 12.0f, 1e-3f);
    boss->HeadToPlayer(player);
    EXPECT_FLOAT_EQ(player->GetHealth(), before - 7.0f) << "within the cooldown";
    for (int32_t i = 0; i < 61; ++i)
        boss->Update(kDt);
    boss->HeadToPlayer(player);
    EXPECT_FLOAT_EQ(player->GetHealth(), before - 14.0f);
}

TEST(BossCreatures, TheTowerBossHardlyTurnsWhileMovingAtACloseTargetAndNotAtAllWhileStunned)
{
    PlayerWorld world;
    struct Case {
        const char* what;
        int32_t state;
        float targetDistance;  // 0: no target
        float turn;            // of a 1 rad delta at 3 rad/s for 0.1 s
    };
    const Case cases[] = {
        {"walking at a close target", EnemyAI::kWalk, 10.0f, 0.03f},
        {"walking at a far target", EnemyAI::kWalk, 40.0f, 0.3f},
        {"walking without a target", EnemyAI::kWalk, 0.0f, 0.3f},
        {"standing by a close target", EnemyAI::kIdle, 10.0f, 0.3f},
        {"falling down", Steracosaur::kStunFallDown, 0.0f, 0.0f},
        {"getting up", Steracosaur::kStunGetUp, 10.0f, 0.0f},
        {"backing up at a close target", Steracosaur::kBackUp, 10.0f, 0.3f},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        x += 100.0f;
        Steracosaur* boss = Boss(world, {x, 0, 0});
        if (c.targetDistance > 0.0f) {
            auto* target = new Actor("target", "Actor", "");
            target->SetPosition(Vec3{x, 0.0f, c.targetDistance});
            Level::AddAndInitialiseActor(world.level, target, nullptr);
            boss->SetTarget(target);
        }
        boss->SetMode0(c.state);
        ASSERT_EQ(boss->GetStateId(), c.state) << c.what;
        boss->m_yawTurnRate = 3.0f;
        Vec3 before;
        boss->GetRotationEuler(before);
        boss->TurnYawBy(1.0f, 0.1f);
        Vec3 after;
        boss->GetRotationEuler(after);
        EXPECT_NEAR(after.y - before.y, c.turn, 1e-5f) << c.what;
    }
}

TEST(BossCreatures, AStunFallsDownGetsUpAndBacksUpOnPatrolAndTheStunnedBehaviourEndsAfterEightSeconds)
{
    PlayerWorld world;
    Steracosaur* boss = Boss(world, {0, 0, 0});
    boss->TakeDamage(DamageInfo(30.0f, 0), true);
    EXPECT_EQ(boss->m_stunPending, 1) << "below three quarters of its health";
    EXPECT_EQ(boss->m_stunnedAt75, 1);
    boss->Update(kDt);
    EXPECT_STREQ(boss->GetModeName(), "StunFallDown");
    EXPECT_EQ(boss->m_stunPending, 0) << "cleared on entering";
    boss->OnAnimationEnd();
    EXPECT_STREQ(boss->GetModeName(), "StunGetUp");
    boss->OnAnimationEnd();
    EXPECT_STREQ(boss->GetModeName(), "BackUp");
    EXPECT_STREQ(boss->GetCurrentBehaviourName(), "Patrol");
    boss->OnAnimationEnd();
    EXPECT_STREQ(boss->GetModeName(), "Idle");

    boss->ForceBehaviour(Steracosaur::kStunnedHitTower);
    EXPECT_STREQ(boss->GetModeName(), "StunFallDown");
    boss->m_behaviour.time = 8.0f;
    boss->UpdateStunnedHitTower(0.0f);
    EXPECT_STREQ(boss->GetCurrentBehaviourName(), "StunnedHitTower") << "not at 8 s";
    boss->m_behaviour.time = 8.01f;
    boss->UpdateStunnedHitTower(0.0f);
    EXPECT_STREQ(boss->GetCurrentBehaviourName(), "Patrol");
}
