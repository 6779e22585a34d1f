// The swimmers: meandering in three dimensions inside the water, stopping
// at its edge, floating when dead; the shy school's flight while it has a
// target and the push apart within 1.
#include <gtest/gtest.h>

#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Math/Random.h"
#include "Game/AI/Animals/AquaticAI.h"
#include "Game/AI/Animals/AquaticIndigenousAI.h"
#include "Shared/World/Core/Movement/FluidState.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"
#include "AnimalTestSupport.h"

using AITest::Creature;
using AITest::Frames;
using GameTest::World;

TEST(AquaticAnimals, MeanderPointsLieInTheWaterOrTheOldGoalStays)
{
    SeedRandom(11);
    const Tools::StaticGeometryWriter ground = AITest::Ground();
    World world(&ground);
    AnimalTest::Volume(world, {0, 10, 0}, {20, 10, 20}, 1.0f);
    AquaticAI* fish = Creature<AquaticAI>(world, {0, 10, 0}, [](AquaticAI& a) { a.m_canSwim = 1; });
    EXPECT_NE(fish->fluid, nullptr) << "its fluid record is made at initialisation";
    fish->m_home = Vec3{0, 10, 0};
    for (int32_t i = 0; i < 8; ++i) {
        fish->PickMeanderPoint();
        const Vec3 offset = fish->m_goalPoint - fish->m_home;
        EXPECT_NEAR(offset.Length(), 3.0f, 1e-3f);
        EXPECT_LE(Fabs(offset.y), 3.0f * 0.5f + 1e-3f) << "within 30 degrees of level";
    }
    // Far from any water: six misses keep the goal and restart the timer.
    fish->m_home = Vec3{100, 50, 100};
    const Vec3 kept = fish->m_goalPoint;
    fish->m_meanderTime = 8.0f;
    fish->PickMeanderPoint();
    EXPECT_FLOAT_EQ(fish->m_goalPoint.x, kept.x);
    EXPECT_FLOAT_EQ(fish->m_goalPoint.y, kept.y);
    EXPECT_FLOAT_EQ(fish->m_meanderTime, 0.0f);
    EXPECT_GE(fish->m_meanderDuration, 10.0f);
}

TEST(AquaticAnimals, ItStopsAtTheWatersEdgeAndEveryDeathFloats)
{
    World world;
    AquaticAI* fish = Creature<AquaticAI>(world, {0, 0, 0});
    Actor* water = AnimalTest::Volume(world, {0, 0, 0}, {4, 4, 4}, 1.0f);
    Actor* dry = AnimalTest::Volume(world, {0, 0, 0}, {4, 4, 4});
    fish->m_underwater = 1;
    fish->GetPhysicsBody()->velocity = Vec3{1, 2, 3};
    fish->OnExitVolume(dry);
    EXPECT_FLOAT_EQ(fish->GetVelocity().z, 3.0f) << "not water: the creature's handling";
    fish->OnExitVolume(water);
    EXPECT_FLOAT_EQ(fish->GetVelocity().Length(), 0.0f);

    for (int32_t state : {int32_t(EnemyAI::kDeath), int32_t(AnimalAI::kRunningDeath), int32_t(EnemyAI::kFireDeath)}) {
        AquaticAI* dead = Creature<AquaticAI>(world, {0, 0, 0});
        dead->ForceBehaviour(EnemyAI::kDoNothing);
        dead->SetMode0(state);
        ASSERT_NE(dead->fluid, nullptr);
        EXPECT_FLOAT_EQ(dead->fluid->density, 0.96f) << state;
    }
}

TEST(AquaticAnimals, TheShySchoolFleesWhileItHasATargetAndKeepsApart)
{
    World world;
    AquaticIndigenousAI* a = Creature<AquaticIndigenousAI>(world, {0, 0, 0});
    AquaticIndigenousAI* b = Creature<AquaticIndigenousAI>(world, {0.5f, 0, 0});
    EXPECT_STREQ(a->GetCurrentBehaviourName(), "Meander");
    EXPECT_EQ(a->FindBehaviour(EnemyAI::kFlee)->flags, 0u) << "the school's Flee is reviewed";

    a->GetPhysicsBody()->velocity = Vec3{0, 0, 0};
    b->GetPhysicsBody()->velocity = Vec3{0, 0, 0};
    a->Separate();
    b->Separate();
    EXPECT_NEAR(a->GetVelocity().x, -0.25f, 1e-5f);
    EXPECT_NEAR(b->GetVelocity().x, 0.25f, 1e-5f);
    // At the same place the push is a zero vector: nothing happens.
    b->SetPosition(Vec3{0, 0, 0});
    a->GetPhysicsBody()->velocity = Vec3{0, 0, 0};
    a->Separate();
    EXPECT_FLOAT_EQ(a->GetVelocity().Length(), 0.0f);
    // A fellow of another level is not counted.
    Level& other = world.AddLevel("other");
    auto* stranger = world.AddTo(other, new AquaticIndigenousAI, Vec3{0.5f, 0, 0});
    b->SetPosition(Vec3{5, 0, 0});
    a->Separate();
    EXPECT_FLOAT_EQ(a->GetVelocity().Length(), 0.0f);
    EXPECT_EQ(AquaticIndigenousAI::GetFirst(), stranger) << "newest first";

    auto* shark = Creature(world, {0, 0, 40});
    a->SetTarget(shark);
    a->ReviewCombat();
    EXPECT_STREQ(a->GetCurrentBehaviourName(), "Flee") << "any target, however far";
    a->DropTarget();
    a->SetPosition(Vec3{2, 0, 0});
    a->ReviewCombat();
    EXPECT_STREQ(a->GetCurrentBehaviourName(), "Meander");
    EXPECT_FLOAT_EQ(a->m_home.x, 2.0f);
}

// Without a target the fish returns to Meander after 10 s in any other
// calm behaviour, but an investigation past 10 s is given up first: Patrol
// and alert level 0, and Meander only 10 s later.
TEST(AquaticAnimals, AnInvestigationGivenUpAfterTenSecondsCalmsTheFish)
{
    World world;
    AquaticIndigenousAI* fish = Creature<AquaticIndigenousAI>(world, {0, 0, 0});
    fish->ForceBehaviour(EnemyAI::kInvestigate);
    fish->SetAlertLevel(2);
    fish->m_behaviour.time = 9.5f;
    fish->ReviewCombat();
    EXPECT_STREQ(fish->GetCurrentBehaviourName(), "Investigate");
    EXPECT_EQ(fish->GetAlertLevel(), 2);
    fish->m_behaviour.time = 10.5f;
    fish->ReviewCombat();
    EXPECT_STREQ(fish->GetCurrentBehaviourName(), "Patrol");
    EXPECT_EQ(fish->GetAlertLevel(), 0);
    fish->m_behaviour.time = 10.5f;
    fish->ReviewCombat();
    EXPECT_STREQ(fish->GetCurrentBehaviourName(), "Meander");

    // With a target it flees instead.
    fish->ForceBehaviour(EnemyAI::kInvestigate);
    fish->m_behaviour.time = 10.5f;
    fish->SetTarget(Creature(world, {0, 0, 40}));
    fish->ReviewCombat();
    EXPECT_STREQ(fish->GetCurrentBehaviourName(), "Flee");
}
