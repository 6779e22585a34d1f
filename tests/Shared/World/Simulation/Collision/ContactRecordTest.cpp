/*
 * Checks how a contact record stores one hit and derives from it positions, leftover motion, slide
 * direction, surface and world-space vectors. A record is filled by Set, is given its start and
 * motion, and is then tied to two actors by SetActors, which moves the hit from the other actor's
 * frame into the world. Mirror turns the finished record round so that the other actor can read it
 * as its own. The last test covers the triangle helper, which applies an owner's placement to
 * shared vertices.
 */
#include "Shared/World/Simulation/Collision/ContactRecord.h"

#include <gtest/gtest.h>

#include <string>

#include "Engine/Core/Math/FloatMath.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"
#include "Shared/World/Simulation/Collision/CollisionSphere.h"
#include "Shared/World/Simulation/Collision/CollisionTriangle.h"
#include "Shared/World/Simulation/Collision/StaticGeometryFace.h"
#include "Shared/World/Simulation/Collision/SurfaceType.h"
#include "Shared/World/Simulation/SimulationTestSupport.h"

namespace {

using SimulationTest::TestActor;
using SimulationTest::TestHost;

// The engine's sine and cosine are approximations.
constexpr float kEps = 1e-3f;

// Compares each component separately, so a failure shows which axis is off; the label tells apart
// the many calls within one test.
void ExpectVec(const Vec3& got, const Vec3& want, const std::string& what)
{
    EXPECT_NEAR(got.x, want.x, kEps) << what;
    EXPECT_NEAR(got.y, want.y, kEps) << what;
    EXPECT_NEAR(got.z, want.z, kEps) << what;
}

// Builds a record with a hit but no face or actors. Set puts the face, vertex, edge and primitive
// indices back to their empty values, so tests that need those fields assign them after this call.
ContactRecord Contact(float t, const Vec3& point, const Vec3& normal, const Vec3& start, const Vec3& motion)
{
    HitInfo hit{t, point, normal};
    ContactRecord c;
    c.Set(&hit, nullptr);
    c.m_start = start;
    c.m_motion = motion;
    return c;
}

TEST(ContactRecord, SetResetsEverythingButTheQuery)
{
    ContactRecord c;
    EXPECT_EQ(c.m_hitFlag, 0);
    // These fields get non-default values first, so the checks below prove that Set really resets
    // them; m_start is the query part and has to survive.
    c.m_surface = 4;
    c.m_vertex = 1;
    c.m_ownPrimitive = 2;
    c.m_start = Vec3{1, 2, 3};
    Vec3 a{0, 0, 0}, b{0, 0, 1}, d{1, 0, 0};
    StaticGeometryFace face{{&a, &b, &d}, {0, 1, 0}, 0};
    // With no hit given, the normal is taken from the face and t is 0, yet the record still counts
    // as a hit.
    c.Set(nullptr, &face);
    EXPECT_EQ(c.m_hitFlag, 1);
    EXPECT_EQ(c.m_face, &face);
    EXPECT_EQ(c.m_hit.t, 0.0f);
    ExpectVec(c.GetNormal(), {0, 1, 0}, "the face's normal");
    EXPECT_EQ(c.m_surface, 0);
    EXPECT_EQ(c.m_vertex, -1);
    EXPECT_EQ(c.m_edge, -1);
    EXPECT_EQ(c.m_ownPrimitive, -1);
    EXPECT_EQ(c.m_otherPrimitive, -1);
    EXPECT_EQ(c.m_start.y, 2.0f);
    c.Set(nullptr, nullptr);
    ExpectVec(c.GetNormal(), {0, 0, 0}, "cleared");
}

TEST(ContactRecord, PositionsAndMotions)
{
    ContactRecord c = Contact(0.00005f, {}, {0, 1, 0}, {1, 2, 3}, {10, 0, 0});
    ExpectVec(c.GetPosition(), {1, 2, 3}, "t at most 0.0001 is the start");
    c.m_hit.t = 0.5f;
    ExpectVec(c.GetPosition(), {6, 2, 3}, "half way");
    c = Contact(0.5f, {}, {0, 1, 0}, {0, 0, 0}, {2, -4, 0});
    // Half the motion is left at t 0.5: (2, -4, 0) gives (1, -2, 0). Reflection then flips the
    // part along the normal, giving (1, 2, 0).
    ExpectVec(c.GetRemainingMotion(), {1, -2, 0}, "remaining");
    ExpectVec(c.GetReflectedRemainingMotion(), {1, 2, 0}, "reflected");
}

TEST(ContactRecord, PositionCopiedIntoCallerStorage)
{
    const struct {
        float t;
        Vec3 want;
    } cases[] = {{0.0f, {1, 2, 3}}, {0.0001f, {1, 2, 3}}, {0.25f, {3.5f, 2, 3}}, {1.0f, {11, 2, 3}}};
    for (const auto& k : cases) {
        const ContactRecord c = Contact(k.t, {}, {0, 1, 0}, {1, 2, 3}, {10, 0, 0});
        // Filled with -7, a value no case expects, so an overload that wrote nothing would fail.
        Vec3 byReference{-7, -7, -7};
        Vec3 byPointer{-7, -7, -7};
        EXPECT_EQ(&c.GetPosition(byReference), &byReference);
        EXPECT_EQ(c.GetPosition(&byPointer), &byPointer);
        ExpectVec(byReference, k.want, "reference at t " + std::to_string(k.t));
        ExpectVec(byPointer, k.want, "pointer at t " + std::to_string(k.t));
        // A null destination is accepted and comes back as null.
        EXPECT_EQ(c.GetPosition(static_cast<Vec3*>(nullptr)), nullptr);
    }
}

// The slide is the motion with its part along the normal removed, then brought to unit length: (3,
// -4, 4) against up leaves (3, 0, 4), of length 5, hence (0.6, 0, 0.8). A head-on motion leaves
// nothing to normalise, so a fallback perpendicular to the normal is expected.
TEST(ContactRecord, SlideDirection)
{
    const struct {
        Vec3 motion;
        Vec3 normal;
        Vec3 slide;
    } cases[] = {
        {{1, -1, 0}, {0, 1, 0}, {1, 0, 0}},
        {{3, -4, 4}, {0, 1, 0}, {0.6f, 0, 0.8f}},
        // Straight into the surface: a direction along it all the same.
        {{0, -1, 0}, {0, 1, 0}, {-1, 0, 0}},
        {{0, 0, -2}, {0, 0, 1}, {0, -1, 0}},
    };
    for (const auto& c : cases) {
        ContactRecord record = Contact(0.5f, {}, c.normal, {}, c.motion);
        ExpectVec(record.GetSlideDirection(), c.slide, "slide");
    }
}

// Equal fractions are earlier in neither direction, so a search that replaces its best only when
// this returns true keeps the first hit it found.
TEST(ContactRecord, EarlierOnlyWhenStrictly)
{
    ContactRecord a = Contact(0.25f, {}, {}, {}, {});
    ContactRecord b = Contact(0.25f, {}, {}, {}, {});
    EXPECT_FALSE(a.IsEarlierThan(b));
    EXPECT_FALSE(b.IsEarlierThan(a));
    b.m_hit.t = 0.3f;
    EXPECT_TRUE(a.IsEarlierThan(b));
    EXPECT_FALSE(b.IsEarlierThan(a));
}

TEST(ContactRecord, SetActorsCarriesPointAndNormalIntoTheWorld)
{
    TestHost host;
    TestActor self;
    TestActor other;
    other.Place({10, 0, 0}, kHalfPi, 2.0f);
    ContactRecord c = Contact(0.5f, {1, 0, 0}, {1, 0, 0}, {}, {});
    c.SetActors(&self, &other, {5, 5, 5}, {0, -1, 0});
    EXPECT_EQ(c.m_self, &self);
    EXPECT_EQ(c.m_other, &other);
    ExpectVec(c.m_start, {5, 5, 5}, "start");
    // Turned a quarter about y and normalised; the point scaled and moved too.
    ExpectVec(c.GetNormal(), {0, 0, -1}, "normal");
    // The local point (1, 0, 0) is doubled to (2, 0, 0), turned to (0, 0, -2) and moved by 10
    // along x.
    ExpectVec(c.GetPoint(), {10, 0, -2}, "point");
    // A second call with the same other leaves them in world space.
    c.SetActors(&self, &other, {5, 5, 5}, {0, -1, 0});
    // Transforming twice would give (6, 0, -20) instead, so a repeated call must recognise the
    // same other actor.
    ExpectVec(c.GetPoint(), {10, 0, -2}, "point again");

    // A normal that cannot be normalised becomes up.
    ContactRecord flat = Contact(0.5f, {}, {0, 0, 0}, {}, {});
    flat.SetActors(nullptr, &other, {}, {});
    ExpectVec(flat.GetNormal(), {0, 1, 0}, "up");
}

// The surface is looked up in order: the surface type's kind, the struck primitive's surface, the
// other actor's a_mt. Each source holds a different number here, so the result shows which one was
// used.
TEST(ContactRecord, SurfaceComesFromTypeThenPrimitiveThenActor)
{
    TestHost host;
    TestActor other;
    other.GetExtras()->a_mt = 3;
    other.collisionShapes = new CollisionShapeList();
    CollisionSphere* first = other.collisionShapes->AddSphere(1.0f);
    CollisionSphere* second = other.collisionShapes->AddSphere(1.0f);
    second->m_part.surface = 11;

    SurfaceType lava("Lava");
    lava.GetValues().kind = 7;
    ContactRecord c = Contact(0.5f, {}, {0, 1, 0}, {}, {});
    c.m_surfaceType = &lava;
    c.SetActors(nullptr, &other, {}, {});
    EXPECT_EQ(c.m_surface, 7);

    c = Contact(0.5f, {}, {0, 1, 0}, {}, {});
    c.m_otherPrimitive = 1;
    c.SetActors(nullptr, &other, {}, {});
    EXPECT_EQ(c.m_surface, 11);
    EXPECT_EQ(c.GetOtherPrimitive(), second);
    EXPECT_NE(c.GetOtherPrimitive(), first);
    EXPECT_EQ(c.GetOwnPrimitive(), nullptr);

    c = Contact(0.5f, {}, {0, 1, 0}, {}, {});
    // A primitive surface of 0 means none is set, so the lookup falls through to the actor's 3.
    c.m_otherPrimitive = 0;  // its "c_mt" is 0
    c.SetActors(nullptr, &other, {}, {});
    EXPECT_EQ(c.m_surface, 3);

    c = Contact(0.5f, {}, {0, 1, 0}, {}, {});
    c.SetActors(nullptr, nullptr, {}, {});
    EXPECT_EQ(c.m_surface, 0);
}

// Mirroring swaps actors and primitive indices, negates normal and motion, and takes the new start
// from the argument. Face, vertex and edge are dropped, and the surface is looked up again on the
// new other, so the 9 stored before does not survive.
TEST(ContactRecord, MirrorTurnsTheContactAround)
{
    TestHost host;
    TestActor a;
    TestActor b;
    b.GetExtras()->a_mt = 6;
    a.collisionShapes = new CollisionShapeList();
    a.collisionShapes->AddSphere(1.0f)->m_part.surface = 8;
    Vec3 v0{0, 0, 0}, v1{0, 0, 1}, v2{1, 0, 0};
    StaticGeometryFace face{{&v0, &v1, &v2}, {0, 1, 0}, 0};
    ContactRecord c = Contact(0.5f, {1, 2, 3}, {0, 1, 0}, {0, 0, 0}, {0, -2, 0});
    c.m_face = &face;
    c.m_vertex = 2;
    c.m_edge = 1;
    c.m_self = &a;
    c.m_other = &b;
    c.m_ownPrimitive = 0;
    c.m_otherPrimitive = 4;
    c.m_surface = 9;
    c.Mirror({7, 7, 7});
    EXPECT_EQ(c.m_self, &b);
    EXPECT_EQ(c.m_other, &a);
    EXPECT_EQ(c.m_ownPrimitive, 4);
    EXPECT_EQ(c.m_otherPrimitive, 0);
    ExpectVec(c.GetNormal(), {0, -1, 0}, "normal");
    ExpectVec(c.m_motion, {0, 2, 0}, "motion");
    ExpectVec(c.m_start, {7, 7, 7}, "start");
    EXPECT_EQ(c.m_face, nullptr);
    EXPECT_EQ(c.m_vertex, -1);
    EXPECT_EQ(c.m_edge, -1);
    EXPECT_EQ(c.m_surface, 8);  // the new other's primitive 0
    c.Mirror({0, 0, 0});
    EXPECT_EQ(c.m_surface, 6);  // b's primitive 4 does not exist: its default
}

// The face's own normal is preferred over the hit's normal, and only a record without a face falls
// back to the latter.
TEST(ContactRecord, SurfaceNormalOfAFaceIsTurnedByTheOther)
{
    TestHost host;
    TestActor other;
    other.Place({0, 0, 0}, kHalfPi, 2.0f);
    Vec3 v0{0, 0, 0}, v1{0, 0, 1}, v2{1, 0, 0};
    StaticGeometryFace face{{&v0, &v1, &v2}, {1, 0, 0}, 0};
    ContactRecord c = Contact(0.5f, {}, {0, 1, 0}, {}, {});
    ExpectVec(c.GetSurfaceNormal(), {0, 1, 0}, "without a face");
    c.m_face = &face;
    c.m_other = &other;
    // The scale is taken out before the turn: a direction without the scale.
    ExpectVec(c.GetSurfaceNormal(), {0, 0, -1}, "divided by the scale, turned");
}

// Edge i runs from vertex i to the next, wrapping after the last: edge 2 is v0 - v2. The owner's
// offset of 5 shows in a vertex but cancels in an edge.
TEST(CollisionTriangle, VerticesAndEdgesInTheWorld)
{
    TestHost host;
    TestActor owner;
    owner.Place({0, 5, 0});
    Vec3 v0{0, 0, 0}, v1{1, 0, 0}, v2{0, 0, 2};
    CollisionTriangle triangle{{&v0, &v1, &v2}, &owner};
    ExpectVec(triangle.GetVertex(1), {1, 5, 0}, "vertex");
    ExpectVec(triangle.GetEdge(2), {0, 0, -2}, "edge from vertex 2 to 0");
    triangle.owner = nullptr;
    ExpectVec(triangle.GetVertex(1), {1, 0, 0}, "without an owner");
}

} // namespace
