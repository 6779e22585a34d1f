/*
 * Sweeps a moving sphere against points, edges, other spheres and the faces of a box, and compares
 * the answers with results worked out by hand. Most tests are tables whose rows go through
 * ExpectHit, which checks the hit flag first and then the time, point and normal. One test instead
 * runs random sweeps through two edge functions and demands identical bits from both. The rest
 * cover the bounds around a sweep, the vector helpers and the call counters, which are shared by
 * the whole process and so have to be reset before they are read.
 */
#include "Shared/World/Simulation/Collision/SweepTests.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Shared/World/Simulation/Collision/Bounds.h"
#include "Shared/World/Simulation/Collision/CollisionStatistics.h"
#include "Shared/World/Simulation/Collision/SweepSphere.h"

namespace {

// An absolute tolerance, used alike for times, positions, normals and edge parameters.
constexpr float kEps = 1e-4f;

// The time is a fraction of the motion, from 0 at the start to 1 at the end. On a miss the other
// fields are not looked at, so the rows leave them empty.
struct Expect {
    bool hit;
    float t;
    Vec3 point;
    Vec3 normal;
};

void ExpectVec(const Vec3& got, const Vec3& want, const std::string& what)
{
    EXPECT_NEAR(got.x, want.x, kEps) << what;
    EXPECT_NEAR(got.y, want.y, kEps) << what;
    EXPECT_NEAR(got.z, want.z, kEps) << what;
}

// A failed ASSERT leaves only this helper, so the caller's loop still goes on to its next row.
void ExpectHit(bool got, const HitInfo& hit, const Expect& want, const std::string& name)
{
    ASSERT_EQ(got, want.hit) << name;
    if (!want.hit)
        return;
    EXPECT_NEAR(hit.t, want.t, kEps) << name;
    ExpectVec(hit.point, want.point, name + " point");
    ExpectVec(hit.normal, want.normal, name + " normal");
}

struct PointCase {
    const char* name;
    Vec3 start;
    Vec3 motion;
    float radius;
    Vec3 point;
    Expect expect;
};

TEST(SweepTests, SphereAgainstPoint)
{
    // In the first row the point is 5 away and the radius is 1, so contact comes after 4 of 10
    // units, at 0.4. The normal runs from the point to the sphere's centre and is not scaled to
    // unit length: a start 0.5 away gives (-0.5, 0, 0). With the centre exactly on the point there
    // is no such direction, and (1, 0, 0) stands in. Passing at exactly one radius is a miss.
    const PointCase cases[] = {
        {"hit", {0, 0, 0}, {10, 0, 0}, 1, {5, 0, 0}, {true, 0.4f, {5, 0, 0}, {-1, 0, 0}}},
        {"behind", {0, 0, 0}, {-10, 0, 0}, 1, {5, 0, 0}, {false, 0, {}, {}}},
        {"behind while touching", {0, 0, 0}, {-10, 0, 0}, 6, {5, 0, 0}, {false, 0, {}, {}}},
        {"touching, moving across", {0, 0, 0}, {0, 0, 3}, 1, {0.5f, 0, 0}, {true, 0, {0.5f, 0, 0}, {-0.5f, 0, 0}}},
        {"touching the centre", {0, 0, 0}, {0, 0, 3}, 1, {0, 0, 0}, {true, 0, {0, 0, 0}, {1, 0, 0}}},
        {"passing by", {0, 0, 0}, {10, 0, 0}, 1, {5, 2, 0}, {false, 0, {}, {}}},
        {"grazing", {0, 0, 0}, {10, 0, 0}, 1, {5, 1, 0}, {false, 0, {}, {}}},
        {"short", {0, 0, 0}, {3, 0, 0}, 1, {5, 0, 0}, {false, 0, {}, {}}},
        {"still, apart", {0, 0, 0}, {0, 0, 0}, 1, {5, 0, 0}, {false, 0, {}, {}}},
    };
    for (const PointCase& c : cases) {
        HitInfo hit{};
        ExpectHit(SweepSphereVsPoint(hit, c.start, c.motion, c.radius, c.point), hit, c.expect, c.name);
    }
}

// The parameter is the place along the edge, 0 at its first end and 1 at its second, and it may
// lie outside that range. A hit therefore means that the edge's line was met, not that the segment
// was.
struct EdgeCase {
    const char* name;
    Vec3 start;
    Vec3 motion;
    float radius;
    Expect expect;
    float parameter;
    int32_t withinReach;
};

// The edge runs from (-5, 0, 0) to (5, 0, 0).
TEST(SweepTests, SphereAgainstEdge)
{
    const Vec3 p0{-5, 0, 0};
    const Vec3 p1{5, 0, 0};
    // Across the edge the centre drops from y = 5 to y = 1, 4 of 10 units, so t is 0.4. At x = 7
    // the parameter is (7 + 5) / 10 = 1.2 and the sweep still reports a hit. A sphere moving onto
    // the edge gets a unit normal even when it already overlaps, while a still or parallel one
    // gets the plain offset from the line, here 0.5 long.
    const EdgeCase cases[] = {
        {"hit across", {0, 5, 0}, {0, -10, 0}, 1, {true, 0.4f, {0, 0, 0}, {0, 1, 0}}, 0.5f, 1},
        {"miss beside", {0, 5, 2}, {0, -10, 0}, 1, {false, 0, {}, {}}, 0, 0},
        {"beyond the end", {7, 5, 0}, {0, -10, 0}, 1, {true, 0.4f, {7, 0, 0}, {0, 1, 0}}, 1.2f, 1},
        {"touching, approaching", {0, 0.5f, 0}, {0, -1, 0}, 1, {true, 0, {0, 0, 0}, {0, 1, 0}}, 0.5f, 1},
        {"touching, leaving", {0, 0.5f, 0}, {0, 1, 0}, 1, {false, 0, {}, {}}, 0, 0},
        {"too short", {0, 5, 0}, {0, -3, 0}, 1, {false, 0, {}, {}}, 0, 0},
        // Along the line the sphere only counts when it touches at the start.
        {"parallel, touching", {-10, 0.5f, 0}, {10, 0, 0}, 1, {true, 0, {-10, 0, 0}, {0, 0.5f, 0}}, -0.5f, 0},
        {"parallel, apart", {-10, 2, 0}, {10, 0, 0}, 1, {false, 0, {}, {}}, 0, 0},
        {"still, within reach", {5.5f, 0.5f, 0}, {0, 0, 0}, 1, {true, 0, {5.5f, 0, 0}, {0, 0.5f, 0}}, 1.05f, 1},
    };
    for (const EdgeCase& c : cases) {
        EdgeHitInfo hit{};
        ExpectHit(SweepSphereVsEdge(hit, c.start, c.motion, c.radius, p0, p1), hit.hit, c.expect, c.name);
        // After a miss the parameter and the reach flag mean nothing for these rows, so they are
        // compared on a hit only.
        if (c.expect.hit) {
            EXPECT_NEAR(hit.parameter, c.parameter, kEps) << c.name;
            EXPECT_EQ(hit.withinReach, c.withinReach) << c.name;
        }
    }
}

Vec3 CrossOf(const Vec3& a, const Vec3& b)
{
    return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Compares the stored bytes, which is stricter than ==: 0 and -0 count as different, and a NaN
// equals a NaN with the same bits.
bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameBits(const Vec3& a, const Vec3& b)
{
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}

// The cheap rejection in front of the edge test must never change an
// answer: random sweeps, most of them grazing the edge's cylinder or
// passing near its ends, far from the origin too, against the full test.
TEST(SweepTests, EdgeRejectionKeepsEveryAnswer)
{
    // The seed is fixed, so with the same standard library a failing index can be run again with
    // the same numbers.
    std::mt19937 random(28);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    auto direction = [&] {
        Vec3 v{unit(random), unit(random), unit(random)};
        // A vector shorter than 0.01 is replaced by the x axis, since dividing by a length near
        // zero would give a poor direction.
        return v.LengthSquared() > 1e-4f ? v / v.Length() : Vec3{1.0f, 0.0f, 0.0f};
    };
    int rejected = 0;
    int hits = 0;
    for (int i = 0; i < 400000; ++i) {
        // A quarter of the sweeps lie up to 1000 from the origin on each axis and a quarter up to
        // 50, where floats are coarser and rounding could make the two functions disagree.
        float scale = i % 4 == 0 ? 1000.0f : i % 4 == 1 ? 50.0f : 1.0f;
        Vec3 origin = Vec3{unit(random), unit(random), unit(random)} * scale;
        Vec3 along = direction();
        float edgeLength = (i % 7 == 0 ? 0.01f : 1.0f) + 20.0f * (unit(random) + 1.0f);
        Vec3 p0 = origin;
        Vec3 p1 = origin + along * edgeLength;
        float r = 0.05f + (unit(random) + 1.0f);
        // A point the sphere's path passes: near the edge, at about a radius
        // from it (inside and outside by a hair), or near one of its ends.
        float parameter = i % 3 == 0 ? (unit(random) > 0.0f ? 1.0f : 0.0f) : 0.5f + 0.75f * unit(random);
        Vec3 side = CrossOf(along, direction());
        // When the random direction is nearly parallel to the edge, the cross product has no
        // usable length. Such a round is skipped without a comparison.
        if (side.LengthSquared() < 1e-6f)
            continue;
        side = side / side.Length();
        // Even rounds pass within a millionth of the radius from the cylinder's surface, the
        // others at 0.7 to 1.3 radii from the line.
        float hair = i % 2 == 0 ? 1e-6f * unit(random) : 0.3f * unit(random);
        Vec3 passing = p0 + (p1 - p0) * parameter + side * (r * (1.0f + hair));
        // Every fifth round moves at right angles to both the edge and the offset, with a tiny
        // slant along the edge, so the path is tangent to the cylinder.
        Vec3 heading = i % 5 == 0 ? CrossOf(side, along) + along * (1e-3f * unit(random)) : direction();
        float span = i % 11 == 0 ? 1e-3f : 0.05f + 10.0f * (unit(random) + 1.0f);
        Vec3 m = heading * span;
        // The start is set back so that the chosen point lies between -0.3 and 1.3 of the motion.
        // Some sweeps therefore end before it, and others begin past it.
        Vec3 s = passing - m * (0.5f + 0.8f * unit(random));

        EdgeHitInfo fast{};
        EdgeHitInfo full{};
        // Both results start from the same odd time. If one function wrote a time on a miss and
        // the other left it alone, the comparison below would show it.
        fast.hit.t = full.hit.t = -7.0f;
        bool a = SweepSphereVsEdge(fast, s, m, r, p0, p1);
        bool b = SweepSphereVsEdgeLine(full, s, m, r, p0, p1);
        // The rejection is also called on its own, only to count how often it applies.
        rejected += EdgeSweepOutOfReach(s, m, r, p0, p1) ? 1 : 0;
        hits += b ? 1 : 0;
        ASSERT_EQ(a, b) << i;
        ASSERT_TRUE(SameBits(fast.hit.t, full.hit.t)) << i;
        ASSERT_TRUE(SameBits(fast.hit.point, full.hit.point)) << i;
        ASSERT_TRUE(SameBits(fast.hit.normal, full.hit.normal)) << i;
        ASSERT_TRUE(SameBits(fast.parameter, full.parameter)) << i;
        ASSERT_EQ(fast.withinReach, full.withinReach) << i;
    }
    // Enough of both kinds for the comparison to mean something.
    EXPECT_GT(rejected, 40000);
    EXPECT_GT(hits, 50000);
}

TEST(SweepTests, EdgeOfNoLengthIsAPoint)
{
    EdgeHitInfo hit{};
    // Both ends are the same, so the edge has no direction to project on. The answer is that of
    // the point test, 4 of 10 units, with the parameter set to exactly 0.
    ASSERT_TRUE(SweepSphereVsEdge(hit, {0, 0, 0}, {10, 0, 0}, 1, {5, 0, 0}, {5, 0, 0}));
    EXPECT_NEAR(hit.hit.t, 0.4f, kEps);
    EXPECT_EQ(hit.parameter, 0.0f);
}

struct SphereCase {
    const char* name;
    Vec3 start;
    Vec3 motion;
    Expect expect;
};

// Against a sphere at the origin; the radius is the sum of both (2).
TEST(SweepTests, SphereAgainstSphere)
{
    // The centres start 5 apart and touch at 2, so 3 of 10 units are travelled and t is 0.3. The
    // reported point is the origin, where the other sphere's centre lies, but a start inside
    // reports the start itself. For the moving hits the normal is the motion reversed at full
    // length; a still sphere gets its offset from the centre, and the centre itself gives (1, 0,
    // 0).
    const SphereCase cases[] = {
        {"hit", {-5, 0, 0}, {10, 0, 0}, {true, 0.3f, {0, 0, 0}, {-10, 0, 0}}},
        {"miss", {-5, 3, 0}, {10, 0, 0}, {false, 0, {}, {}}},
        {"grazing", {-5, 2, 0}, {10, 0, 0}, {false, 0, {}, {}}},
        {"moving away", {5, 0, 0}, {10, 0, 0}, {false, 0, {}, {}}},
        {"short", {-5, 0, 0}, {2, 0, 0}, {false, 0, {}, {}}},
        {"inside, still", {0.5f, 0, 0}, {0, 0, 0}, {true, 0, {0.5f, 0, 0}, {0.5f, 0, 0}}},
        {"inside, moving", {-1, 0, 0}, {10, 0, 0}, {true, 0, {-1, 0, 0}, {-10, 0, 0}}},
        {"at the centre", {0, 0, 0}, {10, 0, 0}, {true, 0, {0, 0, 0}, {1, 0, 0}}},
    };
    for (const SphereCase& c : cases) {
        HitInfo hit{};
        ExpectHit(SweepSphereVsSphere(hit, c.start, c.motion, {0, 0, 0}, 2.0f), hit, c.expect, c.name);
    }
}

// Against the face z = +1 of the box of half extents 1, radius 0.5.
TEST(SweepTests, SphereAgainstBoxFace)
{
    const Vec3 h{1, 1, 1};
    // The centre stops one radius above the face, at z = 1.5, after 3.5 of 10 units. In the edge
    // row it is 0.3 past the side, so it touches when it is sqrt(0.25 - 0.09) = 0.4 above the
    // edge, at z = 1.4 and t = 0.36, and the unit normal is (0, 0.3, 0.4) / 0.5. A sphere that
    // already touches the face reports its own centre as the point.
    const SphereCase cases[] = {
        {"hit the middle", {0, 0, 5}, {0, 0, -10}, {true, 0.35f, {0, 0, 1}, {0, 0, 1}}},
        {"touching at the start", {0, 0, 1.3f}, {0, 0, -1}, {true, 0, {0, 0, 1.3f}, {0, 0, 1}}},
        {"moving away", {0, 0, 5}, {0, 0, 10}, {false, 0, {}, {}}},
        {"parallel", {0, 0, 1.3f}, {5, 0, 0}, {false, 0, {}, {}}},
        {"starting below the plane", {0, 0, 0.5f}, {0, 0, -1}, {false, 0, {}, {}}},
        {"short", {0, 0, 5}, {0, 0, -3}, {false, 0, {}, {}}},
        {"far beside", {5, 0, 5}, {0, 0, -10}, {false, 0, {}, {}}},
        // Past the face's y edge by 0.3: the edge is met a little later.
        {"edge", {0, 1.3f, 5}, {0, 0, -10}, {true, 0.36f, {0, 1, 1}, {0, 0.6f, 0.8f}}},
    };
    for (const SphereCase& c : cases) {
        HitInfo hit{};
        ExpectHit(SweepSphereVsBoxFaceZ(hit, c.start, c.motion, h, 0.5f), hit, c.expect, c.name);
    }
}

TEST(SweepTests, BoxFacesTurnTheAxesCyclically)
{
    // Three different half extents make a mixed-up axis visible. The x face stops the centre at
    // 1.5 and the y face at 2.5, and both starts are 3.5 further out, so both times are 0.35.
    const Vec3 h{1, 2, 3};
    HitInfo hit{};
    ASSERT_TRUE(SweepSphereVsBoxFaceX(hit, {5, 0, 0}, {-10, 0, 0}, h, 0.5f));
    EXPECT_NEAR(hit.t, 0.35f, kEps);
    ExpectVec(hit.normal, {1, 0, 0}, "x");
    ASSERT_TRUE(SweepSphereVsBoxFaceY(hit, {0, 6, 0}, {0, -10, 0}, h, 0.5f));
    EXPECT_NEAR(hit.t, 0.35f, kEps);
    ExpectVec(hit.point, {0, 2, 0}, "y point");
    ExpectVec(hit.normal, {0, 1, 0}, "y");
    // The y face's first edge lies on the z side: a sphere past z = 3 meets it.
    ASSERT_TRUE(SweepSphereVsBoxFaceY(hit, {0, 6, 3.3f}, {0, -10, 0}, h, 0.5f));
    ExpectVec(hit.point, {0, 2, 3}, "y edge point");
}

// Each face tries the edge on the side of its first cyclic axis, then the
// one on the side of its second: a sphere past the first side only meets
// that edge (tried the other way round, the second edge's corner would be
// reported). The cases are the same sweep with the axes turned.
TEST(SweepTests, BoxFaceEdgesInTheirOrder)
{
    using FaceTest = bool (*)(HitInfo&, const Vec3&, const Vec3&, const Vec3&, float);
    const Vec3 h{1, 1, 1};
    // The three face functions share one signature, so a pointer in each row picks the one to
    // call. In the first row x is 0.3 past its side while y = 0.9 is still inside, so the point
    // keeps y at 0.9 instead of moving to the corner at 1. The last row is 0.6 past the y side,
    // more than the radius of 0.5, and meets nothing.
    const struct {
        const char* name;
        FaceTest test;
        Vec3 start;
        Vec3 motion;
        Expect expect;
    } cases[] = {
        {"z face, x edge", SweepSphereVsBoxFaceZ, {1.3f, 0.9f, 5}, {0, 0, -10},
         {true, 0.36f, {1, 0.9f, 1}, {0.6f, 0, 0.8f}}},
        {"y face, z edge", SweepSphereVsBoxFaceY, {0.9f, 5, 1.3f}, {0, -10, 0},
         {true, 0.36f, {0.9f, 1, 1}, {0, 0.8f, 0.6f}}},
        {"x face, y edge", SweepSphereVsBoxFaceX, {5, 1.3f, 0.9f}, {-10, 0, 0},
         {true, 0.36f, {1, 1, 0.9f}, {0.8f, 0.6f, 0}}},
        // Past the second side only: the first edge misses, the second is met.
        {"z face, y edge", SweepSphereVsBoxFaceZ, {0.5f, -1.3f, 5}, {0, 0, -10},
         {true, 0.36f, {0.5f, -1, 1}, {0, -0.6f, 0.8f}}},
        {"y face, x edge", SweepSphereVsBoxFaceY, {-1.3f, 5, 0.5f}, {0, -10, 0},
         {true, 0.36f, {-1, 1, 0.5f}, {-0.6f, 0.8f, 0}}},
        {"x face, z edge", SweepSphereVsBoxFaceX, {5, 0.5f, -1.3f}, {-10, 0, 0},
         {true, 0.36f, {1, 0.5f, -1}, {0.8f, 0, -0.6f}}},
        {"x face, past both sides", SweepSphereVsBoxFaceX, {5, 1.6f, 0}, {-10, 0, 0}, {false, 0, {}, {}}},
    };
    for (const auto& c : cases) {
        HitInfo hit{};
        ExpectHit(c.test(hit, c.start, c.motion, h, 0.5f), hit, c.expect, c.name);
    }
}

TEST(SweepTests, BoxEdgeContinuesWithTheCornerWithinReach)
{
    // Besides the motion itself, the edge function takes the motion's unit direction and length
    // and the edge's length from its caller, and these have to agree with the vectors. A still
    // sphere passes a zero direction and the length 0.
    HitInfo hit{};
    // Still sphere touching the edge's line at parameter 1.175: corner P1.
    ASSERT_TRUE(SweepSphereVsBoxEdge(hit, {1.35f, 1.3f, 1}, {0, 0, 0}, {0, 0, 0}, 0.0f, 0.5f, {-1, 1, 1}, {1, 1, 1},
                                     2.0f));
    EXPECT_EQ(hit.t, 0.0f);
    ExpectVec(hit.point, {1, 1, 1}, "corner");
    // The normal is the offset from the corner to the centre, about 0.46 long and so within the
    // radius of 0.5; it is not scaled to unit length.
    ExpectVec(hit.normal, {0.35f, 0.3f, 0}, "corner normal");
    // Beyond the reach of the segment: nothing.
    EXPECT_FALSE(SweepSphereVsBoxEdge(hit, {1.8f, 1.3f, 1}, {0, 0, 0}, {0, 0, 0}, 0.0f, 0.5f, {-1, 1, 1},
                                      {1, 1, 1}, 2.0f));
    // An edge off the axes is never met.
    EXPECT_FALSE(SweepSphereVsBoxEdge(hit, {0.5f, 5, 0}, {0, -10, 0}, {0, -1, 0}, 10.0f, 0.5f, {0, 0, 0},
                                      {1, 1, 0}, 1.41421f));
}

TEST(SweepTests, BoundsCoverTheSweep)
{
    // The centre goes from (1, 2, 3) to (-1, 2, 7). The box spans both positions and grows by the
    // radius on each side, so x runs from -1 - 0.5 to 1 + 0.5.
    Bounds b = Bounds::FromSweep(SweepSphere{{1, 2, 3}, 0.5f, {-2, 0, 4}});
    ExpectVec(b.min, {-1.5f, 1.5f, 2.5f}, "min");
    ExpectVec(b.max, {1.5f, 2.5f, 7.5f}, "max");
    // Touching boxes do not overlap.
    EXPECT_FALSE(b.Overlaps(Bounds{{1.5f, 0, 0}, {3, 3, 3}}));
    EXPECT_TRUE(b.Overlaps(Bounds{{1.4f, 0, 0}, {3, 3, 3}}));
    Bounds same = Bounds::FromSweptSphereRecord(Bounds::Sphere{{1, 2, 3}, 0.5f}, {-2, 0, 4});
    ExpectVec(same.min, b.min, "record min");
    ExpectVec(same.max, b.max, "record max");
    Bounds octant = Bounds{{0, 0, 0}, {4, 8, 8}}.Octant(6);
    ExpectVec(octant.min, {0, 2, 2}, "octant min");
    ExpectVec(octant.max, {2, 4, 4}, "octant max");
}

TEST(SweepTests, ReflectAndNormalise)
{
    Vec3 v{1, -2, 0};
    // The vector is changed in place: the part along the unit normal is turned round, and the part
    // across it stays.
    ReflectVector(v, {0, 1, 0});
    ExpectVec(v, {1, 2, 0}, "reflected");
    Vec3 tiny{1e-13f, 0, 0};
    // A vector too short to normalise is refused and left as it was, so a caller has to look at
    // the result before relying on unit length.
    EXPECT_FALSE(NormalizeChecked(tiny));
    EXPECT_EQ(tiny.x, 1e-13f);
    Vec3 n{0, 3, 4};
    EXPECT_TRUE(NormalizeChecked(n));
    ExpectVec(n, {0, 0.6f, 0.8f}, "normalised");
}

TEST(SweepTests, EveryTestIsCounted)
{
    // The counters are static and tests run earlier in the same process have raised them, so exact
    // counts need this reset.
    CollisionStatistics::Reset();
    HitInfo hit{};
    EdgeHitInfo edge{};
    // The point and sphere sweeps both stop short of their targets, which shows that a call is
    // counted whether or not it hits.
    SweepSphereVsPoint(hit, {0, 0, 0}, {1, 0, 0}, 1, {5, 0, 0});
    SweepSphereVsSphere(hit, {0, 0, 0}, {1, 0, 0}, {5, 0, 0}, 1);
    // The still sphere sits on the line through this edge, 5 units before its first end. That
    // counts as touching the line, hence the one edge touch expected below.
    SweepSphereVsEdge(edge, {0, 0, 0}, {0, 0, 0}, 1, {5, 0, 0}, {6, 0, 0});
    const CollisionStatistics& s = CollisionStatistics::Get();
    EXPECT_EQ(s.pointSweeps, 1u);
    EXPECT_EQ(s.sphereSweeps, 1u);
    EXPECT_EQ(s.edgeSweeps, 1u);
    EXPECT_EQ(s.edgeTouches, 1u);
}

} // namespace
