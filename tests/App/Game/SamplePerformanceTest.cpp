// The sample data's performance: the Meadow's list is the level's library
// and its dancer plays the recorded square after load, then stops.
#include <gtest/gtest.h>

#include <algorithm>

#include "GameFixture.h"
#include "Shared/System/Performances/Performance.h"
#include "Shared/System/Performances/PerformanceLibrary.h"
#include "Shared/System/Performances/PerformanceSet.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Level.h"

namespace {

TEST_F(SampleWorld, TheMeadowsDancerPlaysItsPerformance)
{
    Start();
    Frame(2);
    Level* meadow = g_game->GetTopLevel();
    ASSERT_NE(meadow, nullptr);
    ASSERT_NE(meadow->performances, nullptr);
    PerformanceLibrary& library = *meadow->performances;
    ASSERT_EQ(library.Count(), 1);
    EXPECT_EQ(library.ActiveCount(), 1);
    Actor* dancer = meadow->FindActorByName("dancer");
    ASSERT_NE(dancer, nullptr);
    EXPECT_FLOAT_EQ(dancer->position.x, -2.0f);
    EXPECT_FLOAT_EQ(dancer->position.z, -2.0f);

    // Half a second of delay, then a 2-unit square at 30 samples a second
    // (the game's clock runs the level's time at its own pace).
    float furthestX = -2.0f, furthestZ = -2.0f;
    for (int i = 0; i < 4000 && library.ActiveCount() > 0; ++i) {
        Frame();
        furthestX = std::max(furthestX, dancer->position.x);
        furthestZ = std::max(furthestZ, dancer->position.z);
    }
    EXPECT_EQ(library.ActiveCount(), 0);
    EXPECT_NEAR(furthestX, 0.0f, 1e-3f);
    EXPECT_NEAR(furthestZ, 0.0f, 1e-3f);
    EXPECT_NEAR(dancer->position.x, -2.0f, 1e-3f);
    EXPECT_NEAR(dancer->position.z, -2.0f, 1e-3f);
    EXPECT_FALSE(library.GetSet(0)->Get(0)->IsPlaying());
}

} // namespace
