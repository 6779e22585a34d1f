/*
 * Checks collision parts and the primitives built from them against numbers worked out by hand.
 * Text properties are read into a part, the part builds a sphere, box, cylinder or static
 * geometry, and other tests construct those shapes directly and query distance, containment,
 * closest point and sweeps. The sphere and box sweep tables go through one shared runner, so each
 * row states its whole expected contact. Debug drawing is checked by installing a recording sink
 * in a process-wide slot, which has to be cleared again before the sink goes out of scope.
 */
#include "Shared/World/Simulation/Collision/CollisionPrimitive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Data/TextPropertyReader.h"
#include "Shared/World/Simulation/Collision/CollisionBox.h"
#include "Shared/World/Simulation/Collision/CollisionCylinder.h"
#include "Shared/World/Simulation/Collision/CollisionDebugDraw.h"
#include "Shared/World/Simulation/Collision/CollisionPart.h"
#include "Shared/World/Simulation/Collision/CollisionSphere.h"
#include "Shared/World/Simulation/Collision/CollisionStaticGeometry.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/Collision/SweepTests.h"

namespace {

// Slack for results rounded on the way, such as 0.35f or a square root. Checks that demand an
// exact float use EXPECT_EQ instead.
constexpr float kEps = 1e-4f;

// Reads "* key = value" into a fresh part; the result of ReadProperty.
bool ReadPart(CollisionPart& part, const std::string& entry)
{
    // Declared before the reader so that the buffer handed to OpenMemory outlives it.
    std::string text = "* " + entry + "\n";
    TextPropertyReader reader;
    reader.OpenMemory(text.data(), int32_t(text.size()));
    // Moves the reader onto the entry, which ReadProperty then takes from the reader's current
    // position.
    reader.Next();
    return part.ReadProperty(reader);
}

TEST(CollisionPart, DefaultsAndTableKeys)
{
    // One part takes all the entries in turn, so the checks below also show that a later key
    // leaves the earlier fields alone.
    CollisionPart part;
    EXPECT_EQ(part.bone, -1);
    EXPECT_EQ(part.resolvedBone, -1);
    EXPECT_EQ(part.type, 0);
    EXPECT_EQ(part.flags, 0x78);
    EXPECT_TRUE(ReadPart(part, "Pos = { 1.0 2.0 3.0 }"));
    EXPECT_TRUE(ReadPart(part, "size = { 4.0 5.0 6.0 }"));
    EXPECT_TRUE(ReadPart(part, "c_mt = 12"));
    EXPECT_TRUE(ReadPart(part, "c_n = \"head\""));
    EXPECT_TRUE(ReadPart(part, "Bone = 65539"));
    EXPECT_EQ(part.position.y, 2.0f);
    EXPECT_EQ(part.size.z, 6.0f);
    EXPECT_EQ(part.surface, 12);
    EXPECT_STREQ(part.name.CStr(), "head");
    // 65539 is 65536 + 3, and only the low 16 bits survive, leaving 3.
    EXPECT_EQ(part.bone, 3);
    // A key the part does not know is refused through the return value.
    EXPECT_FALSE(ReadPart(part, "Radius = 2.0"));
    CollisionPart copy = part;
    EXPECT_STREQ(copy.name.CStr(), "head");
}

TEST(CollisionPart, FlagShorthands)
{
    // The rows fit one pattern: a value with none of the bits in 0x78 has some filled in, 0x70 for
    // 1, 0x08 for 2 and 3, and all of 0x78 for 0 and 4. 0x10 already has one of those bits and is
    // stored as it is. 0x180 loses its ninth bit in the uint8_t, and the remaining 0x80 joined
    // with 0x78 gives 0xF8.
    const struct {
        int32_t value;
        uint8_t stored;
    } cases[] = {{0, 0x78}, {1, 0x71}, {2, 0x0A}, {3, 0x0B}, {4, 0x7C}, {0x10, 0x10}, {0x180, 0xF8}};
    for (const auto& c : cases) {
        CollisionPart part;
        ASSERT_TRUE(ReadPart(part, "Flag = " + std::to_string(c.value)));
        EXPECT_EQ(part.flags, c.stored) << c.value;
    }
}

TEST(CollisionPart, TypeLetters)
{
    // A single letter is accepted, with "s" and "S" giving the same type. A longer word that
    // starts with a valid letter, an unknown letter and an empty string are refused, and the type
    // then stays at 0.
    const struct {
        const char* value;
        bool taken;
        uint8_t type;
    } cases[] = {{"\"s\"", true, 1}, {"\"S\"", true, 1}, {"\"b\"", true, 2}, {"\"C\"", true, 3},
                 {"\"Sp\"", false, 0}, {"\"X\"", false, 0}, {"\"\"", false, 0}};
    for (const auto& c : cases) {
        CollisionPart part;
        EXPECT_EQ(ReadPart(part, std::string("Type = ") + c.value), c.taken) << c.value;
        EXPECT_EQ(part.type, c.type) << c.value;
    }
}

TEST(CollisionPart, CreatePrimitiveByType)
{
    CollisionPart part;
    // Only x is set, because a sphere takes all three radii from half of x: 2 / 2 = 1, even though
    // y and z are 0.
    part.size = Vec3{2, 0, 0};
    part.surface = 5;
    part.name = "ball";
    EXPECT_EQ(part.CreatePrimitive(), nullptr);  // type 0 makes none

    part.type = CollisionPart::kSphere;
    std::unique_ptr<CollisionPrimitive> sphere(part.CreatePrimitive());
    ASSERT_NE(sphere, nullptr);
    // The cast is unchecked, so it relies on CreatePrimitive picking the class that matches
    // part.type. The caller owns the result, hence the unique_ptr.
    auto* s = static_cast<CollisionSphere*>(sphere.get());
    EXPECT_EQ(s->m_radii.x, 1.0f);
    EXPECT_EQ(s->m_radii.z, 1.0f);
    EXPECT_EQ(s->m_boundingRadius, 1.0f);
    EXPECT_EQ(s->m_isSphere, 1);
    // The new primitive carries the surface and name of the part it came from.
    EXPECT_EQ(s->m_part.surface, 5);
    EXPECT_STREQ(s->m_part.name.CStr(), "ball");
    EXPECT_EQ(s->m_enabled, 1);
    EXPECT_EQ(s->m_solid, 1);

    part.type = CollisionPart::kBox;
    part.size = Vec3{2, 2, 2};
    std::unique_ptr<CollisionPrimitive> box(part.CreatePrimitive());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(static_cast<CollisionBox*>(box.get())->m_halfExtents.y, 1.0f);
    // The full diagonal, not half of it.
    EXPECT_NEAR(box->m_boundingRadius, 2.0f * std::sqrt(3.0f), kEps);

    part.type = CollisionPart::kCylinder;
    part.size = Vec3{2, 4, 6};
    std::unique_ptr<CollisionPrimitive> cylinder(part.CreatePrimitive());
    ASSERT_NE(cylinder, nullptr);
    EXPECT_EQ(static_cast<CollisionCylinder*>(cylinder.get())->m_size.z, 6.0f);
    // The half height is 4 / 2 = 2 and the largest half width is 6 / 2 = 3, so the rim lies at
    // sqrt(4 + 9) from the centre.
    EXPECT_NEAR(cylinder->m_boundingRadius, std::sqrt(4.0f + 9.0f), kEps);

    part.type = CollisionPart::kStaticGeometry;
    std::unique_ptr<CollisionPrimitive> geometry(part.CreatePrimitive());
    ASSERT_NE(geometry, nullptr);
    EXPECT_EQ(geometry->m_part.type, CollisionPart::kStaticGeometry);
    // The part still has size {2, 4, 6} from the cylinder, yet static geometry does not derive a
    // radius from it.
    EXPECT_EQ(geometry->m_boundingRadius, 0.0f);

    part.type = 9;
    EXPECT_EQ(part.CreatePrimitive(), nullptr);
}

TEST(CollisionSphere, EllipsoidAndSphereQueries)
{
    CollisionSphere ellipsoid;
    ellipsoid.SetRadii(Vec3{1, 2, 3});
    EXPECT_EQ(ellipsoid.m_boundingRadius, 3.0f);
    EXPECT_EQ(ellipsoid.m_isSphere, 0);
    // With unequal radii SignedDistance gives 0 even for this point well outside, so a caller
    // cannot read the 0 as touching. ContainsPoint does work for ellipsoids: (1.9 / 2)^2 = 0.9025
    // is inside, 1.1^2 = 1.21 is not.
    EXPECT_EQ(ellipsoid.SignedDistance(Vec3{10, 0, 0}), 0.0f);
    EXPECT_TRUE(ellipsoid.ContainsPoint(Vec3{0, 1.9f, 0}));
    EXPECT_FALSE(ellipsoid.ContainsPoint(Vec3{1.1f, 0, 0}));

    CollisionSphere sphere;
    sphere.SetBoundingRadius(2.0f);
    EXPECT_EQ(sphere.m_radii.y, 2.0f);
    EXPECT_EQ(sphere.SignedDistance(Vec3{5, 0, 0}), 3.0f);
    // The surface itself counts as inside, and the limit of IsWithinDistance is inclusive too: 3 -
    // 2 = 1 passes, while 3.1 - 2 does not.
    EXPECT_TRUE(sphere.ContainsPoint(Vec3{0, 2, 0}));
    EXPECT_TRUE(sphere.IsWithinDistance(Vec3{3, 0, 0}, 1.0f));
    EXPECT_FALSE(sphere.IsWithinDistance(Vec3{3.1f, 0, 0}, 1.0f));
    Vec3 closest;
    ASSERT_TRUE(sphere.ClosestPointWithin(closest, Vec3{0, 2.5f, 0}, 1.0f));
    EXPECT_NEAR(closest.y, 2.0f, kEps);
    // A query point inside the sphere is not pushed out to the surface at y = 2; the result has y
    // = 0, the height of the centre.
    ASSERT_TRUE(sphere.ClosestPointWithin(closest, Vec3{0, 1, 0}, 1.0f));
    EXPECT_EQ(closest.y, 0.0f);
    EXPECT_FALSE(sphere.ClosestPointWithin(closest, Vec3{0, 3.5f, 0}, 1.0f));
}

// One row of a sweep table. t is the fraction of motion covered at contact; t, normal and point
// are read only when hit is true, so rows that miss leave them empty.
struct PrimitiveSweep {
    const char* name;
    Vec3 start;
    Vec3 motion;
    float radius;
    bool hit;
    float t;
    Vec3 normal;
    Vec3 point;
};

// ASSERT_EQ returns from this function at the first row whose hit result is wrong, so later rows
// are then not run. The value checks use EXPECT and carry on to the next row.
void RunSweeps(CollisionPrimitive& primitive, const std::vector<PrimitiveSweep>& cases)
{
    for (const PrimitiveSweep& c : cases) {
        // A fresh record for each row keeps a contact from an earlier row from satisfying a later
        // one.
        ContactRecord contact;
        ASSERT_EQ(primitive.SweepTest(contact, c.start, c.motion, c.radius), c.hit) << c.name;
        if (!c.hit)
            continue;
        EXPECT_NEAR(contact.m_hit.t, c.t, kEps) << c.name;
        EXPECT_NEAR(contact.GetNormal().x, c.normal.x, kEps) << c.name;
        EXPECT_NEAR(contact.GetNormal().y, c.normal.y, kEps) << c.name;
        EXPECT_NEAR(contact.GetNormal().z, c.normal.z, kEps) << c.name;
        EXPECT_NEAR(contact.GetPoint().x, c.point.x, kEps) << c.name << " point";
        EXPECT_NEAR(contact.GetPoint().y, c.point.y, kEps) << c.name << " point";
        EXPECT_NEAR(contact.GetPoint().z, c.point.z, kEps) << c.name << " point";
        EXPECT_EQ(contact.m_face, nullptr) << c.name;
        EXPECT_EQ(contact.m_hitFlag, 1) << c.name;
    }
}

// A sphere of radius 1 at the origin against swept spheres of radius 1.
TEST(CollisionSphere, SweepTable)
{
    // The centres touch at 1 + 1 = 2 apart. In the first row the mover goes from x = -5 to x = -2,
    // 3 of its 10 units, so t = 0.3.
    CollisionSphere sphere;
    sphere.SetRadius(1.0f);
    // The normal is not unit length: for a moving hit it is the motion reversed, and for a resting
    // overlap it is the offset from the centre. A start within reach counts as a hit only when the
    // motion is zero or heads towards the centre, so leaving and sideways motion miss. Passing at
    // exactly 2 also misses.
    RunSweeps(sphere, {
                          // A moving touch reports the centre, an overlap the start.
                          {"hit", {-5, 0, 0}, {10, 0, 0}, 1, true, 0.3f, {-10, 0, 0}, {0, 0, 0}},
                          {"miss", {-5, 3, 0}, {10, 0, 0}, 1, false, 0, {}, {}},
                          {"grazing", {-5, 2, 0}, {10, 0, 0}, 1, false, 0, {}, {}},
                          {"touching, approaching", {-2, 0, 0}, {10, 0, 0}, 1, true, 0, {-10, 0, 0}, {-2, 0, 0}},
                          {"inside, still", {0.5f, 0, 0}, {0, 0, 0}, 1, true, 0, {0.5f, 0, 0}, {0.5f, 0, 0}},
                          {"inside, leaving", {-1, 0, 0}, {-10, 0, 0}, 1, false, 0, {}, {}},
                          {"inside, passing the centre sideways", {0, 0.5f, 0}, {10, 0, 0}, 1, false, 0, {}, {}},
                          {"parallel, apart", {-5, 2.5f, 0}, {10, 0, 0}, 1, false, 0, {}, {}},
                      });
}

// A box of half extents 1 against swept spheres of radius 0.5; the normal
// is always the axis of the face tested.
TEST(CollisionBox, SweepTable)
{
    CollisionBox box;
    box.SetSize(Vec3{2, 2, 2});
    box.ComputeBoundingRadius();
    // A face at 1 is met when the centre is at 1 + 0.5 = 1.5, so from 5 the way is 3.5 of 10 and t
    // = 0.35. Past an edge, an offset of 0.3 leaves sqrt(0.25 - 0.09) = 0.4, contact comes at 1.4
    // and t = 3.6 / 10 = 0.36. The ray stops at 1.01, giving 3.99 / 10, and the short sweep covers
    // only 3 of the 3.5 needed. Motion parallel to a face does not hit that face, even when
    // already overlapping it.
    RunSweeps(box, {
                       {"hit +x", {5, 0, 0}, {-10, 0, 0}, 0.5f, true, 0.35f, {1, 0, 0}, {1, 0, 0}},
                       // The far faces are met mirrored; the point comes back.
                       {"hit -y", {0, -5, 0}, {0, 10, 0}, 0.5f, true, 0.35f, {0, -1, 0}, {0, -1, 0}},
                       {"hit -z", {0, 0, -5}, {0, 0, 10}, 0.5f, true, 0.35f, {0, 0, -1}, {0, 0, -1}},
                       {"miss", {5, 3, 0}, {-10, 0, 0}, 0.5f, false, 0, {}, {}},
                       // Touching at the start: the point is the centre.
                       {"touching", {1.3f, 0, 0}, {-1, 0, 0}, 0.5f, true, 0, {1, 0, 0}, {1.3f, 0, 0}},
                       {"inside", {0, 0, 0}, {-1, 0, 0}, 0.5f, false, 0, {}, {}},
                       {"beside, moving along", {1.6f, 0, 5}, {0, 0, -10}, 0.5f, false, 0, {}, {}},
                       {"parallel, touching the face", {1.3f, 0, 0.5f}, {0, 0, -1}, 0.5f, false, 0, {}, {}},
                       {"passing the edge", {1.3f, 0, 5}, {0, 0, -10}, 0.5f, true, 0.36f, {0, 0, 1}, {1, 0, 1}},
                       {"grazing the top edge", {0, 1.5f, 5}, {0, 0, -10}, 0.5f, false, 0, {}, {}},
                       {"edge, face normal", {0, 1.3f, 5}, {0, 0, -10}, 0.5f, true, 0.36f, {0, 0, 1}, {0, 1, 1}},
                       {"edge of the -x face", {-5, 1.3f, 0}, {10, 0, 0}, 0.5f, true, 0.36f, {-1, 0, 0}, {-1, 1, 0}},
                       // Radius 0 is taken as 0.01.
                       {"ray", {5, 0, 0}, {-10, 0, 0}, 0.0f, true, 0.399f, {1, 0, 0}, {1, 0, 0}},
                       {"short", {5, 0, 0}, {-3, 0, 0}, 0.5f, false, 0, {}, {}},
                   });
}

TEST(CollisionBox, DiagonalSweepReportsTheXFace)
{
    CollisionBox box;
    box.SetSize(Vec3{2, 2, 2});
    ContactRecord contact;
    // Both the x and the y test meet the edge at (1, 1, z); x is tried first.
    ASSERT_TRUE(box.SweepTest(contact, Vec3{2, 2, 0}, Vec3{-2, -2, 0}, 0.5f));
    EXPECT_EQ(contact.GetNormal().x, 1.0f);
    EXPECT_EQ(contact.GetNormal().y, 0.0f);
    // Runs the y test by itself to show that it would hit as well, so the x normal above comes
    // from the order of the tests and not from a miss on y.
    HitInfo alone{};
    Vec3 start{2, 2, 0};
    Vec3 motion{-2, -2, 0};
    EXPECT_TRUE(SweepSphereVsBoxFaceY(alone, start, motion, Vec3{1, 1, 1}, 0.5f));
}

TEST(CollisionBox, DistanceQueries)
{
    CollisionBox box;
    box.SetSize(Vec3{2, 4, 6});
    // Half extents are 1, 2 and 3, so the point is 3 beyond in x and 4 beyond in y, which gives 5.
    // Inside, the value is negative and measures to the nearest face, here 1 - 0.5.
    EXPECT_NEAR(box.SignedDistance(Vec3{4, 6, 0}), 5.0f, kEps);
    EXPECT_NEAR(box.SignedDistance(Vec3{0.5f, 0, 0}), -0.5f, kEps);
    EXPECT_LE(box.SignedDistance(Vec3{0, 0, 0}), 0.0f);
    EXPECT_TRUE(box.ContainsPoint(Vec3{1, -2, 3}));
    EXPECT_FALSE(box.ContainsPoint(Vec3{1.01f, 0, 0}));
    EXPECT_TRUE(box.IsWithinDistance(Vec3{2, 0, 0}, 1.0f));
    // The point is 1 outside on both x and y, so the true distance is sqrt(2), beyond the limit
    // although each axis alone would pass.
    EXPECT_FALSE(box.IsWithinDistance(Vec3{2, 3, 0}, 1.0f));
    Vec3 closest;
    // Each coordinate is clamped to the box: 1.5 becomes 1 and -2.5 becomes -2. The distance of
    // about 0.71 is within the limit.
    ASSERT_TRUE(box.ClosestPointWithin(closest, Vec3{1.5f, -2.5f, 0}, 1.0f));
    EXPECT_EQ(closest.x, 1.0f);
    EXPECT_EQ(closest.y, -2.0f);
    EXPECT_FALSE(box.ClosestPointWithin(closest, Vec3{3, 0, 0}, 1.0f));
}

TEST(CollisionCylinder, NoSweepsNoClosestPoint)
{
    CollisionCylinder cylinder;
    cylinder.m_size = Vec3{2, 4, 2};
    cylinder.ComputeBoundingRadius();
    ContactRecord contact;
    // This sweep runs straight through the cylinder and still reports nothing. The two queries
    // below likewise answer false, the second even for the centre, so false from them does not
    // mean the point is far away.
    EXPECT_FALSE(cylinder.SweepTest(contact, Vec3{5, 0, 0}, Vec3{-10, 0, 0}, 0.5f));
    Vec3 closest;
    EXPECT_FALSE(cylinder.ClosestPointWithin(closest, Vec3{1.2f, 0, 0}, 1.0f));
    EXPECT_FALSE(cylinder.IsWithinDistance(Vec3{0, 0, 0}, 1.0f));
    // Containment does work, with radius 1 and half height 2: 0.49 + 0.49 = 0.98 is inside, 0.64 +
    // 0.64 = 1.28 is outside.
    EXPECT_TRUE(cylinder.ContainsPoint(Vec3{0.7f, 1.9f, 0.7f}));
    EXPECT_FALSE(cylinder.ContainsPoint(Vec3{0.8f, 0, 0.8f}));
    EXPECT_FALSE(cylinder.ContainsPoint(Vec3{0, 2.1f, 0}));

    const struct {
        Vec3 p;
        float distance;
    } cases[] = {
        {{3, 0, 0}, 2.0f},        // beside
        {{4, 6, 0}, 5.0f},        // beyond the rim, above it
        {{0, 3, 0}, 1.0f},        // above the middle: the smaller of 1 and the side depth 1
        {{0, -2.5f, 0}, 0.5f},    // below the middle
        {{0.5f, 0, 0}, -0.5f},    // inside, the side nearest
        {{0, 1.8f, 0}, -0.2f},    // inside, the top nearest
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(cylinder.SignedDistance(c.p), c.distance, kEps) << c.p.x << " " << c.p.y;
    }
    // Unequal x and z make the cross section an ellipse, for which SignedDistance gives 0 however
    // far the point is.
    cylinder.m_size = Vec3{2, 4, 3};
    EXPECT_EQ(cylinder.SignedDistance(Vec3{10, 0, 0}), 0.0f);
}

// Keeps what it is asked to draw instead of drawing it. Ellipsoids and cylinders become strings in
// call order, holding one dimension and the segment count; loose points are stored as they come,
// and colours are dropped.
class RecordingDraw : public CollisionDebugDraw {
public:
    void AddPoint(const Vec3& point, uint32_t) override { points.push_back(point); }
    void Flush() override { ++flushes; }
    void DrawEllipsoid(const Vec3&, const Vec3& radii, uint32_t, int32_t segments) override
    {
        shapes.push_back("ellipsoid " + std::to_string(radii.z) + " " + std::to_string(segments));
    }
    void DrawCylinder(const Vec3&, const Vec3& size, uint32_t, int32_t segments) override
    {
        shapes.push_back("cylinder " + std::to_string(size.y) + " " + std::to_string(segments));
    }
    std::vector<Vec3> points;
    std::vector<std::string> shapes;
    int flushes = 0;
};

TEST(CollisionPrimitive, DebugOutlines)
{
    RecordingDraw draw;
    // Stores a pointer to a local object where every DrawDebug call below finds it.
    SetCollisionDebugDraw(&draw);
    CollisionSphere sphere;
    sphere.SetRadii(Vec3{1, 2, 3});
    sphere.DrawDebug(0xFF0000FFu);
    CollisionCylinder cylinder;
    cylinder.m_size = Vec3{1, 4, 1};
    cylinder.DrawDebug(0xFF0000FFu);
    CollisionBox box;
    box.SetSize(Vec3{2, 4, 6});
    box.DrawDebug(0xFF0000FFu);
    CollisionStaticGeometry geometry(nullptr);
    geometry.DrawDebug(0xFF0000FFu);
    // Cleared before the first ASSERT, since a failing ASSERT leaves the test at once and would
    // otherwise leave the slot pointing at a destroyed object.
    SetCollisionDebugDraw(nullptr);
    ASSERT_EQ(draw.shapes.size(), 2u);
    // std::to_string prints a float with six decimals, hence 3.000000.
    EXPECT_EQ(draw.shapes[0], "ellipsoid 3.000000 12");
    EXPECT_EQ(draw.shapes[1], "cylinder 4.000000 12");
    // Twelve edges, each on the box.
    ASSERT_EQ(draw.points.size(), 24u);
    // Two end points for each of the twelve edges make 24, and each must be a corner, with every
    // coordinate at plus or minus its half extent.
    for (const Vec3& p : draw.points) {
        EXPECT_EQ(std::fabs(p.x), 1.0f);
        EXPECT_EQ(std::fabs(p.y), 2.0f);
        EXPECT_EQ(std::fabs(p.z), 3.0f);
    }
    // One flush in total for the four shapes. The static geometry without data also added no
    // points and no shapes.
    EXPECT_EQ(draw.flushes, 1);
}

TEST(CollisionStaticGeometry, WithoutGeometry)
{
    CollisionStaticGeometry primitive(nullptr);
    ContactRecord contact;
    EXPECT_FALSE(primitive.SweepTest(contact, Vec3{0, 5, 0}, Vec3{0, -10, 0}, 1.0f));
    // Without geometry the distance is a huge value rather than 0, so the primitive reads as far
    // away and not as touching, in line with the false answers around it.
    EXPECT_EQ(primitive.SignedDistance(Vec3{0, 0, 0}), 1e30f);
    EXPECT_FALSE(primitive.ContainsPoint(Vec3{0, 0, 0}));
    EXPECT_FALSE(primitive.IsWithinDistance(Vec3{0, 0, 0}, 5.0f));
}

} // namespace
