/*
 * Checks how the ground tracker picks one supporting contact from those offered. Consider filters
 * by other actor, steepness, category masks and height, and an accepted contact replaces the
 * previous one. The supporter is held through a link in that actor's ring, which is how the
 * tracker learns that the actor is gone.
 */
#include "Shared/World/Simulation/Collision/GroundContact.h"

#include <gtest/gtest.h>

#include <memory>

#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/SimulationTestSupport.h"

using SimulationTest::TestActor;
using SimulationTest::TestHost;

namespace {

// The height under test is the start's y, not the hit point's, which lies 1 lower: centreY 3 gives
// height 3 and point.y 2.
ContactRecord Contact(Actor* other, float centreY, const Vec3& normal)
{
    ContactRecord c;
    HitInfo hit{0.5f, {0, centreY - 1, 0}, normal};
    c.Set(&hit, nullptr);
    c.m_other = other;
    c.m_start = Vec3{0, centreY, 0};
    c.m_surface = 4;
    return c;
}

} // namespace

TEST(GroundContact, KeepsTheLowestSteepEnoughContact)
{
    TestHost host;
    TestActor floor;
    floor.category = 1;
    TestActor crate;
    crate.category = 2;
    GroundContact ground;
    ground.minNormalY = 0.5f;

    ground.Consider(Contact(&floor, 3.0f, {0, 0.4f, 0.9f}));  // too steep
    EXPECT_EQ(ground.hasContact, 0);
    ground.Consider(Contact(nullptr, 3.0f, {0, 1, 0}));  // no other actor
    EXPECT_EQ(ground.hasContact, 0);

    // A nonzero count shows that accepting a contact sets it back to 0.
    ground.count = 5;
    ground.Consider(Contact(&floor, 3.0f, {0, 1, 0}));
    EXPECT_EQ(ground.hasContact, 1);
    EXPECT_EQ(ground.GetSupport(), &floor);
    EXPECT_EQ(ground.height, 3.0f);
    EXPECT_EQ(ground.count, 0);
    EXPECT_EQ(ground.surface, 4);
    EXPECT_EQ(ground.point.y, 2.0f);

    ground.Consider(Contact(&crate, 4.0f, {0, 1, 0}));  // higher: kept out
    EXPECT_EQ(ground.GetSupport(), &floor);
    ground.Consider(Contact(&crate, 2.0f, {0, 0.4f, 0.9f}));  // lower but too steep: kept out
    EXPECT_EQ(ground.GetSupport(), &floor);
    EXPECT_EQ(ground.height, 3.0f);
    ground.Consider(Contact(&crate, 2.5f, {0, 1, 0}));  // lower: taken
    EXPECT_EQ(ground.GetSupport(), &crate);
    EXPECT_EQ(floor.FirstLink(), nullptr);  // out of the old supporter's ring

    // The masks: a category outside include, or inside exclude, is refused.
    ground.SetMasks(1, 0);
    // The crate at 2.5 is replaced because 1.0 is lower and the floor's category 1 is in the
    // include mask.
    ground.Consider(Contact(&floor, 1.0f, {0, 1, 0}));
    EXPECT_EQ(ground.GetSupport(), &floor);
    ground.SetMasks(3, 1);
    // Category 1 is in both masks here and exclude wins, so the height stays 1.0 although 0.0
    // would be lower.
    ground.Consider(Contact(&floor, 0.0f, {0, 1, 0}));
    EXPECT_EQ(ground.height, 1.0f);
}

// Once the supporter is destroyed, GetSupport returns null while hasContact stays 1, so the flag
// alone does not prove that there is an actor to use.
TEST(GroundContact, ForgetsASupporterThatIsGone)
{
    TestHost host;
    GroundContact ground;
    {
        TestActor step;
        step.category = 1;
        ground.Set(Contact(&step, 1.0f, {0, 1, 0}));
        EXPECT_EQ(ground.GetSupport(), &step);
    }
    EXPECT_EQ(ground.GetSupport(), nullptr);
    EXPECT_EQ(ground.hasContact, 1);
}
