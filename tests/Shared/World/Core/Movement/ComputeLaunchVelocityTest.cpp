// The launch velocity lands the body on the displacement after the time,
// under the gravity it was computed for.
#include <gtest/gtest.h>

#include "Shared/World/Core/Movement/ComputeLaunchVelocity.h"

TEST(ComputeLaunchVelocityTest, ABallisticFlightEndsOnTheDisplacement)
{
    const Vec3 d{6.0f, -2.0f, 4.0f};
    const float t = 2.0f;
    const float g = 9.8f;
    Vec3 v = ComputeLaunchVelocity(d, t, g);
    // Position after t: v t - g t² / 2 in y.
    EXPECT_NEAR(v.x * t, d.x, 1e-5f);
    EXPECT_NEAR(v.z * t, d.z, 1e-5f);
    EXPECT_NEAR(v.y * t - 0.5f * g * t * t, d.y, 1e-4f);
}

TEST(ComputeLaunchVelocityTest, TimesAtOrBelowTheThresholdGiveZero)
{
    for (float t : {0.0001f, 0.0f, -1.0f}) {
        Vec3 v = ComputeLaunchVelocity({1.0f, 1.0f, 1.0f}, t, 9.8f);
        EXPECT_EQ(v.x, 0.0f) << t;
        EXPECT_EQ(v.y, 0.0f) << t;
        EXPECT_EQ(v.z, 0.0f) << t;
    }
}
