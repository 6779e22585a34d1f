#include "Shared/World/Simulation/Collision/CollisionShapeList.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Shared/World/Simulation/Collision/CollisionBox.h"
#include "Shared/World/Simulation/Collision/CollisionCylinder.h"
#include "Shared/World/Simulation/Collision/CollisionSphere.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/SimulationTestSupport.h"

using SimulationTest::TestActor;
using SimulationTest::TestHost;

namespace {

constexpr float kEps = 1e-4f;

} // namespace

TEST(CollisionShapeList, BoundingRadiusCoversEveryPrimitive)
{
    CollisionShapeList list;
    EXPECT_EQ(list.m_boundingRadius, 0.0f);
    list.AddSphereAt(1.0f, Vec3{3, 0, 0});
    CollisionBox* box = list.AddBox(Vec3{2, 2, 2});
    ASSERT_NE(box, nullptr);
    EXPECT_NEAR(box->m_boundingRadius, 2.0f * std::sqrt(3.0f), kEps);  // the full diagonal
    EXPECT_NEAR(list.m_boundingRadius, 4.0f, kEps);
    list.m_boundingRadius = 0.0f;
    list.RecomputeBoundingRadius();
    EXPECT_NEAR(list.m_boundingRadius, 4.0f, kEps);

    CollisionCylinder* cylinder = list.AddCylinderAt(Vec3{2, 6, 4}, Vec3{0, 0, 1});
    EXPECT_EQ(cylinder->m_size.y, 6.0f);  // the fields as given
    EXPECT_NEAR(list.m_boundingRadius, 1.0f + std::sqrt(9.0f + 4.0f), kEps);
    CollisionSphere* ellipsoid = list.AddEllipsoid(Vec3{1, 2, 3});
    EXPECT_EQ(ellipsoid->m_isSphere, 0);
    list.AddSpheres(2, 0.5f);
    EXPECT_EQ(list.Count(), 6);

    // Out-of-range removals change nothing; a removal keeps the radius.
    list.RemoveAt(6);
    list.RemoveAt(-1);
    EXPECT_EQ(list.Count(), 6);
    CollisionPrimitive* first = list.Get(0);
    float radius = list.m_boundingRadius;
    list.RemoveAt(0);
    EXPECT_EQ(list.Count(), 5);
    EXPECT_EQ(list.m_boundingRadius, radius);
    delete first;
    list.DeleteAll();
    EXPECT_EQ(list.Count(), 0);
    list.RecomputeBoundingRadius();
    EXPECT_EQ(list.m_boundingRadius, 0.0f);
}

TEST(CollisionShapeList, LargestAndContainmentCountSwitchedOffSolids)
{
    CollisionShapeList list;
    CollisionSphere* small = list.AddSphereAt(1.0f, Vec3{5, 0, 0});
    CollisionSphere* large = list.AddSphereAt(2.0f, Vec3{-5, 0, 0});
    CollisionSphere* same = list.AddSphere(2.0f);
    EXPECT_EQ(list.FindLargestPrimitive(), 1);  // the earliest of a tie
    large->m_enabled = 0;
    EXPECT_EQ(list.FindLargestPrimitive(), 2);
    EXPECT_FALSE(list.ContainsPoint(Vec3{-5, 0, 0}));  // disabled
    EXPECT_TRUE(list.ContainsPoint(Vec3{5.5f, 0, 0}));
    // Enabled but not solid: still a volume, still the largest.
    same->m_solid = 0;
    EXPECT_EQ(list.FindLargestPrimitive(), 2);
    EXPECT_TRUE(list.ContainsPoint(Vec3{1, 0, 0}));
    small->m_enabled = 0;
    large->m_enabled = 0;
    same->m_enabled = 0;
    EXPECT_EQ(list.FindLargestPrimitive(), -1);
}

TEST(CollisionShapeList, SweepsSelectByFlagsAndKeepTheFirstOfEqualHits)
{
    TestHost host;
    TestActor owner;
    owner.Place({10, 0, 0});
    CollisionShapeList& list = *(owner.collisionShapes = new CollisionShapeList());
    CollisionSphere* flagged = list.AddSphere(1.0f);
    flagged->m_part.flags = 0x0A;
    ContactRecord c;
    const Vec3 start{0, 0, 0};
    const Vec3 motion{20, 0, 0};
    EXPECT_FALSE(list.SweepTest(c, &owner, start, motion, 0.0f));
    EXPECT_TRUE(list.SweepTestMasked(c, &owner, start, motion, 0.0f, 0x08));
    EXPECT_FALSE(list.SweepTestMasked(c, &owner, start, motion, 0.0f, 0x10));
    EXPECT_TRUE(list.SweepTestMasked(c, &owner, start, motion, 0.0f, 0));
    // Not solid: no sweep finds it.
    flagged->m_solid = 0;
    EXPECT_FALSE(list.SweepTestMasked(c, &owner, start, motion, 0.0f, 0));

    // Two spheres hit at the same fraction: the first one's index.
    CollisionShapeList& twins = *(owner.collisionShapes = (delete owner.collisionShapes, new CollisionShapeList()));
    twins.AddSphereAt(1.0f, Vec3{0, 0.5f, 0});
    twins.AddSphereAt(1.0f, Vec3{0, -0.5f, 0});
    ASSERT_TRUE(twins.SweepTest(c, &owner, Vec3{0, 0, 0}, motion, 0.0f));
    EXPECT_EQ(c.m_otherPrimitive, 0);
    // The later, nearer one wins; the contact is in the actor's frame
    // (a sphere's contact point is its centre).
    twins.AddSphereAt(1.0f, Vec3{-3, 0, 0});
    ASSERT_TRUE(twins.SweepTest(c, &owner, Vec3{0, 0, 0}, motion, 0.0f));
    EXPECT_EQ(c.m_otherPrimitive, 2);
    EXPECT_NEAR(c.GetPoint().x, -3.0f, kEps);
    EXPECT_NEAR(c.m_hit.t, 6.0f / 20.0f, kEps);
    // An empty list never hits.
    twins.DeleteAll();
    EXPECT_FALSE(twins.SweepTest(c, &owner, Vec3{0, 0, 0}, motion, 0.0f));
}

TEST(CollisionShapeList, SweepsWorkInTheTurnedAndScaledFrame)
{
    TestHost host;
    TestActor owner;
    owner.Place({10, 0, 0}, 1.5707964f, 2.0f);
    owner.collisionShapes = new CollisionShapeList();
    owner.stateFlags |= Actor::kStateCollides;
    // Local (0, 0, 1) lies at world x 12 after the quarter turn and the scale.
    owner.collisionShapes->AddSphereAt(0.5f, Vec3{0, 0, 1});
    ContactRecord c;
    ASSERT_TRUE(owner.RayTestShape(c, Vec3{0, 0, 0}, Vec3{20, 0, 0}, 0.0f));
    EXPECT_NEAR(c.m_hit.t, 11.0f / 20.0f, 0.002f);  // radius 0.5 x scale 2
    EXPECT_NEAR(c.GetPoint().x, 12.0f, 0.01f);
    EXPECT_NEAR(c.GetNormal().x, -1.0f, 0.01f);
    EXPECT_EQ(c.m_other, &owner);
    EXPECT_EQ(c.m_otherPrimitive, 0);
}

TEST(CollisionShapeList, HotPointPrimitivesSweepInTheHotPointFrame)
{
    TestHost host;
    TestActor owner;
    owner.Place({10, 0, 0}, 0.0f, 2.0f);
    CollisionShapeList& list = *(owner.collisionShapes = new CollisionShapeList());
    // Without a type the hot point's frame is the world: the sphere sits
    // at the world origin, its part position unused.
    CollisionSphere* bound = list.AddSphereAt(1.0f, Vec3{3, 0, 0});
    bound->m_part.resolvedBone = 0;
    ContactRecord c;
    ASSERT_TRUE(list.SweepTest(c, &owner, Vec3{-5, 0, 0}, Vec3{10, 0, 0}, 0.0f));
    EXPECT_NEAR(c.m_hit.t, 0.4f, kEps);
    EXPECT_EQ(c.m_otherPrimitive, 0);
    // Point and normal come back in the actor's frame, the normal of unit length.
    EXPECT_NEAR(c.GetPoint().x, -5.0f, kEps);
    EXPECT_NEAR(c.GetNormal().x, -1.0f, kEps);
    EXPECT_NEAR(c.GetNormal().Length(), 1.0f, kEps);
}
