// The shy land animal: its start in Meander, fleeing within half of
// "FleeR" and settling where it stopped beyond "FleeR" or when its target
// goes, and a blocker that only makes it pick another point.
#include <gtest/gtest.h>

#include "Game/AI/Animals/IndigenousAI.h"
#include "AnimalTestSupport.h"

using AITest::Creature;
using AITest::Frames;
using GameTest::World;

TEST(AnimalAI, AShyAnimalFleesWithinHalfItsRangeAndSettlesWhereItStopped)
{
    World world;
    IndigenousAI* deer = Creature<IndigenousAI>(world, {0, 0, 0});
    EXPECT_STREQ(deer->GetCurrentBehaviourName(), "Meander");
    auto* hunter = Creature(world, {0, 0, 20});
    deer->SetTarget(hunter);
    deer->ReviewCombat();
    EXPECT_STREQ(deer->GetCurrentBehaviourName(), "Meander") << "20 is beyond half of 30";
    hunter->SetPosition(Vec3{0, 0, 14});
    deer->ReviewCombat();
    EXPECT_STREQ(deer->GetCurrentBehaviourName(), "Flee");
    hunter->SetPosition(Vec3{0, 0, 29});
    deer->SetPosition(Vec3{4, 0, 0});
    deer->ReviewCombat();
    EXPECT_STREQ(deer->GetCurrentBehaviourName(), "Flee") << "within 30 it goes on fleeing";
    hunter->SetPosition(Vec3{0, 0, 31});
    deer->ReviewCombat();
    EXPECT_STREQ(deer->GetCurrentBehaviourName(), "Meander");
    EXPECT_FLOAT_EQ(deer->m_home.x, 4.0f) << "its new home is where it stopped";

    // A target that dies clears itself: back to Meander at the current place.
    hunter->SetPosition(Vec3{4, 0, 5});
    deer->ReviewCombat();
    ASSERT_STREQ(deer->GetCurrentBehaviourName(), "Flee");
    deer->SetPosition(Vec3{8, 0, 0});
    hunter->Destroy();
    Frames(world, 1);
    EXPECT_EQ(deer->GetTarget(), nullptr);
    deer->ReviewCombat();
    EXPECT_STREQ(deer->GetCurrentBehaviourName(), "Meander");
    EXPECT_FLOAT_EQ(deer->m_home.x, 8.0f) << "not its old home";
}

TEST(AnimalAI, AShyAnimalGivesUpInvestigatingAfterTenSecondsAndMeandersRoundABlocker)
{
    World world;
    IndigenousAI* deer = Creature<IndigenousAI>(world, {0, 0, 0}, [](IndigenousAI& a) { a.m_initialState = "DoNothing"; });
    EXPECT_STREQ(deer->GetCurrentBehaviourName(), "DoNothing") << "\"InitialState\" first";
    deer->ForceBehaviour(EnemyAI::kInvestigate);
    deer->SetAlertLevel(2);
    deer->m_behaviour.time = 10.5f;
    deer->ReviewCombat();
    EXPECT_STREQ(deer->GetCurrentBehaviourName(), "Patrol");
    EXPECT_EQ(deer->GetAlertLevel(), 0);

    deer->ForceBehaviour(AnimalAI::kMeander);
    deer->m_meanderTime = 5.0f;
    deer->LookAroundBlocker();
    EXPECT_FLOAT_EQ(deer->m_meanderTime, 0.0f) << "a new meander point";
}
